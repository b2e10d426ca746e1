// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"

#include <QString>

#include <vector>

// Money in kopecks: amounts of a year are kept to the kopeck, the tax is
// whole roubles.
using TKopecks = qint64;

// One payment of the year: the month it was paid in (1-12), its income code
// as the справка о доходах gives it ("2000", "2012", …, or one of the two
// codes of the table's kinds that have none), and its amount, negative for a correction of an
// earlier one.
struct TYearIncome {
    int Month = 1;
    QString Code;
    TKopecks Amount = 0;
    // For aid at a child's birth (code 2762): which child it is for, as the
    // allowance is per child; 0 for the one child of every payment so marked.
    int Child = 0;

    friend bool operator==(const TYearIncome &, const TYearIncome &) = default;
};

// Who claims the deduction for a child: a parent, a parent's spouse or an
// adoptive parent; or a guardian, a trustee, a foster parent or a foster
// parent's spouse. The law gives the two different amounts for a disabled
// child in some years.
enum class TChildCarer { Parent, Guardian };

// A child who gives the right to the deduction.
struct TYearChild {
    int Order = 1;         // the order of birth among all the parent's children, adults included
    bool Disabled = false; // under 18, or a full-time student of groups I, II under 24
    TChildCarer Carer = TChildCarer::Parent;
    bool Double = false; // a single parent, or the other parent gave the deduction up
    // The months the right holds: from the month of birth, adoption or
    // guardianship to December of the year the child turns 18 (24 for a
    // full-time student).
    int FromMonth = 1;
    int ToMonth = 12;

    friend bool operator==(const TYearChild &, const TYearChild &) = default;
};

// The deductions a taxpayer has for himself (art. 218 p. 1 pp. 1, 2); the 400
// of the years that had it needs no status.
enum class TTaxpayerStatus { Veteran500, Chernobyl3000 };

// A taxpayer's year at one employer.
struct TTaxpayerYear {
    int Year = 0;
    std::vector<TYearIncome> Incomes;
    std::vector<TYearChild> Children;
    std::vector<TTaxpayerStatus> Statuses;
    // The months at this employer, and what earlier employers of the year
    // paid that counts toward the income limits (art. 218 p. 3).
    int FirstMonth = 1;
    int LastMonth = 12;
    TKopecks PreviousIncome = 0;
    // The month the taxpayer's status as a resident became final for the
    // year: 1 for a resident all year, 13 for a non-resident all year.
    int ResidentFromMonth = 1;

    bool Has(TTaxpayerStatus status) const;
    friend bool operator==(const TTaxpayerYear &, const TTaxpayerYear &) = default;
};

inline constexpr int NonResidentAllYear = 13;

// The income table and the deduction grounds as a year: salary as 2000, bonus
// 2002, gift 2720, material aid 2760, medicine 2770, the voucher and the aid
// on a death as their own kinds; children 1 to N, the disabled one as the
// grounds say; the whole year at one employer, resident.
TTaxpayerYear TaxpayerYearOf(int year, const TTableAmounts &amounts, const TDeductionBasis &basis);
