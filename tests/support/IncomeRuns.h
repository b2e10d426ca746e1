// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeTable.h"
#include "tax/law/LawYearCalculation.h"

#include <QList>
#include <QString>

#include <cstddef>

// An amount in one income kind (1-based, the table's columns) for a run of
// months: a year of incomes written as a few runs instead of 84 cells.
struct TIncomeRun {
    int FromMonth;
    int ToMonth;
    int Kind;
    qint32 Amount;
};
using TIncomeRuns = QList<TIncomeRun>;

inline TTableAmounts IncomesOf(const TIncomeRuns &runs)
{
    TTableAmounts incomes{};
    for (const TIncomeRun &run : runs) {
        for (int month = run.FromMonth; month <= run.ToMonth; ++month)
            incomes[std::size_t(month - 1)][std::size_t(run.Kind - 1)] = run.Amount;
    }
    return incomes;
}

// The same salary every month.
inline TIncomeRuns Salary(qint32 amount)
{
    return {{1, 12, 1, amount}};
}

// The income table's own sample year, so that a test cannot drift from it.
inline TTableAmounts SampleYearIncomes()
{
    TIncomeTable table;
    table.FillSampleYear();
    return ReadTableAmounts(table);
}

// Every cell of the table written, a zero as "0".
inline void FillTable(TIncomeTable &table, const TTableAmounts &incomes)
{
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            table.SetCell(month, kind,
                          QString::number(incomes[std::size_t(month - 1)][std::size_t(kind - 1)]));
    }
}
