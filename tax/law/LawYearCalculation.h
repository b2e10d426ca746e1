// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"
#include "tax/law/Settlement.h"
#include "tax/law/TaxpayerYear.h"

#include <QVarLengthArray>

#include <array>
#include <optional>
#include <vector>

// The parts of an income that the law exempts, in this order.
enum class TExemptKind {
    Gift,              // art. 217 p. 28, up to a yearly allowance
    MaterialAid,       // art. 217 p. 28
    MedicinePayment,   // art. 217 p. 28
    SanatoriumVoucher, // art. 217 p. 9, in full
    BereavementAid,    // art. 217 p. 8, in full
    BirthAid,          // art. 217 p. 8, up to an allowance for each child
};
inline constexpr int ExemptKindCount = 6;

// The standard deductions (art. 218): the taxpayer's own, of which only the
// largest the grounds give applies (art. 218 p. 2), and one for each child.
enum class TDeductionKind { Personal400, Veteran500, Chernobyl3000, Child };

// One deduction the grounds give, as the calculation resolved it for the year.
struct TDeductionRight {
    TDeductionKind Kind = TDeductionKind::Personal400;
    int Child = -1; // for a child's: its index among the year's children
    int Order = 0;  // and that child's order of birth,
    bool Disabled = false;
    TChildCarer Carer = TChildCarer::Parent;
    TKopecks Amount = 0; // a month
    // A child's amount in parts: by its order, what a disability adds, what
    // doubling adds (single parent, or the other parent's refusal).
    TKopecks OrderPart = 0;
    TKopecks DisabledPart = 0;
    TKopecks DoublePart = 0;
    // The parameter that sets the amount, and the income limit with its own.
    TLawParameter AmountParameter = TLawParameter::Personal400;
    std::optional<TKopecks> Limit;
    TLawParameter LimitParameter = TLawParameter::Personal400Limit;
    int LimitPassedMonth = 0; // 1-based: the month the limit was passed; 0 never
};

// Why a deduction the grounds give was or was not granted in a month.
enum class TRightState {
    Granted,
    NotYet,          // before the child's first month of the right
    Ended,           // after the child's last month of the right
    NotEmployed,     // a month outside the employment at this employer
    PaymentsStopped, // after the last payment of the year
    LimitPassed,     // the income from January went over the deduction's limit
};

// Every figure that explains one month. Money in kopecks; taxes are whole
// roubles, so their kopecks are 0; the exact tax is in hundredths of a kopeck
// (a base in kopecks times a percent).
struct TLawMonth {
    TKopecks Income = 0; // every payment of the month
    TKopecks IncomeFromJanuary = 0;
    // The month's gifts, material aid and medicine payments, whose yearly
    // allowances Exempt takes from.
    std::array<TKopecks, 3> AllowanceIncome{};
    std::array<TKopecks, ExemptKindCount> Exempt{};
    TKopecks ExemptTotal = 0;
    TKopecks TaxableIncome = 0;      // Income - ExemptTotal, both bases
    TKopecks TaxableFromJanuary = 0; // both bases, at this employer
    // The separate base of district coefficients and northern allowances
    // (from 2025): its part of the taxable income.
    TKopecks NorthernIncome = 0;
    TKopecks NorthernFromJanuary = 0;
    // What the income limits compare with: the main base's taxable income from
    // January, with what earlier employers of the year paid.
    TKopecks LimitIncome = 0;
    // This month's deductions by right, and why each was or was not granted;
    // room for eight rights without an allocation.
    QVarLengthArray<TKopecks, 8> Granted;
    QVarLengthArray<TRightState, 8> State;
    TKopecks Deductions = 0; // granted this month
    TKopecks DeductionsFromJanuary = 0;
    TKopecks BaseFromJanuary = 0;         // the main base, never below zero
    TKopecks NorthernBaseFromJanuary = 0; // what deductions left of the separate base
    qint64 TaxFromJanuaryExact = 0;       // the main base by the scale, before rounding
    TKopecks NorthernTaxFromJanuary = 0;  // whole roubles
    // The tax due from January, whole roubles: both bases by their scales for
    // a resident, the sum of the month taxes for a non-resident.
    TKopecks TaxFromJanuary = 0;
    int Bracket = 0;            // the step of the scale the main base reaches
    int HighestRatePercent = 0; // that step's rate; the non-resident rate for a non-resident
    // The highest step any earlier month reached; when this month reaches a
    // higher one (a RateScale change), what the steps passed add to the tax.
    int HighestBracketBefore = 0;
    qint64 RateSurplusExact = 0;
    bool Resident = true;
    TKopecks Withholding = 0; // this month's
    // Withheld above the tax from January: the base fell, the difference is
    // set off against later months.
    TKopecks SetOffPending = 0;
    TKopecks NetPay = 0; // the month's income less its withholding
    // Bits of TLawParameter whose effect began this month: an allowance used
    // up, an income limit passed, a higher bracket reached, the employment
    // begun or ended, payments stopped, the status of a resident reached.
    quint64 Changes = 0;

