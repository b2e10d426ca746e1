// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/YearCalculation.h"

// The year as the windows hold it at this moment: the entry window's table,
// the deduction basis window's grounds and the tax period window's choice.
// Throws as CalculateYear.
TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver = {});
