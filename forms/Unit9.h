// SPDX-License-Identifier: MIT

#pragma once

#include "forms/YearDetails.h"
#include "platform/gui/WindowFrame.h"

#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TChoiceDelegate;

// The year window: what a law year needs beyond the income table and the
// deduction grounds (the children one by one, the months at this employer and
// what earlier employers paid, the status of a resident, incomes of other
// codes). Modeless; made on first use. "Применить" checks everything and
// applies all of it or nothing.
class TForm9 final : public TNoDefaultButtonDialog {
    Q_OBJECT

public:
    explicit TForm9(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // the law year the details are for, or the own formulas' note
    QLabel *Label2 = nullptr;
    QTableWidget *StringGrid1 = nullptr; // the children
    QPushButton *Button2 = nullptr;      // "Добавить ребенка"
    QPushButton *Button3 = nullptr;      // "Удалить ребенка"
    QPushButton *Button6 = nullptr;      // the children of the deduction basis window
    QLabel *Label3 = nullptr;            // where the children come from
    QLabel *Label4 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the first month at this employer
    QLabel *Label5 = nullptr;
    QComboBox *ComboBox2 = nullptr; // the last one
    QLabel *Label6 = nullptr;
    QLineEdit *Edit1 = nullptr; // income from earlier employers this year
    QLabel *Label7 = nullptr;
    QComboBox *ComboBox3 = nullptr; // resident all year, from a month, or not at all
    QLabel *Label8 = nullptr;
    QTableWidget *StringGrid2 = nullptr; // incomes of codes beside the table's
    QPushButton *Button4 = nullptr;      // "Добавить доход"
    QPushButton *Button5 = nullptr;      // "Удалить доход"
    QLabel *Label9 = nullptr;            // changes not applied yet
    QPushButton *Button1 = nullptr;      // "Применить"

    // The columns of the two grids.
    enum TChildColumn { ChildOrder, ChildDisabled, ChildCarer, ChildDouble, ChildFrom, ChildTo };
    enum TIncomeColumn { IncomeMonth, IncomeCode, IncomeAmount, IncomeChild };

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void FormShow();

    // What the window follows, as the program connects it: the children
    // that follow the grounds follow them while this window is open; the
    // codes and the note follow the tax period; what is applied is no
    // longer a change not applied.
    void GroundsChanged();
    void PeriodChanged();
    void DetailsApplied();

    // The controls show `details`; what was typed and not applied is gone.
    void ShowDetails(const TYearDetails &details);

    // The controls as details; nullopt with every fault, each naming where
    // it is, when any is wrong.
    std::optional<TYearDetails> ReadControls(QStringList &faults) const;

    // Whether the controls hold something other than the details in force.
    bool HasUnappliedChanges() const;

    // With changes not applied, asks whether to apply them (`question` after
    // saying so) and applies them on "Да". False only when applying was asked
    // for and refused.
    bool OfferToApply(const QString &question);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createChildren();
    void createEmployment();
    void createIncomes();
    void showChildren(const std::vector<TYearChild> &children, bool followBasis);
    void showPeriod();
    void controlsChanged();
    void childrenEdited();
    void appendChildRow(const TYearChild &child);
    void appendIncomeRow(const TYearIncome &income);
    void offerEarlierEmployers(TYearDetails &details) const;

    // The children are those of the deduction basis window until the list
    // is changed here.
    bool m_childrenFollowBasis = true;
    // While the controls are filled by the program, not by the user.
    bool m_filling = false;
    TChoiceDelegate *m_codeChoices = nullptr;
};

extern TForm9 *Form9;
