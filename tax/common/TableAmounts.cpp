// SPDX-License-Identifier: MIT

#include "tax/common/TableAmounts.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/Conversions.h"

qint32 ParseCell(const TIncomeTable &table, int month, int kind)
{
    try {
        return ParseAmount(table.Cell(month, kind));
    } catch (const EConvertError &error) {
        throw EConvertError(error.Message(), month, kind);
    }
}

TTableAmounts ReadTableAmounts(const TIncomeTable &table)
{
    TTableAmounts amounts{};
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            amounts[std::size_t(month - 1)][std::size_t(kind - 1)] = ParseCell(table, month, kind);
    }
    return amounts;
}
