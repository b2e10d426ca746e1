// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/common/LimitSentence.h"
#include "tax/law/LawRules.h"
#include "tax/law/Settlement.h"
#include "tax/law/TaxpayerYear.h"

#include <QDate>

#include <optional>
#include <vector>

// One employer's part of a person's year, as its справка gives it over the
// sections the calculation covers. Money in kopecks.
struct TEmployerShare {
    TStatementEmployer Employer; // empty for a total
    QString Number;              // НомСпр
    TKopecks Income = 0;
    TKopecks Base = 0;
    TKopecks Computed = 0;
    TKopecks Withheld = 0;
    TKopecks OverWithheld = 0;
    TKopecks NotWithheld = 0;
    TKopecks ChildDeductions = 0;
    // The part of the base and tax in the separate base of district
    // coefficients and northern allowances.
    TKopecks NorthernBase = 0;
    TKopecks NorthernComputed = 0;
};

// What one employer adds to the whole year: its figures, and its year as
// the calculation reads its справка.
struct TEmployerYear {
    TEmployerShare Share;
    TTaxpayerYear Year;
};

// Why something is to be paid or claimed after the year, in this order.
enum class TEmployersCause {
    ScaleJoined,  // the scale on the sum of the bases asks more than the employers computed
    ChildBeyond,  // child deductions granted beyond what is due once
    ChildBelow,   // granted less than is due: the tax on it can be claimed back
    NotWithheld,  // tax the employers did not withhold
    OverWithheld, // tax the employers withheld in excess
};

struct TEmployersReason {
    TEmployersCause Cause = TEmployersCause::ScaleJoined;
    QString Law; // every reference the sentence cites, joined
};

// A person's year across the employers whose справки are given: what each
// computed, the year's tax on the whole income and what the tax office will
// ask for or can return after the year, with why and by when.
struct TEmployersYearResults {
    int Year = 0;
    TLawYear Law; // the law the year was computed by
    std::vector<TEmployerShare> Employers;
    TEmployerShare Total; // the sums; Employer and Number empty
    bool Resident = true; // every справка a resident's from January
    // The sums of the employers' bases: main and separate.
    TKopecks MainBase = 0;
    TKopecks NorthernBase = 0;
    // The scale of the year on those sums, the highest step the main one
    // reaches, and the tax beyond what the employers computed each on its own
    // part (НК РФ ст. 224 п. 1, ст. 228 п. 6); a rouble an employer is
    // rounding no one assesses, and counts as nothing.
    TKopecks ScaleTax = 0;
    int Bracket = 0;
    TKopecks ScaleExtra = 0;
    // The child deductions due once for the whole income (НК РФ ст. 218
    // п. 3), those granted beyond (negative: granted less) and the tax on
    // them; the children's limit as the whole income passed it.
    TKopecks ChildDue = 0;
    TKopecks ChildExcess = 0;
    TKopecks ChildExtra = 0;
    TLimitPassing ChildLimit;
    TKopecks YearTax = 0; // the year's tax on the whole income
    TKopecks ToPay = 0;   // on the tax office's notice, by DueDate
    TKopecks ToClaim = 0; // returned on application
    TReturner OverWithheldBy = TReturner::Employer;
    QDate DueDate;
    std::vector<TEmployersReason> Reasons;
};

// The year of the whole income from each employer's part (one person, one
// year, the employers in their order) by `law`.
TEmployersYearResults ComputeEmployersYear(const std::vector<TEmployerYear> &employers,
                                           const TLawYear &law);
