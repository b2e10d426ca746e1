// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TLawYear;
struct TLawYearResults;
struct TTaxResults;
enum class TLawParameter;

// One month of a calculation as the explanation lists it; kopecks. Under a
// law year the income from January is what the deduction limits compare with
// (the main base's taxable income, earlier employers' from the month of
// hiring), and base and tax are counted from January.
struct TExplanationRow {
    int Month = 0;
    qint64 Income = 0;
    qint64 Exempt = 0; // the own formulas: the allowance of the month
    qint64 IncomeFromJanuary = 0;
    qint64 Deductions = 0;
    qint64 Base = 0;
    QString Tax; // the own formulas: the running total of the month taxes
    QString MonthTax;
};

// Why each month's tax is what it is: a row a month and one sentence for each
// month in which a rule changed its effect. Empty until a calculation.
struct TExplanation {
    std::optional<int> LawYear; // nullopt: the program's own formulas
    QString Title;
    QStringList Columns;
    std::vector<TExplanationRow> Rows;
    QStringList Sentences;

    bool IsEmpty() const { return Rows.empty(); }
};

// The year's record in words: its figures, and its sentences citing the law
// the record carries.
TExplanation ExplainLawYear(const TLawYearResults &results);

// Which month an income of `year` belongs to: the month of its date (НК РФ
// ст. 223), which for a salary changed in 2023; with the sources.
QString IncomeMonthText(int year);

// What to say of the incomes put in months before the first at this employer,
// which it cannot have paid; empty when there are none.
QString IncomeBeforeFirstMonthText(const TLawYearResults &results);

// `decimalSeparator` as the fields show the taxes.
TExplanation ExplainOwnFormulas(const TTaxResults &results, const TDeductionBasis &basis,
                                const QString &decimalSeparator);

// The sentence the explanation gives for what `parameter` began to do in
// `month` (1-12): Personal400Limit or ChildLimit passed, a higher step of
// RateScale reached. Empty where the month's record has no such change.
QString LawChangeSentence(const TLawYearResults &results, int month, TLawParameter parameter);

// The own formulas' deductions that end at an income limit.
enum class TOwnDeduction { Personal, Children };

// The explanation's sentence on the deduction stopped, or given again, in
// `month` at its income limit; empty in any other month.
QString OwnLimitSentence(const TTaxResults &results, const TDeductionBasis &basis,
                         TOwnDeduction deduction, int month);

// A row's cells in column order, the month by its name.
QStringList ExplanationCells(const TExplanationRow &row);

// The table with its header line, tab-separated, a line a row, for pasting
// into a spreadsheet.
QString ExplanationTsv(const TExplanation &explanation);

// The table as a CSV file for Russian spreadsheets: UTF-8 with a byte order
// mark, ";" between fields, CR LF after each line.
QByteArray ExplanationCsv(const TExplanation &explanation);
