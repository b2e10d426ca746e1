#pragma once

#include <QDialog>

#include <array>

class QLineEdit;

// The calculation window.
class TForm5 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);

    // Edit1 ... Edit12: the tax of each month; Edit13: the tax of the period.
    std::array<QLineEdit *, 13> Edit{};
};

extern TForm5 *Form5;
