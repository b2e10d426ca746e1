// SPDX-License-Identifier: MIT

#include "tax/LawTexts.h"

#include "income/IncomeTable.h"
#include "tax/TaxPeriod.h"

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
