// SPDX-License-Identifier: MIT

#include "tax/common/LimitSentence.h"

#include "tax/common/Sentences.h"

namespace {

QString figureWords(TLimitFigure figure)
{
    switch (figure) {
    case TLimitFigure::TaxableFromJanuary:
        break;
    case TLimitFigure::IncomeFromPeriodStart:
        return QStringLiteral("доход с начала периода");
    case TLimitFigure::BaseFromJanuary:
        return QStringLiteral("налоговая база с начала года");
    case TLimitFigure::AllEmployersIncome:
        return QStringLiteral("доход со всех мест работы с начала года");
    }
    return QStringLiteral("облагаемый доход с начала года");
}

// The relation the figure has to the limit, in the words of the rule: a rule
// that ends a right on reaching its limit says "не меньше" and "меньше", one
// that ends it above the limit "больше" and "не больше".
QString relation(const TLimitPassing &passing, bool within)
{
    const bool passed = passing.Amount ? (passing.Reaching ? *passing.Amount >= passing.Limit
                                                           : *passing.Amount > passing.Limit)
                                       : !within;
    if (passing.Reaching)
        return passed ? QStringLiteral("не меньше") : QStringLiteral("меньше");
    return passed ? QStringLiteral("больше") : QStringLiteral("не больше");
}

} // namespace

QString LimitClause(const TLimitPassing &passing, TLimitWording wording)
{
    QString text = figureWords(passing.Figure);
    if (passing.Amount && passing.NameAmount)
        text += QStringLiteral(" (%1)").arg(KopecksRubText(*passing.Amount));
    QString verb;
    switch (wording) {
    case TLimitWording::Now:
        verb = relation(passing, false);
        break;
    case TLimitWording::Within:
        verb = relation(passing, true);
        break;
    case TLimitWording::Passed:
        verb = passing.Reaching || (passing.Amount && *passing.Amount <= passing.Limit)
                   ? QStringLiteral("достиг")
                   : QStringLiteral("превысил");
        break;
    case TLimitWording::Back:
        verb = QStringLiteral("снова ") + relation(passing, false);
        break;
    }
    text += QStringLiteral(" %1 %2").arg(verb, KopecksRubText(passing.Limit));
    if (wording == TLimitWording::Passed && passing.Month >= 1 && passing.Month <= 12)
        text += u' ' + InMonthText(passing.Month);
    return text;
}
