// SPDX-License-Identifier: MIT

#pragma once

// Records written by hand, as no calculation by the rules file gives them: a
// child's limit of 300 000 with laws of their own. A describer handed one
// must word that record and nothing else, so a describer that decides or
// looks a rule up on its own fails.

#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"

inline const QString HandLimitLaw = QStringLiteral("закон-проба о лимите");
inline const QString HandChildLaw = QStringLiteral("закон-проба о вычете");
inline constexpr TKopecks HandLimit = 30'000'000; // 300 000 roubles
inline constexpr TKopecks HandChild = 140'000;    // 1 400 roubles a month

// A resident's year of 2025 with one child whose deduction (HandChild,
// HandChildLaw) stops at HandLimit (HandLimitLaw) in `passedMonth` (0:
// never), when the income the limits compare with is `incomeAtPassing`; a
// month's tax is `monthTax` roubles, nothing else happens.
inline TLawYearResults HandLawYear(int passedMonth, TKopecks incomeAtPassing, qint64 monthTax)
{
    TLawYearResults results;
    results.Year = 2025;
    results.Law = ResolveLawYear(BuiltInRules(), 2025);
    TRuleEntry &limit = results.Law.Entries[std::size_t(TLawParameter::ChildLimit)];
    limit.Value = HandLimit / 100;
    limit.Law = HandLimitLaw;
    results.Law.Entries[std::size_t(TLawParameter::ChildFirst)].Law = HandChildLaw;

    TDeductionRight child;
    child.Kind = TDeductionKind::Child;
    child.Child = 0;
    child.Order = 1;
    child.Amount = HandChild;
    child.OrderPart = HandChild;
    child.AmountParameter = TLawParameter::ChildFirst;
    child.Limit = HandLimit;
    child.LimitParameter = TLawParameter::ChildLimit;
    child.LimitPassedMonth = passedMonth;
    results.Rights = {child};

    for (int m = 1; m <= 12; ++m) {
        TLawMonth &month = results.Months[std::size_t(m - 1)];
        const bool granted = passedMonth == 0 || m < passedMonth;
        month.Granted = {granted ? HandChild : 0};
        month.State = {granted ? TRightState::Granted : TRightState::LimitPassed};
        month.Deductions = month.Granted[0];
        month.LimitIncome = m == passedMonth ? incomeAtPassing : 10'000'000 * m;
        month.HighestRatePercent = 13;
        month.Withholding = monthTax * 100;
        month.TaxFromJanuary = monthTax * 100 * m;
        if (m == passedMonth)
            month.Changes = quint64(1) << int(TLawParameter::ChildLimit);
    }
    results.YearTax = results.Months[11].TaxFromJanuary;
    results.YearWithholding = results.YearTax;
    return results;
}
