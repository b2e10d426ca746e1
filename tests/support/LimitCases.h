// SPDX-License-Identifier: MIT

#pragma once

// Cases at each limit where a decision of the calculation turns on one
// rouble: the month a deduction stops, the month a higher rate begins. The
// explanation and the payslip check must each say what the calculation's own
// record says, so a change to a decision in the calculation alone fails them.

#include "income/IncomeTable.h"
#include "tax/calc/YearCalculation.h"
#include "tax/common/DeductionBasis.h"
#include "tax/explain/Reconciliation.h"
#include "tax/law/LawRules.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/IncomeRuns.h"

#include <QString>
#include <QTest>

// The own formulas instead of the law of a year.
inline constexpr int OwnFormulasCase = 0;

struct TLimitCaseYear {
    TYearCalculation Year;
    std::array<qint64, 12> Withheld{}; // what the calculation withholds, whole roubles
};

inline TLimitCaseYear limitCaseYear(int year, const TIncomeRuns &runs, const TDeductionBasis &basis)
{
    TIncomeTable table;
    FillTable(table, IncomesOf(runs));
    std::optional<TLawYear> law;
    if (year != OwnFormulasCase)
        law = ResolveLawYear(BuiltInRules(), year);
    TLimitCaseYear result{CalculateYear(table, basis, law, QStringLiteral(".")), {}};
    const TYearCalculation &calculation = result.Year;
    for (std::size_t m = 0; m < 12; ++m) {
        if (const auto *lawResults = std::get_if<TLawYearResults>(&calculation.Results))
            result.Withheld[m] = lawResults->Months[m].Withholding / 100;
        else
            result.Withheld[m] =
                WholeRoublesOfTax(std::get<TTaxResults>(calculation.Results).MonthTax[m]);
    }
    return result;
}

// The month in which the calculation recorded the decision, 1-based; 0 for
// none.
inline int recordedMonth(const TYearCalculation &year, TLawParameter decision)
{
    for (int month = 1; month <= 12; ++month) {
        const std::size_t m = std::size_t(month - 1);
        if (const auto *law = std::get_if<TLawYearResults>(&year.Results)) {
            if (law->Months[m].Changed(decision))
                return month;
            continue;
        }
        const TTaxResults &own = std::get<TTaxResults>(year.Results);
        const auto &granted =
            decision == TLawParameter::ChildLimit ? own.ChildrenGranted : own.PersonalGranted;
        if (granted[m] == 0)
            return month;
    }
    return 0;
}

