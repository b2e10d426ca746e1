#pragma once

#include <QDialog>

// The non-taxable incomes window.
class TForm3 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
};

extern TForm3 *Form3;
