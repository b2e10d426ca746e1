// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// The printed summary as a reader checks it: each line's literal, spelled as
// printed, followed straight by its field's text as it stands.
inline const QStringList SummaryLiterals{QStringLiteral("НДФЛ за Январь"),
                                         QStringLiteral("НДФЛ за Февраль"),
                                         QStringLiteral("НДФЛ за Март"),
                                         QStringLiteral("НДФЛ за Апрель"),
                                         QStringLiteral("НДФЛ за Май"),
                                         QStringLiteral("НДФЛ за Июнь"),
                                         QStringLiteral("НДФЛ за Июль"),
                                         QStringLiteral("НДФЛ за Авгутст"),
                                         QStringLiteral("НДФЛ за Сентябрь"),
                                         QStringLiteral("НДФЛ за Октябрь"),
                                         QStringLiteral("НДФЛ за Ноябрь"),
                                         QStringLiteral("НДФЛ за Декабрь"),
                                         QStringLiteral("НДФЛ за налоговый период")};

// The thirteen lines with text, from the thirteen fields.
inline QStringList expectedSummaryTextLines(const auto &fields)
{
    QStringList lines;
    for (const QString &field : fields)
        lines << SummaryLiterals[lines.size()] + field;
    return lines;
}

// All 26 lines: a month's line and an empty one for each month, one more
// empty line, the period's line.
inline QStringList expectedSummaryLines(const auto &fields)
{
    const QStringList textLines = expectedSummaryTextLines(fields);
    QStringList lines;
    for (qsizetype month = 0; month < 12; ++month)
        lines << textLines[month] << QString();
    lines << QString() << textLines[12];
    return lines;
}
