// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/refund/RefundEngine.h"

#include <vector>

// The incomes of a declaration year as the tax agents reported or withheld
// them, and what the agents gave for children.
struct TRefundIncomes {
    std::vector<TRefundIncome> Incomes;
    TKopecks ChildrenGiven = 0;
};

// A справка in force by `law` (of its tax year; `rules` for a code's meaning
// the year lacks), as the year's calculation reads it: a resident's section
// at a rate of the year's scales as its agent's income in the main base or
// the northern one, dividends left out; the children's deduction codes.
TRefundIncomes RefundIncomesOfStatement(const TIncomeStatement &statement, const TLawYear &law,
                                        const TLawRules &rules);

// A year the program computed, as its employer withholds it: the main base
// and the northern one with the deductions that took effect and the tax due
// from January. A non-resident's year gives none, as no deduction is his.
TRefundIncomes RefundIncomesOfYear(const TLawYearResults &year);
