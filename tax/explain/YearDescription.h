// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/Explanation.h"
#include "tax/explain/Reconciliation.h"

struct TYearCalculation;

// The month-by-month explanation of a computed year, by whichever calculation
// computed it.
TExplanation ExplainYear(const TYearCalculation &year);

// The payslip check of a computed year against what the employer withheld.
TReconciliation ReconcileYear(const TYearCalculation &year, const TWithheldAmounts &withheld);
