// SPDX-License-Identifier: MIT

#include "tax/calc/YearCalculation.h"

#include "income/IncomeTable.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/common/Conversions.h"

namespace {

// The law year of `year.Taxpayer`, the field texts delivered once all is
// computed.
void computeLawYear(TYearCalculation &year, const TTaxDelivery &deliver)
{
    const TLawYearResults &results =
        year.Results.emplace<TLawYearResults>(ComputeLawYear(year.Taxpayer, *year.Law));
    const auto text = [&year](TKopecks kopecks) {
        return MoneyText(kopecks, year.DecimalSeparator);
    };
    for (int month = 1; month <= 12 && deliver.MonthTax; ++month)
        deliver.MonthTax(month, text(results.Months[std::size_t(month - 1)].Withholding));
    if (deliver.PeriodTax)
        deliver.PeriodTax(text(results.YearWithholding));
    for (int month = 1; month <= 12 && deliver.NonTaxable; ++month)
        deliver.NonTaxable(month, text(results.Months[std::size_t(month - 1)].ExemptTotal));
}

} // namespace

std::optional<TLawYear> LawOfPeriod(const TTaxPeriod &period, const TLawRules &rules)
{
    if (!period.LawYear)
        return std::nullopt;
    return ResolveLawYear(rules, *period.LawYear);
}

TYearCalculation CalculateYear(const TIncomeTable &table, const TDeductionBasis &basis,
                               const std::optional<TLawYear> &law, const QString &decimalSeparator,
                               const TTaxDelivery &deliver)
{
    TYearCalculation year{law, basis, {}, {}, decimalSeparator, {}};
    if (!law) {
        // The own formulas read the cells first, so that a bad one is named
        // as their run finds it.
        year.Results = ComputeTaxResults(table, basis, decimalSeparator, deliver);
        year.Amounts = ReadTableAmounts(table);
        return year;
    }
    year.Amounts = ReadTableAmounts(table);
    year.Taxpayer = TaxpayerYearOf(law->Year, year.Amounts, basis);
    computeLawYear(year, deliver);
    return year;
}

TYearCalculation CalculateYear(const TTaxpayerYear &year, const TLawYear &law,
                               const QString &decimalSeparator, const TTaxDelivery &deliver)
{
    TYearCalculation calculation{law, {}, {}, year, decimalSeparator, {}};
    computeLawYear(calculation, deliver);
    return calculation;
}
