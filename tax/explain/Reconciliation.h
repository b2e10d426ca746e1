// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/TaxCalculation.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What a payslip says was withheld each month, whole roubles; nullopt where
// it is not known.
using TWithheldAmounts = std::array<std::optional<qint64>, 12>;

// Why the withholding first parted from the calculation, tried in this order.
// Arithmetic is a справка's own: its tax is not its base at the rates.
enum class TReconciliationCause { Rounding, Deduction, Allowance, Rate, Arithmetic, Unexplained };

struct TReconciliationMonth {
    qint64 Computed = 0; // whole roubles
    std::optional<qint64> Withheld;
    std::optional<qint64> Difference; // Withheld - Computed
    // The differences of the known months from January to this one; unknown
    // months count as agreeing.
    std::optional<qint64> DifferenceFromJanuary;
};

// A month whose difference has another cause than the differing month
// before it.
struct TReconciliationCauseMonth {
    int Month = 0; // 1-based
    TReconciliationCause Cause = TReconciliationCause::Unexplained;
    QString Explanation;
};

// Who settles what the year's withholding parts from the calculation by:
// the employer returns an excess (art. 231 p. 1), or the rest is withheld
// later or claimed by the tax office (art. 226 p. 5, art. 228 p. 6). Only for
// a law year with every month known.
enum class TSettlement { None, Refund, Claim };

// The known months together, whole roubles.
struct TReconciliationTotals {
    int KnownMonths = 0;
    qint64 Withheld = 0;
    qint64 Due = 0;        // the computed withholding of the same months
    qint64 Difference = 0; // Withheld - Due
    TSettlement Settlement = TSettlement::None;
    TReturner ReturnedBy = TReturner::Employer; // for a refund
    QString Sentence; // the figures and, for a settlement, who settles it and by which law
};

struct TReconciliation {
    std::array<TReconciliationMonth, 12> Months;
    // 1-based: the first month whose difference from January is not zero;
    // nullopt when every known month agrees.
    std::optional<int> FirstMonth;
    std::optional<TReconciliationCause> Cause; // set with FirstMonth
    // One sentence: the month, the figures, the cause and its law; or that
    // the known months agree.
    QString Explanation;
    // The first differing month and every later one whose cause changes;
    // the first is FirstMonth with Cause and Explanation.
    std::vector<TReconciliationCauseMonth> Causes;
    TReconciliationTotals Totals;
};

// "none", "refund", "claim".
const char *SettlementKey(TSettlement settlement);

// The employer's withholding by the law of a year against what was withheld.
TReconciliation ReconcileLawYear(const TLawYearResults &results, const TWithheldAmounts &withheld);

// The program's own formulas against what was withheld: each month's tax in
// whole roubles as the record has it.
TReconciliation ReconcileOwnFormulas(const TTaxResults &results, const TTableAmounts &incomes,
                                     const TDeductionBasis &basis,
                                     const TWithheldAmounts &withheld);

// "rounding", "deduction", "allowance", "rate", "unexplained".
const char *ReconciliationCauseKey(TReconciliationCause cause);

// The first differing month's sentence, then that of each later month whose
// cause is another.
QStringList ReconciliationSentences(const TReconciliation &reconciliation);

// The lines of a withheld file: the first twelve are January to December, an
// empty line is an unknown month, missing lines are unknown too. Throws
// EConvertError for a line that is not an amount (ParseAmount), naming the
// line.
TWithheldAmounts ParseWithheldLines(const QStringList &lines);