// The columns year, runs, basis, decision (a TLawParameter), month (1-based,
// the month it is decided in), sentence (the explanation's), withheldChange (a
// payslip that did not follow the decision that month, against the figure)
// and cause (how the payslip check's sentence begins), and a row a case.
inline void addLimitCases()
{
    using namespace Qt::StringLiterals;

    QTest::addColumn<int>("year");
    QTest::addColumn<TIncomeRuns>("runs");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<int>("decision"); // a TLawParameter
    QTest::addColumn<int>("month");    // the month it is decided in
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<qlonglong>("withheldChange"); // the payslip, that month, against the figure
    QTest::addColumn<QString>("cause");

    const int childLimit = int(TLawParameter::ChildLimit);
    const int personalLimit = int(TLawParameter::Personal400Limit);
    // The own formulas stop a deduction once the income from January reaches
    // its limit: 7 x 40 000 is 280 000 in July.
    QTest::newRow("own, children: 280 000 reached in July")
        << OwnFormulasCase << Salary(40000) << BasisOf(TChildrenCount::One) << childLimit << 7
        << u"Июль: доход с начала периода (280 000 руб.) не меньше 280 000 руб. — вычет на "
           "детей 1 000 руб. с этого месяца не предоставляется."_s
        << -130LL
        << u"Июль: удержано 5 070 руб., по формулам программы 5 200 руб., на 130 руб. меньше; "
           "это 13 % от 1 000 руб.: работодатель предоставил вычет на детей (1 000 руб. в "
           "месяц), хотя доход с начала периода (280 000 руб.) достиг 280 000 руб. в июле."_s;
    QTest::newRow("own, 400: 40 000 reached in February")
        << OwnFormulasCase << Salary(20000) << BasisOf(TChildrenCount::Zero) << personalLimit << 2
        << u"Февраль: доход с начала периода (40 000 руб.) не меньше 40 000 руб. — вычет 400 "
           "руб. с этого месяца не предоставляется."_s
        << -52LL
        << u"Февраль: удержано 2 548 руб., по формулам программы 2 600 руб., на 52 руб. меньше; "
           "это 13 % от 400 руб.: работодатель предоставил стандартный вычет на "
           "налогоплательщика (400 руб. в месяц), хотя доход с начала периода (40 000 руб.) "
           "достиг 40 000 руб. в феврале."_s;

    // The law keeps a deduction in the month the income reaches its limit
    // exactly and stops it in the month that goes over: 9 x 50 000 is 450 000
    // in September.
    const TLawYear law2025 = ResolveLawYear(BuiltInRules(), 2025);
    QTest::newRow("2025, children: 450 000 passed in October")
        << 2025 << Salary(50000) << BasisOf(TChildrenCount::One) << childLimit << 10
        << u"Октябрь: облагаемый доход с начала года (500 000 руб.) больше 450 000 руб. — "
           "вычеты на детей (1 400 руб. в месяц) с этого месяца до конца года не "
           "предоставляются (%1)."_s.arg(law2025.LawOf(TLawParameter::ChildLimit))
        << -182LL
        << u"Октябрь: удержано 6 318 руб., по расчету 6 500 руб., на 182 руб. меньше; это 13 % "
           "от 1 400 руб.: работодатель предоставил вычет на первого ребенка (1 400 руб. в "
           "месяц), хотя облагаемый доход с начала года (500 000 руб.) превысил 450 000 руб. "
           "в октябре"_s;
    const TLawYear law2010 = ResolveLawYear(BuiltInRules(), 2010);
    QTest::newRow("2010, 400: 40 000 passed in March")
        << 2010 << Salary(20000) << BasisOf(TChildrenCount::Zero) << personalLimit << 3
        << u"Март: облагаемый доход с начала года (60 000 руб.) больше 40 000 руб. — вычет 400 "
           "руб. с этого месяца не предоставляется (%1)."_s.arg(
               law2010.LawOf(TLawParameter::Personal400Limit))
        << -52LL
        << u"Март: удержано 2 548 руб., по расчету 2 600 руб., на 52 руб. меньше; это 13 % от "
           "400 руб.: работодатель предоставил стандартный вычет на налогоплательщика (400 "
           "руб. в месяц), хотя облагаемый доход с начала года (60 000 руб.) превысил 40 000 "
           "руб. в марте"_s;

    // A base of exactly 2 400 000 is taxed at 13 %; one month further it
    // reaches 15 %.
    QTest::newRow("2025, rate: 2 400 000 passed in September")
        << 2025 << Salary(300000) << BasisOf(TChildrenCount::Zero) << int(TLawParameter::RateScale)
        << 9
        << u"Сентябрь: налоговая база с начала года (2 700 000 руб.) больше 2 400 000 руб. — "
           "часть сверх этой суммы облагается по ставке 15 % (%1)."_s.arg(
               law2025.LawOf(TLawParameter::RateScale))
        << -6000LL
        << u"Сентябрь: удержано 39 000 руб., по расчету 45 000 руб., на 6 000 руб. меньше; это "
           "разница между ставкой 13 % и ставкой 15 % на часть налоговой базы с начала года (2 "
           "700 000 руб.) сверх 2 400 000 руб.: работодатель не применил в этом месяце ставку "
           "15 %"_s;
}
