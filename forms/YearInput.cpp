// SPDX-License-Identifier: MIT

#include "forms/YearInput.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "platform/gui/ErrorDisplay.h"
#include "tax/common/Conversions.h"
#include "tax/common/TableAmounts.h"

TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver)
{
    const std::optional<TLawYear> law = LawOfPeriod(Form7->Period(), BuiltInRules());
    if (!law)
        return CalculateYear(Form1->Table, Form4->Basis(), std::nullopt, LocaleDecimalSeparator(),
                             deliver);
    const TTableAmounts amounts = ReadTableAmounts(Form1->Table);
    const TDeductionBasis basis = Form4->Basis();
    TYearCalculation year =
        CalculateYear(YearModelOf(law->Year, amounts, basis, YearDetails->Details()), *law,
                      LocaleDecimalSeparator(), deliver);
    year.Basis = basis;
    year.Amounts = amounts;
    return year;
}

TTaxpayerYear CurrentTaxpayerYear(int year)
{
    return YearModelOf(year, ReadTableAmounts(Form1->Table), Form4->Basis(),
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
                Form1->Table.Cell(month, kind);
    }
    input.Basis = Form4->Basis();
    input.Period = Form7->Period();
    // The own formulas read nothing of the year window.
    if (input.Period.LawYear)
        input.Details = YearDetails->Details();
    return input;
}

void WatchYearInput(QObject *context, const std::function<void()> &changed)
{
    const auto run = [changed] { Guarded(changed); };
    QObject::connect(&Form1->Table, &QAbstractItemModel::dataChanged, context, run);
    QObject::connect(Form4, &TForm4::BasisChanged, context, run);
    QObject::connect(Form7, &TForm7::PeriodChanged, context, run);
    QObject::connect(YearDetails, &TYearDetailsStore::Changed, context, run);
}
