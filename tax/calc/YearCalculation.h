// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/TaxCalculation.h"

#include <QString>

#include <optional>
#include <variant>

class TIncomeTable;
struct TTaxPeriod;

// One year computed by what the tax period chose: the program's own formulas
// or the law of a year, with what the describers need to explain or check it
// (`tax/explain/YearDescription.h`).
struct TYearCalculation {
    std::optional<TLawYear> Law; // nullopt: the program's own formulas
    // What the own formulas computed from; a law year keeps all it needs in
    // its results.
    TDeductionBasis Basis;
    TTableAmounts Amounts{};
    // What a law year computed: the taxpayer's year, the table's incomes among
    // its payments; empty under the own formulas.
    TTaxpayerYear Taxpayer;
    QString DecimalSeparator; // of the tax texts
    std::variant<TTaxResults, TLawYearResults> Results;
};

// The law a period follows, nullopt for the own formulas. Throws ERulesError
// for a year the rules do not cover.
std::optional<TLawYear> LawOfPeriod(const TTaxPeriod &period, const TLawRules &rules);

// The year of the table under `law`, or under the own formulas without one.
// `deliver` gets the field texts: the own formulas' as they compute them, a
// law year's withholdings and exempt sums once all cells are read. Throws
// EConvertError at the first cell that is not an amount in the order the
// chosen calculation reads them, and ERangeError as ComputeTaxResults.
TYearCalculation CalculateYear(const TIncomeTable &table, const TDeductionBasis &basis,
                               const std::optional<TLawYear> &law, const QString &decimalSeparator,
                               const TTaxDelivery &deliver = {});

// A taxpayer's year by the law of its year; `deliver` gets the field texts as
// for the table. Throws ERulesError for an income code that law does not know.
TYearCalculation CalculateYear(const TTaxpayerYear &year, const TLawYear &law,
                               const QString &decimalSeparator = QStringLiteral("."),
                               const TTaxDelivery &deliver = {});
