#include "forms/Unit3.h"

#include <QLineEdit>

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    for (int month = 1; month <= 12; ++month) {
        QLineEdit *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Edit%1").arg(month));
        field->setReadOnly(true);
        Edit[month - 1] = field;
    }
}
