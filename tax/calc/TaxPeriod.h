// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct TLawRules;

// What a calculation follows: the program's own formulas, or the law of one
// tax year.
struct TTaxPeriod {
    std::optional<int> LawYear; // nullopt: the program's own formulas

    friend bool operator==(const TTaxPeriod &, const TTaxPeriod &) = default;
};

// What a user can choose: the program's own formulas first, then every year
// the rules cover, newest first.
std::vector<TTaxPeriod> TaxPeriodChoices(const TLawRules &rules);

// A choice as the list shows it.
QString TaxPeriodChoiceText(const TTaxPeriod &period);

// "Расчет НДФЛ", or "Расчет НДФЛ за 2025 год".
QString CalculationCaption(const TTaxPeriod &period);

// The formula a month's field stands for under the law of `year`: the tax
// from January by the scale less what the earlier months withheld.
QString LawYearFormulaText(int month, int year);

// The printed summary: the 26 lines of the field texts, for a law year after
// a line that names the year and an empty line.
QStringList PeriodSummaryLines(const TTaxPeriod &period, const std::array<QString, 13> &fieldTexts);

// The rules in force for the choice in plain Russian, one paragraph a line:
// rates and thresholds, deductions and their limits, exempt sums, each with
// its law reference from the rules. For the own formulas, the design's.
QStringList TaxPeriodRulesText(const TTaxPeriod &period, const TLawRules &rules);
