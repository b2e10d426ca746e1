// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <array>

class TIncomeTable;

// The income table's cells as amounts: [month 0..11][kind 0..6], kinds in the
// table's column order. What either calculation and the payslip check read.
using TTableAmounts = std::array<std::array<qint32, 7>, 12>;

// One cell as an amount (ParseAmount); an EConvertError names the cell.
qint32 ParseCell(const TIncomeTable &table, int month, int kind);

// The table's cells as amounts, month by month, kinds 1 to 7. Throws
// EConvertError at the first cell in that order that is not an amount.
TTableAmounts ReadTableAmounts(const TIncomeTable &table);
