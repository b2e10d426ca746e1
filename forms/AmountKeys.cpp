// SPDX-License-Identifier: MIT

#include "forms/AmountKeys.h"

#include <QApplication>
#include <QLabel>

QString RefusedKeyHint(const QString &refused)
{
    if (refused.contains(u',') || refused.contains(u'.'))
        return QStringLiteral("Копейки здесь не вводятся: сумма — целые рубли, только цифры.");
    return QStringLiteral("Сумма вводится в целых рублях, только цифрами.");
}

void SignalRefusedKey(QLabel &hint, const QString &refused)
{
    QApplication::beep();
    hint.setText(RefusedKeyHint(refused));
}
