#include "forms/Unit5.h"

#include <QLineEdit>

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    for (int field = 1; field <= 13; ++field) {
        QLineEdit *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(field));
        edit->setReadOnly(true);
        Edit[field - 1] = edit;
    }
}
