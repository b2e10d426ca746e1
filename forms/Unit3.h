// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;

// The non-taxable incomes window.
class TForm3 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    // Edit1 ... Edit12: the non-taxable sum of each month.
    std::array<QLineEdit *, 12> Edit{};

    // A calculation's non-taxable sum of `month` (1-12).
    void ShowNonTaxable(int month, const QString &value);
};

extern TForm3 *Form3;
