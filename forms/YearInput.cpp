// SPDX-License-Identifier: MIT

#include "forms/YearInput.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "platform/gui/ErrorDisplay.h"
#include "tax/common/Conversions.h"

TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver)
{
    return CalculateYear(Form1->Table, Form4->Basis(), LawOfPeriod(Form7->Period(), BuiltInRules()),
                         LocaleDecimalSeparator(), deliver);
}

bool operator==(const TYearInput &a, const TYearInput &b)
{
    const TDeductionBasis &x = a.Basis;
    const TDeductionBasis &y = b.Basis;
    return a.Cells == b.Cells && a.Period == b.Period && x.ChildrenCount == y.ChildrenCount &&
           x.ChildDisability == y.ChildDisability && x.ParentRefusal == y.ParentRefusal &&
           x.VeteranOrHero == y.VeteranOrHero && x.ChernobylLiquidator == y.ChernobylLiquidator;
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
    return input;
}

void WatchYearInput(QObject *context, const std::function<void()> &changed)
{
    const auto run = [changed] { Guarded(changed); };
    QObject::connect(&Form1->Table, &QAbstractItemModel::dataChanged, context, run);
    QObject::connect(Form4, &TForm4::BasisChanged, context, run);
    QObject::connect(Form7, &TForm7::PeriodChanged, context, run);
}
