#pragma once

#include <QDialog>

// The deduction basis window.
class TForm4 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);
};

extern TForm4 *Form4;
