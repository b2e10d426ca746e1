// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/law/LawRules.h"
#include "tax/law/TaxpayerYear.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// How a rate section (СведДох) of a справка enters the year.
enum class TSectionUse {
    Main,        // a resident's rate of the year's scale (or of the northern one)
    NonResident, // the non-resident rate of a non-resident
    NotComputed, // a rate or a status the calculation does not model
};

// The kinds of exempt part a справка shows as a deduction of an income, in
// the order of TLawMonth::Exempt's first kinds, birth aid last.
inline constexpr int StatedExemptKinds = int(AllowanceTreatments.size());

// A standard deduction code of the справка and what the year made of it.
struct TStatementDeductionCode {
    QString Code;
    TKopecks Amount = 0; // the year's sum over every section
    TDeductionCodeMeaning Meaning;
    QString Law;               // of the code's meaning
    std::vector<int> Children; // the year's children the code gave or marked disabled
};

// An amount of the справка that the calculation leaves out.
struct TStatementLeftOut {
    QString What; // "доход с кодом 1010", "вычет с кодом 311", "доходы по ставке 35 %"
    TKopecks Amount = 0;
    // Inside a section the calculation covers, so that its totals hold it.
    bool InComputedSection = false;
};

// A справка as a taxpayer's year at its employer, with what the справка could
// not tell and so was assumed.
struct TStatementYear {
    TTaxpayerYear Year;
    std::vector<TSectionUse> Sections; // one a section of the справка, in its order
    std::vector<TStatementDeductionCode> Deductions;
    // What the справка's codes 501, 503, 504 and 508 exempt, by month.
    std::array<std::array<TKopecks, StatedExemptKinds>, 12> StatedExempt{};
    std::vector<TStatementLeftOut> LeftOut;
    QStringList Assumptions; // whole sentences
};

// The справка as a year by `law` (of its tax year; `rules` give the meaning of
// a deduction code that the year's list lacks but another year's has). Every
// income of a computed section with a code the law knows, the standard
// deduction codes as children and statuses, the employment from the months
// with income. Never throws for what a справка says: what cannot be used is
// left out and listed.
TStatementYear StatementTaxpayerYear(const TIncomeStatement &statement, const TLawYear &law,
                                     const TLawRules &rules);

// Whether a rate section of a справка is the separate base of district
// coefficients and northern allowances: the year's law has that base and
// every income of the section is of a code it puts there.
bool IsNorthernSection(const TStatementRateSection &section, const TLawYear &law);

// The TExemptKind of a stated kind (0 gift … 3 birth aid).
int ExemptKindOfStated(int statedKind);
