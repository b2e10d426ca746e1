// SPDX-License-Identifier: MIT

#include "forms/YearInput.h"

#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "tax/common/Conversions.h"
#include "tax/common/TableAmounts.h"

TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver)
{
    const std::optional<TLawYear> law = LawOfPeriod(ChosenPeriod(), WindowRules());
    if (!law)
        return CalculateYear(IncomeTable(), DeductionGrounds(), std::nullopt,
                             LocaleDecimalSeparator(), deliver);
    const TTableAmounts amounts = ReadTableAmounts(IncomeTable());
    const TDeductionBasis basis = DeductionGrounds();
    TYearCalculation year =
        CalculateYear(YearModelOf(law->Year, amounts, basis, YearDetails->Details()), *law,
                      LocaleDecimalSeparator(), deliver);
    year.Basis = basis;
    year.Amounts = amounts;
    return year;
}

TTaxpayerYear CurrentTaxpayerYear(int year)
{
    return YearModelOf(year, ReadTableAmounts(IncomeTable()), DeductionGrounds(),
                       YearDetails->Details());
}

bool operator==(const TYearInput &a, const TYearInput &b)
{
    const TDeductionBasis &x = a.Basis;
    const TDeductionBasis &y = b.Basis;
    return a.Cells == b.Cells && a.Period == b.Period && a.Details == b.Details &&
           x.ChildrenCount == y.ChildrenCount && x.ChildDisability == y.ChildDisability &&
           x.ParentRefusal == y.ParentRefusal && x.VeteranOrHero == y.VeteranOrHero &&
           x.ChernobylLiquidator == y.ChernobylLiquidator;
}

TYearInput CurrentYearInput()
{
    TYearInput input;
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            input.Cells[std::size_t((month - 1) * TIncomeTable::Kinds + kind - 1)] =
                IncomeTable().Cell(month, kind);
    }
    input.Basis = DeductionGrounds();
    input.Period = ChosenPeriod();
    // The own formulas read nothing of the year window.
    if (input.Period.LawYear)
        input.Details = YearDetails->Details();
    return input;
}
