// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

// "450 000": roubles grouped by thousands, as sentences show them.
QString RoublesText(qint64 amount);

// "450 000 руб.", as sentences name a sum.
QString RubText(qint64 amount);

// "1 234 567,89": roubles grouped by thousands, the kopecks always, so that a
// column lines up and reads at a glance.
QString KopecksText(qint64 kopecks);

// A sum in kopecks as sentences name it: "47 781,58 руб.", or "450 000 руб."
// when it has no kopecks.
QString KopecksRubText(qint64 kopecks);

// "первого", "второго", … "десятого", then "№ 11": a child's order as
// "вычет на … ребенка" needs it.
QString ChildOrdinalText(int order);

// "в январе" … "в декабре", for a month 1 to 12.
QString InMonthText(int month);

// "января" … "декабря", for a month 1 to 12.
QString MonthGenitiveText(int month);

// "«Подарок»": the kind with a yearly allowance, 0 gift, 1 material aid,
// 2 medicine payment.
QString AllowanceKindText(int index);

// The sentence closed by its law reference in brackets, or by a plain full
// stop when it has none.
QString WithLaw(const QString &sentence, const QString &law);

// The non-empty references, each once, in order, joined by "; ".
QString JoinLaws(const QStringList &laws);
