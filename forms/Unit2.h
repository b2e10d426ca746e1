// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QPlainTextEdit;
struct TTaxPeriod;

// The help window: what the program computes. Under the own formulas the
// design's fixed text; under the law of a year, that year's rules.
class TForm2 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;

    void ShowTaxPeriod(const TTaxPeriod &period);
};

extern TForm2 *Form2;
