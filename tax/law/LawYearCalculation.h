// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"

#include <array>

// The parts of an income that the law exempts, in this order.
enum class TExemptKind {
    Gift,              // art. 217 p. 28, up to a yearly allowance
    MaterialAid,       // art. 217 p. 28
    MedicinePayment,   // art. 217 p. 28
    SanatoriumVoucher, // art. 217 p. 9, in full
    BereavementAid,    // art. 217 p. 8, in full
};
inline constexpr int ExemptKindCount = 5;

// The standard deductions a month can be granted (art. 218). Of the first
// three only the largest the grounds give applies (art. 218 p. 2).
enum class TDeductionKind {
    Personal400,
    Veteran500,
    Chernobyl3000,
    FirstChild,
    SecondChild,
    ThirdChild,
};
inline constexpr int DeductionKindCount = 6;

// Every figure that explains one month; roubles unless named otherwise.
struct TLawMonth {
    qint64 Income = 0; // all seven kinds
    qint64 IncomeFromJanuary = 0;
    std::array<qint64, ExemptKindCount> Exempt{};
    qint64 ExemptTotal = 0;
    qint64 TaxableIncome = 0;                         // Income - ExemptTotal
    qint64 TaxableFromJanuary = 0;                    // what the income limits compare with
    std::array<qint64, DeductionKindCount> Granted{}; // this month's deductions by kind
    // A deduction the grounds give but whose income limit the taxable income
    // from January has passed by this month.
    std::array<bool, DeductionKindCount> LimitPassed{};
    qint64 Deductions = 0; // granted this month
    qint64 DeductionsFromJanuary = 0;
    qint64 BaseFromJanuary = 0;       // never below zero
    qint64 TaxFromJanuaryKopecks = 0; // by the scale, before rounding
    qint64 TaxFromJanuary = 0;        // whole roubles
    int Bracket = 0;                  // the step of the scale the base from January reaches
    int HighestRatePercent = 0;       // that step's rate
    // The highest step any earlier month reached; when this month reaches a
    // higher one (a RateScale change), what the steps passed add to the tax.
    int HighestBracketBefore = 0;
    qint64 RateSurplusKopecks = 0;
    qint64 Withholding = 0; // this month's
    // Withheld above the tax from January: the base fell, the difference is
    // set off against later months.
    qint64 SetOffPending = 0;
    // Bits of TLawParameter whose effect began this month: an allowance used
    // up, an income limit passed, a higher bracket reached.
    quint32 Changes = 0;

    bool Changed(TLawParameter parameter) const
    {
        return (Changes & (quint32(1) << int(parameter))) != 0;
    }
};

struct TLawYearResults {
    int Year = 0;
    std::array<TLawMonth, 12> Months;
    qint64 YearTax = 0;         // December's tax from January
    qint64 YearWithholding = 0; // the sum of the twelve withholdings
    qint64 OverWithheld = 0;    // YearWithholding - YearTax: to be returned (art. 231 p. 1)
};

// The monthly deduction each kind gives under `law` for `basis`, before any
// income limit; zero for a kind the grounds do not give.
std::array<qint64, DeductionKindCount> LawDeductionAmounts(const TDeductionBasis &basis,
                                                           const TLawYear &law);

// The children's deductions of `amounts` together.
inline qint64 ChildrenDeduction(const std::array<qint64, DeductionKindCount> &amounts)
{
    return amounts[std::size_t(TDeductionKind::FirstChild)] +
           amounts[std::size_t(TDeductionKind::SecondChild)] +
           amounts[std::size_t(TDeductionKind::ThirdChild)];
}

// The employer's cumulative method of art. 226 p. 3 for one year. Pure; no
// floating point; every sum fits 64 bits for any 32-bit cells.
TLawYearResults ComputeLawYear(const TTableAmounts &incomes, const TDeductionBasis &basis,
                               const TLawYear &law);
