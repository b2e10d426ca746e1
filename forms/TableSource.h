// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeTable.h"

#include <QString>

// "файла ivanov.ndfl", "справки о доходах NO_NDFL….xml": the source after
// "из", with `fileName` as it is to be shown.
QString TableSourceText(TTableSource source, const QString &fileName);
