// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/explain/Reconciliation.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/RateScale.h"
#include "tax/law/Settlement.h"
#include "tax/law/StatementYear.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The figures of a справка that the check compares, in the order they are shown.
enum class TStatementFigure {
    Income,       // СумДохОбщ
    Exempt,       // the deductions 501, 503, 504, 508 of the incomes
    Deductions,   // the standard deductions (ПредВычССИ of the codes the rules know)
    Base,         // НалБаза
    Computed,     // НалИсчисл
    Withheld,     // НалУдерж
    OverWithheld, // НалУдержЛиш
    NotWithheld,  // НалНеУдерж, or СумНеУдНал
};
inline constexpr int StatementFigureCount = 8;

// One figure: the справка's beside the program's, money in kopecks (taxes
// whole roubles). Stated is nullopt where the справка does not give it.
struct TStatementComparison {
    TStatementFigure Figure = TStatementFigure::Income;
    std::optional<TKopecks> Stated;
    TKopecks Computed = 0;

    bool Differs() const { return Stated && *Stated != Computed; }
};

// A rate section: its base and tax as the справка gives them, and the
// program's part of its year at that rate.
struct TStatementSectionCheck {
    int RatePercent = 0;
    QString BudgetCode;
    TSectionUse Use = TSectionUse::NotComputed;
    bool Northern = false; // the separate base of district coefficients and northern allowances
    std::vector<TStatementComparison> Figures; // Base and Computed; none when not computed
};

// A control ratio of the справка's own figures that does not hold.
struct TBrokenRatio {
    QString Key;      // "income_sum", "base", "tax", "withheld", "deduction_within_income"
    int Section = -1; // the rate section, in the справка's order
    QString Text;     // names the ratio, the section and both sides
};

// What a stated tax that is not the справка's base at the year's rates was
// found to be: the base before its deductions, two digits swapped, all of
// the base at one rate of the scale, the scale of the year before or after.
// Tried only for a resident's year where the base agrees and the tax is more
// than a rouble apart.
enum class TTaxSlipKind {
    NotTried,
    WithoutDeductions,
    SwappedDigits,
    OneRate,
    OtherYearScale,
    Unknown
};

struct TTaxSlip {
    TTaxSlipKind Kind = TTaxSlipKind::NotTried;
    int RatePercent = 0;                  // OneRate
    int OtherYear = 0;                    // OtherYearScale
    std::vector<TRateBracket> OtherScale; // OtherYearScale
};

struct TStatementCheck {
    TStatementYear Mapped;                    // the справка as a year, with what was assumed
    TLawYearResults Results;                  // that year by the law of its year
    std::vector<TStatementComparison> Totals; // every figure over the computed sections
    std::vector<TStatementSectionCheck> Sections;
    bool Agrees = false; // every figure the same, the ratios whole, nothing left out
    // The first cause of a difference and its sentence with its law; when the
    // figures agree, a sentence that says so.
    std::optional<TReconciliationCause> Cause;
    QString Explanation;
    // Tax the employer reported as not withheld: the tax office asks for it.
    QString NotWithheldNote;
    // What the months withheld above the year's tax and the employer returned:
    // the справка states withheld the year's tax (art. 231 p. 1).
    TKopecks Returned = 0;
    TTaxSlip TaxSlip;
    std::vector<TBrokenRatio> BrokenRatios;

    const TStatementComparison &Total(TStatementFigure figure) const
    {
        return Totals[std::size_t(figure)];
    }
};

// Checks one справка by the law of its year: its year computed beside its
// totals, the first cause of a difference, and its own arithmetic. Throws
// EStatementError for a справка beyond what a year holds (more than 10 000
// amounts, or one above 100 billion roubles), so that no sum overflows.
TStatementCheck CheckStatement(const TIncomeStatement &statement, const TLawYear &law,
                               const TLawRules &rules);

// The same check with `year` computed in place of the справка's own year:
// the year as the user corrected what was assumed (a child's months, a
// status) after the справка was read. What the справка states stays as it
// was mapped; the assumptions give way to a sentence that says so.
TStatementCheck CheckStatementWithYear(const TIncomeStatement &statement, const TTaxpayerYear &year,
                                       const TLawYear &law, const TLawRules &rules);

// The check in words, from its record alone (its figures, the справка as a
// year and that year's record with the law it carries): the first cause of a
// difference and its sentence, or that the figures agree, and the note on tax
// not withheld. CheckStatement ends with it.
void ExplainStatementCheck(TStatementCheck &check);

// The ratios of the справка's own figures that do not hold, section by
// section: the income is the sum of its months, the base the income less
// its deductions, the tax the base at the rate (to the rouble), the tax
// withheld and not withheld add up to the tax computed, no deduction of an
// income is above it.
std::vector<TBrokenRatio> StatementRatios(const TIncomeStatement &statement);

// "income", "exempt", "deductions", "base", "computed", "withheld",
// "over_withheld", "not_withheld".
const char *StatementFigureKey(TStatementFigure figure);

// "Общая сумма дохода", …, as the справка names its figures.
QString StatementFigureText(TStatementFigure figure);

// A figure of the check under the name a table of the check gives it.
struct TNamedComparison {
    QString Name;
    TStatementComparison Comparison;
};

// The totals, then the base and tax of each computed rate section ("База по
// ставке 13 %").
std::vector<TNamedComparison> StatementCheckRows(const TStatementCheck &check);

// What the check finds beside its figures and their cause, a line each: the
// broken ratios, the tax not withheld, what the calculation left out (amounts
// with `decimalSeparator`) and what it assumed.
QStringList StatementCheckNotes(const TStatementCheck &check, QStringView decimalSeparator);

// "Фамилия Имя Отчество, ИНН …" (no ИНН where the справка has none).
QString StatementPersonText(const TStatementPerson &person);
// "ООО «…», ИНН …, КПП …" (no КПП for a person).
QString StatementEmployerText(const TStatementEmployer &employer);

// What names a справка in place of a file name: the file, the number, the
// person and the employer.
QString StatementLabel(QStringView fileName, const TIncomeStatement &statement);

// The line that opens a справка's check: it agrees with the law's year, or
// it differs by a sum withheld too little or too much, who asks for that sum
// or returns it, and by when.
QString StatementVerdict(const TStatementCheck &check);
