// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Where the income table's amounts came from, as the entry window and the
// report say it: typed (the sample year included), or a file of one kind.
enum class TTableSource { Typed, SalaryFile, YearFile, Statement };

// "файла ivanov.ndfl", "справки о доходах NO_NDFL….xml": the source after
// "из", with `fileName` as it is to be shown.
QString TableSourceText(TTableSource source, const QString &fileName);
