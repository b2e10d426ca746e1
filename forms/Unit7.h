// SPDX-License-Identifier: MIT

#pragma once

#include "tax/calc/TaxPeriod.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The tax period window: the program's own formulas or the law of a year,
// with the rules of the selected choice beside the list. The choice is
// remembered in the program's settings for the next run; the first run
// starts with the own formulas.
class TForm7 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // the rules of the selected choice
    QPushButton *Button1 = nullptr;  // "OK"
    QPushButton *Button2 = nullptr;  // "Отмена"

    // What the calculation follows now.
    const TTaxPeriod &Period() const { return m_period; }

    void Button1Click();
    void Button2Click();
    void ListBox1Click();
    void FormShow();

    // Takes up the choice the previous run remembered, if the rules still
    // cover its year. All windows must exist.
    void RestorePeriod();

    // Makes `period` the one in force, as the user's choice is, and
    // remembers it for the next run (a year file names its year).
    void ChoosePeriod(const TTaxPeriod &period);

Q_SIGNALS:
    void PeriodChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The choice the list's current row shows, if any.
    const TTaxPeriod *selectedChoice() const;
    // Makes `period` the one in force; the windows that show it listen.
    void usePeriod(const TTaxPeriod &period);

    std::vector<TTaxPeriod> m_choices;
    TTaxPeriod m_period;
};

extern TForm7 *Form7;
