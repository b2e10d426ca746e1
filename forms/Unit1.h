#pragma once

#include "income/IncomeTable.h"

#include <QDialog>

// The income entry window. It holds the one income table of the program.
class TForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    TIncomeTable Table;
};

extern TForm1 *Form1;
