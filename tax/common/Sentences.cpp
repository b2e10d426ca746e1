// SPDX-License-Identifier: MIT

#include "tax/common/Sentences.h"

#include "income/IncomeTable.h"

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
