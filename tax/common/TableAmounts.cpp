// SPDX-License-Identifier: MIT

#include "tax/common/TableAmounts.h"

#include "income/IncomeTable.h"
#include "tax/common/Conversions.h"

TTableAmounts ReadTableAmounts(const TIncomeTable &table)
{
    TTableAmounts amounts{};
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            amounts[std::size_t(month - 1)][std::size_t(kind - 1)] =
                ParseAmount(table.Cell(month, kind));
    }
    return amounts;
}
