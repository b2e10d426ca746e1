// SPDX-License-Identifier: MIT

#pragma once

#include "forms/StatementPages.h"
#include "forms/YearInput.h"
#include "tax/explain/Reconciliation.h"
#include "tax/explain/YearAcrossEmployers.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The payslip check: the tax withheld each month, as the payslips show it,
// against the tax computed from the income table, the deduction grounds and
// the tax period chosen at the moment "Сверить" is pressed; beside it the
// pages of справки о доходах (StatementPages.h). Modeless, so that it stays
// open beside the other windows.
class TForm8 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm8(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    TYearAcrossPage *TabSheet2 = nullptr;
    TStatementCheckPage *TabSheet3 = nullptr;

    // One справка checked against the computation of its year; selects TabSheet3.
    void ShowStatementCheck(const QString &fileName, const TIncomeStatement &statement,
                            const TStatementCheck &check);
    // A person's year across the employers of the справки, with each
    // employer's справка checked on its own; selects TabSheet2. The page of
    // one справка, of a year or a person before, is emptied.
    void ShowYearAcross(const TYearAcrossEmployers &year, const QStringList &employerVerdicts = {});

    // TabSheet1 "Сверка по месяцам"
    QLabel *Label1 = nullptr;
    std::array<QLabel *, 12> MonthLabel{};
    std::array<QLineEdit *, 12> Edit{}; // Edit1 .. Edit12: withheld, digits only
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr;      // "Сверить"
    QTableWidget *StringGrid1 = nullptr; // month, computed, withheld, difference
    QLabel *Label3 = nullptr;            // what the computation follows
    QPlainTextEdit *Memo1 = nullptr;     // the cause's sentence
    QLabel *Label16 = nullptr;           // why a typed key was refused
    QLabel *Label17 = nullptr;           // the year's totals and who settles the rest

    void Button1Click();

    // The amounts of the fields; nullopt while every field is empty. Throws
    // EConvertError for an amount out of range.
    std::optional<TWithheldAmounts> WithheldAmounts() const;

    // The table, the grounds or the period changed: a comparison made with
    // other inputs is emptied, and the справка's page is checked again against
    // the year as the windows hold it now. The year across employers keeps its
    // figures: it is the справки's, not the windows'.
    void InputsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createComparisonPage();
    void clearComparison();

    std::optional<TYearInput> m_comparedInput;
    // What the справка's page was last checked against.
    std::optional<TYearInput> m_statementInput;
    // The field whose refused key Label16 explains; typing on there keeps it.
    const QObject *m_hintField = nullptr;
};

extern TForm8 *Form8;
