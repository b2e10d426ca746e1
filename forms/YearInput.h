// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/explain/TaxPeriod.h"
#include "tax/explain/YearCalculation.h"

#include <QString>

#include <array>
#include <functional>

class QObject;

// The year as the windows hold it at this moment: the entry window's table,
// the deduction basis window's grounds and the tax period window's choice.
// Throws as CalculateYear.
TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver = {});

// What a calculation was made from, to tell whether its figures still match
// the windows: the cells as typed, the grounds and the period.
struct TYearInput {
    std::array<QString, 84> Cells;
    TDeductionBasis Basis;
    TTaxPeriod Period;

    friend bool operator==(const TYearInput &a, const TYearInput &b);
};

TYearInput CurrentYearInput();

// Runs `changed` after each change of the table, the grounds or the period,
// while `context` lives. All windows must exist.
void WatchYearInput(QObject *context, const std::function<void()> &changed);
