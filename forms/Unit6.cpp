#include "forms/Unit6.h"

TForm6 *Form6 = nullptr;

TForm6::TForm6(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form6"));
}
