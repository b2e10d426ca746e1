// SPDX-License-Identifier: MIT

#include "tax/law/RateScale.h"

#include "tax/common/Sentences.h"
#include "tax/law/RateScaleText.h"

#include <QStringList>

#include <algorithm>

namespace {

qint64 kopecksOf(qint64 roubles)
{
    return roubles * 100;
}

} // namespace

QString RateScaleText(const std::vector<TRateBracket> &scale)
{
    if (scale.empty())
        return QStringLiteral("ставок нет, налог не исчисляется");
    if (scale.size() == 1)
        return QStringLiteral("%1 % со всей налоговой базы").arg(scale.front().RatePercent);
    QStringList brackets;
    for (std::size_t i = 0; i < scale.size(); ++i) {
        const TRateBracket &bracket = scale[i];
        if (i == 0)
            brackets << QStringLiteral("%1 % с базы до %2")
                            .arg(bracket.RatePercent)
                            .arg(RubText(scale[i + 1].Above));
        else if (i + 1 < scale.size())
            brackets << QStringLiteral("%1 % с части свыше %2 до %3")
                            .arg(bracket.RatePercent)
                            .arg(RubText(bracket.Above), RubText(scale[i + 1].Above));
        else
            brackets << QStringLiteral("%1 % с части свыше %2")
                            .arg(bracket.RatePercent)
                            .arg(RubText(bracket.Above));
    }
    return brackets.join(QStringLiteral("; "));
}

qint64 TRateScale::TaxExact(qint64 baseKopecks) const
{
    qint64 exact = 0;
    for (std::size_t i = 0; i < m_brackets.size(); ++i) {
        const qint64 above = kopecksOf(m_brackets[i].Above);
        if (i > 0 && baseKopecks <= above)
            break;
        const qint64 top = i + 1 < m_brackets.size()
                               ? std::min(baseKopecks, kopecksOf(m_brackets[i + 1].Above))
                               : baseKopecks;
        exact += (top - above) * m_brackets[i].RatePercent;
    }
    return exact;
}

int TRateScale::BracketOf(qint64 baseKopecks) const
{
    int bracket = 0;
    for (std::size_t i = 1; i < m_brackets.size() && baseKopecks > kopecksOf(m_brackets[i].Above);
         ++i)
        bracket = int(i);
    return bracket;
}

int TRateScale::RatePercent(int bracket) const
{
    return m_brackets.empty() ? 0 : m_brackets[std::size_t(bracket)].RatePercent;
}

qint64 TRateScale::SurplusExact(qint64 baseKopecks, int from) const
{
    // A marginal scale is the sum of each rate's step over its threshold.
    qint64 surplus = 0;
    for (std::size_t i = std::size_t(from) + 1; i < m_brackets.size(); ++i) {
        const qint64 above = kopecksOf(m_brackets[i].Above);
        if (baseKopecks <= above)
            break;
        surplus +=
            (baseKopecks - above) * (m_brackets[i].RatePercent - m_brackets[i - 1].RatePercent);
    }
    return surplus;
}

std::vector<qint64> TRateScale::PartsOf(qint64 baseKopecks) const
{
    std::vector<qint64> parts(m_brackets.size(), 0);
    for (std::size_t i = 0; i < m_brackets.size(); ++i) {
        const qint64 above = i == 0 ? 0 : kopecksOf(m_brackets[i].Above);
        const qint64 top = i + 1 < m_brackets.size()
                               ? std::min(baseKopecks, kopecksOf(m_brackets[i + 1].Above))
                               : baseKopecks;
        parts[i] = std::max<qint64>(0, top - above);
    }
    return parts;
}

bool TRateScale::HasRate(int percent) const
{
    return std::any_of(m_brackets.begin(), m_brackets.end(),
                       [percent](const TRateBracket &b) { return b.RatePercent == percent; });
}
