// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

// What a limit is compared with, as a sentence names it.
enum class TLimitFigure {
    TaxableFromJanuary, // a law year's deduction limits: "облагаемый доход с начала года"
    IncomeFromPeriodStart, // the own formulas': "доход с начала периода"
    BaseFromJanuary, // a rate threshold: "налоговая база с начала года"
    AllEmployersIncome, // across employers: "доход со всех мест работы с начала года"
};

// A limit as a calculation recorded it: the figure of the month it was passed
// in, the limit, the month and the rule's law. Money in kopecks.
struct TLimitPassing {
    TLimitFigure Figure = TLimitFigure::TaxableFromJanuary;
    std::optional<qint64> Amount; // the figure; none where the record has none
    bool NameAmount = true;       // whether the sentence names it
    qint64 Limit = 0;
    int Month = 0; // 1-based; 0 where none was passed
    // The rule ends the right on reaching the limit (the own formulas), not
    // only above it.
    bool Reaching = false;
    QString Law;
};

enum class TLimitWording {
    Now, // what the figures are: "облагаемый доход с начала года (450 000 руб.) больше 450 000
         // руб."
    Within, // the rule's condition: "облагаемый доход с начала года не больше 450 000 руб."
    Passed, // the event: "… (452 000 руб.) превысил 450 000 руб. в марте"
    Back, // "доход с начала периода (30 000 руб.) снова меньше 40 000 руб."
};

// The one sentence maker of a limit: the figure's name, the figure where the
// record has it, the relation the figures have (never one they have not) and
// the limit; the month for Passed. The caller closes it with passing.Law.
QString LimitClause(const TLimitPassing &passing, TLimitWording wording);
