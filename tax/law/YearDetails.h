// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"
#include "tax/law/TaxpayerYear.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the year window adds to the income table and the deduction grounds
// under a law year, as last applied.
struct TYearDetails {
    // False while the children are the ones the deduction basis window's
    // ticks give: until a list of the year window's own is applied or a year
    // file is read.
    bool OwnChildren = false;
    std::vector<TYearChild> Children;
    int FirstMonth = 1;
    int LastMonth = 12;
    TKopecks PreviousIncome = 0;
    int ResidentFromMonth = 1;        // 13: non-resident all year
    std::vector<TYearIncome> Incomes; // beside the table's

    friend bool operator==(const TYearDetails &, const TYearDetails &) = default;
};

// "родитель" or "опекун", as the windows name who takes a child's deduction.
QString ChildCarerText(TChildCarer carer);

// The children the deduction basis window's ticks give: 1 to N by order, the
// disabled one and the doubling as the grounds say.
std::vector<TYearChild> ChildrenOfBasis(const TDeductionBasis &basis);

// The year model: the table's incomes by their codes, the statuses of the
// grounds, and the details, with the details' own children or else those of
// the grounds.
TTaxpayerYear YearModelOf(int year, const TTableAmounts &amounts, const TDeductionBasis &basis,
                          const TYearDetails &details);

// The payments of a model YearModelOf made that came from the details, not
// from the table's `amounts`.
std::vector<TYearIncome> DetailsIncomesOf(const TTaxpayerYear &model, const TTableAmounts &amounts);

// A taxpayer's year as the windows hold it: the payments of the table's codes
// in whole roubles summed into its cells (every other cell "0"); a payment
// with kopecks, or for a child, or one the cell's range cannot take, stays a
// payment of the year window, so that nothing of the year is lost.
struct TYearInWindows {
    std::array<QString, 84> Cells; // month by month, kinds 1 to 7
    TYearDetails Details;
    bool Veteran = false;
    bool Chernobyl = false;
};
TYearInWindows YearInWindows(const TTaxpayerYear &year);

// A sum typed in roubles with at most two decimals after a comma or a point,
// thousands optionally set apart by blanks: "1 234,56", "-100", "12.5".
// nullopt for any other text, and beyond what a year file takes.
std::optional<TKopecks> ParseRoublesText(const QString &text);

// Where a fault of a year's details is: a child or a payment by its place in
// the list, or a part as a whole.
enum class TYearPart { Children, Employment, PreviousIncome, Incomes };
struct TYearFault {
    TYearPart Part = TYearPart::Children;
    int Index = -1; // the child or the payment, from 0; -1 for the part as a whole
    QString What;   // the fault in words; where it is, the year window or the file says

    friend bool operator==(const TYearFault &, const TYearFault &) = default;
};

// The checks the year window and the year file share, with their one set of
// words: every fault, in the order of the fields. `year` is the law year the
// income codes must be in use in (none: known to the rules at all);
// `maxIncomes` what the details may hold beside what else the year has.
std::vector<TYearFault> YearDetailsFaults(const TYearDetails &details,
                                          const std::optional<int> &year, const TLawRules &rules,
                                          int maxIncomes);

// The details of a whole year, as a year file gives them.
TYearDetails DetailsOfYear(const TTaxpayerYear &year);