    bool Changed(TLawParameter parameter) const
    {
        return (Changes & (quint64(1) << int(parameter))) != 0;
    }
};

// The year's base and tax at one rate, as a справка parts them between its
// rate sections: each step of the scale (of the main base, then of the
// separate one), or the non-resident rate. Money in kopecks, the tax whole
// roubles.
struct TRatePart {
    int RatePercent = 0;
    bool Northern = false; // the separate base of district coefficients and northern allowances
    TKopecks Base = 0;
    TKopecks Tax = 0;
};

struct TLawYearResults {
    int Year = 0;
    // The law the year was computed by, every entry with its value, law and
    // source: what every sentence on the year cites.
    TLawYear Law;
    std::vector<TDeductionRight> Rights;
    std::array<TLawMonth, 12> Months;
    TKopecks YearTax = 0;         // December's tax from January
    TKopecks YearWithholding = 0; // the sum of the twelve withholdings
    // YearWithholding - YearTax, and who returns it (OverWithheldReturner).
    TKopecks OverWithheld = 0;
    TReturner OverWithheldBy = TReturner::Employer;
    TKopecks NetPay = 0;
    bool ResidentReached = false; // the status became final after January
    bool NonResident = false;     // taxed as a non-resident all year
    // The year as a справка gives it: the deductions that took effect (none
    // above the income: the base stops at 0; none for a non-resident), the
    // base and its parts by rate.
    TKopecks YearDeductions = 0;
    TKopecks YearBase = 0;
    std::vector<TRatePart> RateParts;
    int FirstMonth = 1; // the months at this employer
    int LastMonth = 12;
    // What the incomes put in months before FirstMonth, which this employer
    // cannot have paid: computed as its payments all the same, and said so.
    TKopecks IncomeBeforeFirstMonth = 0;
    // Earlier employers' income the limits count from FirstMonth on.
    TKopecks PreviousIncome = 0;
};

// The deductions `year`'s grounds give under `law`, before any limit or month.
std::vector<TDeductionRight> DeductionRights(const TTaxpayerYear &year, const TLawYear &law);

// What the year granted of the right at `right`, or of every child's right
// (`children`) or every other one.
TKopecks GrantedInYear(const TLawYearResults &results, std::size_t right);
TKopecks GrantedInYear(const TLawYearResults &results, bool children);

// The first of the children's rights (or the others') whose income limit the
// year passed; null when none did.
const TDeductionRight *FirstLimitedRight(const TLawYearResults &results, bool children);

// The income limit of `right` as the year passed it (Month 0 where it did
// not): the income the limits compare with in that month, the limit and the
// limit's law, for LimitClause.
TLimitPassing LimitPassingOf(const TLawYearResults &results, const TDeductionRight &right);

// The employer's cumulative method of art. 226 p. 3 for one taxpayer's year.
// Pure; no floating point; every sum fits 64 bits for any year the year file
// or the income table can give. Throws ERulesError for an income code the
// law of the year does not know.
TLawYearResults ComputeLawYear(const TTaxpayerYear &year, const TLawYear &law);

// The income table and the deduction grounds as a taxpayer's year.
inline TLawYearResults ComputeLawYear(const TTableAmounts &amounts, const TDeductionBasis &basis,
                                      const TLawYear &law)
{
    return ComputeLawYear(TaxpayerYearOf(law.Year, amounts, basis), law);
}
