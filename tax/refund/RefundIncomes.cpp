// SPDX-License-Identifier: MIT

#include "tax/refund/RefundIncomes.h"

#include "tax/law/RateScale.h"
#include "tax/law/StatementYear.h"

namespace {

// Dividends: from 2015 no deduction reduces them (art. 210 p. 3 as amended by
// Federal Law of 24.11.2014 No. 366-FZ), from 2021 they are a base of their
// own (art. 210 p. 2.1); before 2015 their 9 % section is off the scale.
constexpr char16_t DividendsCode[] = u"1010";

} // namespace

// Builds one income per statement section used as the main base, with the employer as agent;
// ChildrenGiven sums the statement's child deduction codes.
TRefundIncomes RefundIncomesOfStatement(const TIncomeStatement &statement, const TLawYear &law,
                                        const TLawRules &rules)
{
    TRefundIncomes out;
    const TStatementYear year = StatementTaxpayerYear(statement, law, rules);
    for (const TStatementDeductionCode &code : year.Deductions)
        if (code.Meaning.Kind == TDeductionCodeKind::Child)
            out.ChildrenGiven += code.Amount;
    for (std::size_t s = 0; s < year.Sections.size(); ++s) {
        if (year.Sections[s] != TSectionUse::Main)
            continue;
        const TStatementRateSection &section = statement.Sections[qsizetype(s)];
        TRefundIncome income;
        income.Base = IsNorthernSection(section, law) ? TRefundBase::Northern : TRefundBase::Main;
        income.Agent = statement.Employer.Name;
        income.AgentInn = statement.Employer.Inn;
        income.AgentKpp = statement.Employer.Kpp;
        income.Oktmo = statement.Employer.Oktmo;
        income.Income = section.Totals.TotalIncomeKopecks.value_or(0);
        // The agent's deduction is the income less the tax base, or zero when no base is given:
        // income 100 000,00 and base 98 600,00 give 1 400,00.
        income.StandardGiven =
            income.Income - section.Totals.TaxBaseKopecks.value_or(income.Income);
        // Withheld tax is stated in roubles, so it is scaled to kopecks.
        income.TaxWithheld = section.Totals.WithheldRoubles.value_or(0) * 100;
        TKopecks dividends = 0;
        // Dividends stay out of ByMonth, and so do payments with a month outside 1-12; both still
        // count in the section's income.
        for (const TStatementIncome &paid : section.Incomes) {
            if (paid.Code == QStringView(DividendsCode))
                dividends += paid.AmountKopecks;
            else if (paid.Month >= 1 && paid.Month <= 12)
                income.ByMonth[std::size_t(paid.Month - 1)] += paid.AmountKopecks;
        }
        if (dividends > 0) {
            // Their tax is the section's too; what is left is the deductible income's.
            income.Income -= dividends;
            // Removes the tax the year's scale gives on the dividends, at most what was withheld,
            // so the remainder never goes below zero.
            income.TaxWithheld -=
                std::min(income.TaxWithheld, RoundedTax(law.Scale().TaxExact(dividends)));
        }
        out.Incomes.push_back(income);
    }
    return out;
}

// Splits a year's computed results into a main income and a northern income; a non-resident year
// yields none.
TRefundIncomes RefundIncomesOfYear(const TLawYearResults &year)
{
    TRefundIncomes out;
    if (year.NonResident)
        return out;
    TRefundIncome main;
    TRefundIncome northern;
    northern.Base = TRefundBase::Northern;
    for (std::size_t m = 0; m < year.Months.size(); ++m) {
        const TLawMonth &month = year.Months[m];
        // A month's northern part is taken out of its taxable income, so the two bases do not
        // overlap.
        main.ByMonth[m] = month.TaxableIncome - month.NorthernIncome;
        main.Income += main.ByMonth[m];
        northern.ByMonth[m] = month.NorthernIncome;
        northern.Income += month.NorthernIncome;
    }
    // December's from-January totals are the year's totals, so Months must not be empty.
    const TLawMonth &december = year.Months.back();
    main.StandardGiven = main.Income - december.BaseFromJanuary;
    main.TaxWithheld = december.TaxFromJanuary - december.NorthernTaxFromJanuary;
    northern.StandardGiven = northern.Income - december.NorthernBaseFromJanuary;
    northern.TaxWithheld = december.NorthernTaxFromJanuary;
    // A base with no income gets no record.
    if (main.Income > 0)
        out.Incomes.push_back(main);
    if (northern.Income > 0)
        out.Incomes.push_back(northern);
    out.ChildrenGiven = GrantedInYear(year, true);
    return out;
}
