// SPDX-License-Identifier: MIT

#include "tax/law/LawYearCalculation.h"

#include <algorithm>

namespace {

constexpr quint32 bit(TLawParameter parameter)
{
    return quint32(1) << int(parameter);
}

// The monthly amount of each child by order before the refusal factor; the
// disabled child is the first.
std::array<qint64, 3> childAmounts(const TDeductionBasis &basis, const TLawYear &law)
{
    const int children = basis.Children();
    if (children == 0)
        return {};
    const std::array<qint64, 3> byOrder = {law.Amount(TLawParameter::ChildFirst),
                                           law.Amount(TLawParameter::ChildSecond),
                                           law.Amount(TLawParameter::ChildThird)};
    const qint64 disabled = law.Amount(TLawParameter::ChildDisabled);
    std::array<qint64, 3> amounts{};
    for (int child = 0; child < children; ++child)
        amounts[std::size_t(child)] = byOrder[std::size_t(child)];
    if (basis.ChildDisability) {
        switch (law.ChildDisabledMode()) {
        case TChildDisabledMode::Double:
            amounts[0] *= 2;
            break;
        case TChildDisabledMode::Instead:
            amounts[0] = disabled;
            break;
        case TChildDisabledMode::Added:
            amounts[0] += disabled;
            break;
        }
    }
    if (basis.ParentRefusal) {
        for (qint64 &amount : amounts)
            amount *= law.Amount(TLawParameter::ChildRefusalFactor);
    }
    return amounts;
}

} // namespace

std::array<qint64, DeductionKindCount> LawDeductionAmounts(const TDeductionBasis &basis,
                                                           const TLawYear &law)
{
    std::array<qint64, DeductionKindCount> amounts{};
    // Everyone has the grounds for the 400; of 400, 500 and 3000 only the
    // largest applies (art. 218 p. 2), a status one on a tie as it has no limit.
    TDeductionKind personal = TDeductionKind::Personal400;
    qint64 largest = law.Amount(TLawParameter::Personal400);
    const qint64 veteran = law.Amount(TLawParameter::Veteran500);
    if (basis.VeteranOrHero && veteran >= largest && veteran > 0) {
        personal = TDeductionKind::Veteran500;
        largest = veteran;
    }
    const qint64 chernobyl = law.Amount(TLawParameter::Chernobyl3000);
    if (basis.ChernobylLiquidator && chernobyl >= largest && chernobyl > 0) {
        personal = TDeductionKind::Chernobyl3000;
        largest = chernobyl;
    }
    amounts[std::size_t(personal)] = largest;

    const std::array<qint64, 3> children = childAmounts(basis, law);
    amounts[std::size_t(TDeductionKind::FirstChild)] = children[0];
    amounts[std::size_t(TDeductionKind::SecondChild)] = children[1];
    amounts[std::size_t(TDeductionKind::ThirdChild)] = children[2];
    return amounts;
}

