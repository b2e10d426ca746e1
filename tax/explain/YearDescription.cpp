// SPDX-License-Identifier: MIT

#include "tax/explain/YearDescription.h"

#include "tax/calc/YearCalculation.h"

TExplanation ExplainYear(const TYearCalculation &year)
{
    if (const auto *results = std::get_if<TLawYearResults>(&year.Results))
        return ExplainLawYear(*results);
    return ExplainOwnFormulas(std::get<TTaxResults>(year.Results), year.Basis,
                              year.DecimalSeparator);
}

TReconciliation ReconcileYear(const TYearCalculation &year, const TWithheldAmounts &withheld)
{
    if (const auto *results = std::get_if<TLawYearResults>(&year.Results))
        return ReconcileLawYear(*results, withheld);
    return ReconcileOwnFormulas(std::get<TTaxResults>(year.Results), year.Amounts, year.Basis,
                                withheld);
}
