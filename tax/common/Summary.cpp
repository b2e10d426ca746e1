// SPDX-License-Identifier: MIT

#include "tax/common/Summary.h"

namespace {

// The printed month names differ from the on-screen labels, August's spelling
// included.
constexpr std::array<const char16_t *, 12> MonthLiterals = {
    u"НДФЛ за Январь",   u"НДФЛ за Февраль", u"НДФЛ за Март",   u"НДФЛ за Апрель",
    u"НДФЛ за Май",      u"НДФЛ за Июнь",    u"НДФЛ за Июль",   u"НДФЛ за Авгутст",
    u"НДФЛ за Сентябрь", u"НДФЛ за Октябрь", u"НДФЛ за Ноябрь", u"НДФЛ за Декабрь",
};

} // namespace

QStringList BuildSummaryLines(const std::array<QString, 13> &fieldTexts)
{
    QStringList lines;
    lines.reserve(26);
    for (int month = 0; month < 12; ++month) {
        lines << QString::fromUtf16(MonthLiterals[month]) + fieldTexts[month];
        lines << QString();
    }
    lines << QString();
    lines << QStringLiteral("НДФЛ за налоговый период") + fieldTexts[12];
    return lines;
}