TLawYearResults ComputeLawYear(const TTableAmounts &incomes, const TDeductionBasis &basis,
                               const TLawYear &law)
{
    const std::array<qint64, DeductionKindCount> amounts = LawDeductionAmounts(basis, law);
    // The limit of each deduction kind and the parameter that sets it.
    const std::optional<qint64> childLimit = law.Limit(TLawParameter::ChildLimit);
    const std::array<std::optional<qint64>, DeductionKindCount> limits = {
        law.Limit(TLawParameter::Personal400Limit),
        std::nullopt,
        std::nullopt,
        childLimit,
        childLimit,
        childLimit};
    const std::array<TLawParameter, DeductionKindCount> limitParameters = {
        TLawParameter::Personal400Limit, TLawParameter::Veteran500, TLawParameter::Chernobyl3000,
        TLawParameter::ChildLimit,       TLawParameter::ChildLimit, TLawParameter::ChildLimit};
    const std::array<qint64, 3> allowances = law.Allowances();
    const TRateScale &scale = law.Scale();
    const bool voucherExempt = law.Flag(TLawParameter::SanatoriumVoucherExempt);
    const bool bereavementExempt = law.Flag(TLawParameter::BereavementAidExempt);

    TLawYearResults results;
    results.Year = law.Year;
    std::array<qint64, 3> allowanceIncome{}; // the kind's income from January
    std::array<bool, DeductionKindCount> passed{};
    qint64 incomeFromJanuary = 0;
    qint64 taxableFromJanuary = 0;
    qint64 deductionsFromJanuary = 0;
    qint64 withheld = 0;
    int highestBracket = 0;

    for (std::size_t m = 0; m < 12; ++m) {
        TLawMonth &month = results.Months[m];
        const std::array<qint32, 7> &cells = incomes[m];
        for (const qint32 amount : cells)
            month.Income += amount;
        incomeFromJanuary += month.Income;
        month.IncomeFromJanuary = incomeFromJanuary;

        // A p. 28 kind is exempt up to its allowance counted from January, so
        // that a later correction below the allowance gives the exemption back.
        for (std::size_t k = 0; k < 3; ++k) {
            const qint64 before = allowanceIncome[k];
            const qint64 after = before + cells[k + 2];
            allowanceIncome[k] = after;
            month.Exempt[k] = std::clamp<qint64>(after, 0, allowances[k]) -
                              std::clamp<qint64>(before, 0, allowances[k]);
            if (before <= allowances[k] && after > allowances[k])
                month.Changes |= bit(AllowanceParameters[k]);
        }
        if (voucherExempt)
            month.Exempt[std::size_t(TExemptKind::SanatoriumVoucher)] = cells[5];
        if (bereavementExempt)
            month.Exempt[std::size_t(TExemptKind::BereavementAid)] = cells[6];
        for (const qint64 exempt : month.Exempt)
            month.ExemptTotal += exempt;
        month.TaxableIncome = month.Income - month.ExemptTotal;
        taxableFromJanuary += month.TaxableIncome;
        month.TaxableFromJanuary = taxableFromJanuary;

        // A deduction stops from the month whose income from January goes
        // over its limit, for the rest of the year.
        for (std::size_t d = 0; d < std::size_t(DeductionKindCount); ++d) {
            if (amounts[d] == 0)
                continue;
            if (!passed[d] && limits[d] && taxableFromJanuary > *limits[d]) {
                passed[d] = true;
                month.Changes |= bit(limitParameters[d]);
            }
            month.LimitPassed[d] = passed[d];
            if (!passed[d]) {
                month.Granted[d] = amounts[d];
                month.Deductions += amounts[d];
            }
        }
        deductionsFromJanuary += month.Deductions;
        month.DeductionsFromJanuary = deductionsFromJanuary;

        month.BaseFromJanuary = std::max<qint64>(0, taxableFromJanuary - deductionsFromJanuary);
        month.TaxFromJanuaryKopecks = scale.TaxKopecks(month.BaseFromJanuary);
        month.Bracket = scale.BracketOf(month.BaseFromJanuary);
        month.HighestRatePercent = scale.RatePercent(month.Bracket);
        month.HighestBracketBefore = highestBracket;
        if (month.Bracket > highestBracket) {
            month.RateSurplusKopecks = scale.SurplusKopecks(month.BaseFromJanuary, highestBracket);
            highestBracket = month.Bracket;
            month.Changes |= bit(TLawParameter::RateScale);
        }
        // Whole roubles: under 50 kopecks dropped, 50 and more up.
        month.TaxFromJanuary = (month.TaxFromJanuaryKopecks + 50) / 100;

        // A fall of the tax from January withholds nothing; the difference
        // is set off against the later months.
        month.Withholding = std::max<qint64>(0, month.TaxFromJanuary - withheld);
        withheld += month.Withholding;
        month.SetOffPending = withheld - month.TaxFromJanuary;
    }
    results.YearTax = results.Months[11].TaxFromJanuary;
    results.YearWithholding = withheld;
    results.OverWithheld = withheld - results.YearTax;
    return results;
}
