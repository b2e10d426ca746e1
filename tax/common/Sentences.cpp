// SPDX-License-Identifier: MIT

#include "tax/common/Sentences.h"

#include "income/IncomeTable.h"

#include <array>

QString RoublesText(qint64 amount)
{
    // Grouped by a plain blank whatever the locale, so that a sentence reads
    // the same everywhere.
    const QString digits = QString::number(amount < 0 ? -amount : amount);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits[i];
    }
    return amount < 0 ? QStringLiteral("-") + grouped : grouped;
}

QString RubText(qint64 amount)
{
    return RoublesText(amount) + QStringLiteral(" руб.");
}

QString KopecksText(qint64 kopecks)
{
    const qint64 magnitude = kopecks < 0 ? -kopecks : kopecks;
    return QStringLiteral("%1%2,%3")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString(), RoublesText(magnitude / 100))
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString KopecksRubText(qint64 kopecks)
{
    if (kopecks % 100 == 0)
        return RubText(kopecks / 100);
    return KopecksText(kopecks) + QStringLiteral(" руб.");
}

QString ChildOrdinalText(int order)
{
    static constexpr std::array<const char16_t *, 10> Ordinals = {
        u"первого", u"второго",  u"третьего", u"четвертого", u"пятого",
        u"шестого", u"седьмого", u"восьмого", u"девятого",   u"десятого"};
    if (order >= 1 && order <= int(Ordinals.size()))
        return QString::fromUtf16(Ordinals[std::size_t(order - 1)]);
    return QStringLiteral("№ %1").arg(order);
}

QString AllowanceKindText(int index)
{
    return QStringLiteral("«%1»").arg(TIncomeTable::KindCaption(int(TIncomeKind::Gift) + index));
}

QString WithLaw(const QString &sentence, const QString &law)
{
    if (law.isEmpty())
        return sentence.endsWith(u'.') ? sentence : sentence + u'.';
    return QStringLiteral("%1 (%2).").arg(sentence, law);
}

QString JoinLaws(const QStringList &laws)
{
    QStringList unique;
    for (const QString &law : laws) {
        if (!law.isEmpty() && !unique.contains(law))
            unique << law;
    }
    return unique.join(QStringLiteral("; "));
}

QString InMonthText(int month)
{
    static constexpr std::array<const char16_t *, 12> prepositional = {
        u"январе", u"феврале", u"марте",    u"апреле",  u"мае",    u"июне",
        u"июле",   u"августе", u"сентябре", u"октябре", u"ноябре", u"декабре"};
    return QStringLiteral("в ") + QString::fromUtf16(prepositional[std::size_t(month - 1)]);
}

QString MonthGenitiveText(int month)
{
    static constexpr std::array<const char16_t *, 12> genitive = {
        u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
        u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
    return QString::fromUtf16(genitive[std::size_t(month - 1)]);
}
