// SPDX-License-Identifier: MIT

#include "forms/YearInput.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "tax/common/Conversions.h"
#include "tax/explain/TaxPeriod.h"

TYearCalculation CalculateCurrentYear(const TTaxDelivery &deliver)
{
    return CalculateYear(Form1->Table, Form4->Basis(), LawOfPeriod(Form7->Period(), BuiltInRules()),
                         LocaleDecimalSeparator(), deliver);
}
