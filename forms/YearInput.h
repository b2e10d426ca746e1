// SPDX-License-Identifier: MIT

#pragma once

#include "forms/YearDetails.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/calc/YearCalculation.h"
#include "tax/common/DeductionBasis.h"

#include <QString>

#include <array>

// The year as the windows hold it at this moment: the entry window's table,
// the deduction basis window's grounds and the tax period window's choice;
// under a law year the year model, the table with the year window's details.
// Throws as CalculateYear.
TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver = {});

// The year model of the law year chosen: the table's amounts with the
// grounds and the year window's details. Throws EConvertError for a cell that
// is not an amount.
TTaxpayerYear CurrentTaxpayerYear(int year);

// What a calculation was made from, to tell whether its figures still match
// the windows: the cells as typed, the grounds, the period and, under a law
// year, the year window's details.
struct TYearInput {
    std::array<QString, 84> Cells;
    TDeductionBasis Basis;
    TTaxPeriod Period;
    TYearDetails Details;

    friend bool operator==(const TYearInput &a, const TYearInput &b);
};

TYearInput CurrentYearInput();
