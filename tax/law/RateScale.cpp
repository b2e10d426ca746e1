// SPDX-License-Identifier: MIT

#include "tax/law/RateScale.h"

#include <algorithm>

qint64 TRateScale::TaxKopecks(qint64 base) const
{
    qint64 kopecks = 0;
    for (std::size_t i = 0; i < m_brackets.size(); ++i) {
        if (i > 0 && base <= m_brackets[i].Above)
            break;
        const qint64 top =
            i + 1 < m_brackets.size() ? std::min(base, m_brackets[i + 1].Above) : base;
        kopecks += (top - m_brackets[i].Above) * m_brackets[i].RatePercent;
    }
    return kopecks;
}

int TRateScale::BracketOf(qint64 base) const
{
    int bracket = 0;
    for (std::size_t i = 1; i < m_brackets.size() && base > m_brackets[i].Above; ++i)
        bracket = int(i);
    return bracket;
}

int TRateScale::RatePercent(int bracket) const
{
    return m_brackets.empty() ? 0 : m_brackets[std::size_t(bracket)].RatePercent;
}

qint64 TRateScale::SurplusKopecks(qint64 base, int from) const
{
    // A marginal scale is the sum of each rate's step over its threshold.
    qint64 surplus = 0;
    for (std::size_t i = std::size_t(from) + 1; i < m_brackets.size(); ++i) {
        if (base <= m_brackets[i].Above)
            break;
        surplus += (base - m_brackets[i].Above) *
                   (m_brackets[i].RatePercent - m_brackets[i - 1].RatePercent);
    }
    return surplus;
}
