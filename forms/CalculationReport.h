// SPDX-License-Identifier: MIT

#pragma once

#include "forms/TableSource.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/calc/YearCalculation.h"
#include "tax/explain/Reconciliation.h"

#include <QString>

#include <optional>

// Which rules the figures follow, in one line: a law year's method, or that
// the program's own formulas are no year's law and where a year is chosen.
QString TaxPeriodRulesLine(const TTaxPeriod &period);

// What the report of one calculation tells besides the calculation itself.
struct TCalculationReport {
    const TYearCalculation &Year;
    TTaxPeriod Period;
    QString SourceFile;                        // the file of the incomes; empty: typed
    bool ChangedSinceFile = false;             // amounts changed since that file was read or saved
    TTableSource Source = TTableSource::Typed; // what kind of file SourceFile is
    bool SampleYear = false;                   // typed: the program's sample year
    std::optional<TReconciliation> Reconciliation; // when withheld amounts are known
    QString ChartImage; // the picture of the year's chart, as the PDF names it; empty: none
};

// The report as rich text for PdfOfHtml: the source of the incomes, the
// period and its rules, the incomes by month and kind (under a law year with
// the other incomes and what the year window adds), the deductions, the
// months with their tax and net pay, the year's totals, the chart, the
// explanation's sentences and, when known, the comparison with the tax
// withheld.
QString CalculationReportHtml(const TCalculationReport &report);
