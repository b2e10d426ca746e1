// SPDX-License-Identifier: MIT

// The payslip check: a year's computed withholding against the amounts
// withheld, the first month that parts and the cause found for it.

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/DeductionBasis.h"
#include "tax/explain/Reconciliation.h"
#include "tax/explain/YearDescription.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/HandRecords.h"
#include "tests/support/IncomeRuns.h"
#include "tests/support/LimitCases.h"

#include <QList>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// An empty line of a withheld file in a table of amounts.
constexpr qlonglong UnknownAmount = std::numeric_limits<qlonglong>::min();

// The own formulas instead of the law of a year.
constexpr int OwnFormulas = 0;

// A payslip's amount as a change of the computed one; Unknown leaves the
// month empty.
struct TWithheldChange {
    int Month;
    qlonglong Delta;
    bool Unknown = false;
};
using TWithheldChanges = QList<TWithheldChange>;

struct TChecked {
    TReconciliation Result;
    std::array<qint64, 12> Computed{};
};

TChecked check(int year, const TTableAmounts &incomes, const TDeductionBasis &basis,
               const TWithheldChanges &changes)
{
    TChecked checked;
    std::optional<TLawYear> law;
    std::optional<TLawYearResults> lawResults;
    std::optional<TTaxResults> ownResults;
    if (year == OwnFormulas) {
        TIncomeTable table;
        FillTable(table, incomes);
        ownResults = ComputeTaxResults(table, basis, u"."_s);
        for (std::size_t m = 0; m < 12; ++m)
            checked.Computed[m] = WholeRoublesOfTax(ownResults->MonthTax[m]);
    } else {
        law = ResolveLawYear(BuiltInRules(), year);
        lawResults = ComputeLawYear(incomes, basis, *law);
        for (std::size_t m = 0; m < 12; ++m)
            checked.Computed[m] = lawResults->Months[m].Withholding / 100;
    }

    TWithheldAmounts withheld;
    for (std::size_t m = 0; m < 12; ++m)
        withheld[m] = checked.Computed[m];
    for (const TWithheldChange &change : changes) {
        std::optional<qint64> &amount = withheld[std::size_t(change.Month - 1)];
        if (change.Unknown)
            amount.reset();
        else
            *amount += change.Delta;
    }
    checked.Result = ownResults ? ReconcileOwnFormulas(*ownResults, incomes, basis, withheld)
                                : ReconcileLawYear(*lawResults, withheld);
    return checked;
}

} // namespace

Q_DECLARE_METATYPE(TDeductionBasis)
Q_DECLARE_METATYPE(TWithheldChanges)
Q_DECLARE_METATYPE(TReconciliationCause)

class TestReconciliation final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // At each limit it says what the calculation recorded.
    void followsTheCalculation_data();
    void followsTheCalculation();
    void cause_data();
    void cause();
    void agreement_data();
    void agreement();
    void figures();
    void unknownMonthsSkipped();
    void withheldLines_data();
    void withheldLines();
    void badWithheldLine_data();
    void badWithheldLine();
    void wholeRoubles_data();
    void wholeRoubles();
    void causeKeys();
    void wholeYear();
    // A record by hand is worded as it stands, figures and laws alike.
    void wordsAHandRecord_data();
    void wordsAHandRecord();
};

void TestReconciliation::cause_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TTableAmounts>("incomes");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<TWithheldChanges>("changes");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<TReconciliationCause>("cause");
    // What the sentence must say: the month, the figures, the law.
    QTest::addColumn<QStringList>("phrases");

    using C = TReconciliationCause;
    const TDeductionBasis none;
    const TDeductionBasis oneChild = BasisOf(TChildrenCount::One);
    const TTableAmounts sample = SampleYearIncomes();
    const TLawYear law2025 = ResolveLawYear(BuiltInRules(), 2025);
    const TLawYear law2019 = ResolveLawYear(BuiltInRules(), 2019);

    // 2025: 1400 for one child to 450000 of taxable income from January.
    QTest::newRow("2025, the sample year, January without the child deduction")
        << 2025 << sample << oneChild << TWithheldChanges{{1, 23400 - 23218}} << 1 << C::Deduction
        << QStringList{u"Январь"_s,
                       u"23 400 руб."_s,
                       u"23 218 руб."_s,
                       u"182 руб."_s,
                       u"вычет на первого ребенка (1 400 руб. в месяц)"_s,
                       u"не предоставил"_s,
                       law2025.LawOf(TLawParameter::ChildFirst)};
    // 500000 from January in May passes the limit: May has no deduction.
    QTest::newRow("2025, the child deduction given in the month past the limit")
        << 2025 << IncomesOf(Salary(100000)) << oneChild << TWithheldChanges{{5, -182}, {6, 182}}
        << 5 << C::Deduction
        << QStringList{u"Май"_s, u"на 182 руб. меньше"_s, u"предоставил"_s,
                       u"(500 000 руб.) превысил 450 000 руб. в мае"_s,
                       law2025.LawOf(TLawParameter::ChildLimit)};
    QTest::newRow("2025, the child deduction stopped a month too early")
        << 2025 << IncomesOf(Salary(100000)) << oneChild << TWithheldChanges{{4, 182}} << 4
        << C::Deduction
        << QStringList{u"Апрель"_s, u"не предоставил"_s,
                       u"положенный в этом месяце: облагаемый доход с начала года (400 000 руб.) "
                       u"не больше 450 000 руб."_s};
    QTest::newRow("2025, two children, neither granted")
        << 2025 << IncomesOf(Salary(100000)) << BasisOf(TChildrenCount::Two)
        << TWithheldChanges{{1, (1400 + 2800) * 13 / 100}} << 1 << C::Deduction
        << QStringList{u"вычет на всех детей (4 200 руб. в месяц)"_s,
                       law2025.LawOf(TLawParameter::ChildSecond)};
    QTest::newRow("2025, one child, the other parent's refusal not doubled")
        << 2025 << IncomesOf(Salary(100000)) << BasisOf(TChildrenCount::One, false, true)
        << TWithheldChanges{{2, 182}} << 2 << C::Deduction
        << QStringList{u"удвоение вычетов на детей"_s,
                       law2025.LawOf(TLawParameter::ChildRefusalFactor)};
    // The gift of 10000 in March: 4000 of it exempt, 520 of tax.
    QTest::newRow("2025, the gift's 4000 not applied")
        << 2025 << IncomesOf(Salary(100000) + TIncomeRuns{{3, 3, 3, 10000}}) << none
        << TWithheldChanges{{3, 520}} << 3 << C::Allowance
        << QStringList{u"Март"_s, u"на 520 руб. больше"_s, u"13 % от 4 000 руб."_s, u"«Подарок»"_s,
                       law2025.LawOf(TLawParameter::AllowanceGift)};
    QTest::newRow("2025, the material aid's 4000 applied twice")
        << 2025 << IncomesOf(Salary(100000) + TIncomeRuns{{2, 2, 4, 5000}, {6, 6, 4, 3000}}) << none
        << TWithheldChanges{{6, -390}} << 6 << C::Allowance
        << QStringList{u"Июнь"_s, u"освободил от налога 3 000 руб."_s,
                       law2025.LawOf(TLawParameter::AllowanceMaterialAid)};
    // 300000 a month: 2700000 from January in September, 300000 above 2.4
    // million, 2 % more.
    QTest::newRow("2025, the 2.4 million threshold ignored in its month")
        << 2025 << IncomesOf(Salary(300000)) << none << TWithheldChanges{{9, -6000}} << 9 << C::Rate
        << QStringList{u"Сентябрь"_s, u"на 6 000 руб. меньше"_s,
                       u"между ставкой 13 % и ставкой 15 % на часть"_s,
                       u"(2 700 000 руб.) сверх 2 400 000 руб."_s,
                       law2025.LawOf(TLawParameter::RateScale)};
    // 6 million in January: 2 % on 3.6 million and 3 % more on 1 million.
    QTest::newRow("2025, 2.4 and 5 million passed in one month")
        << 2025 << IncomesOf(TIncomeRuns{{1, 1, 1, 6000000}}) << none
        << TWithheldChanges{{1, -(72000 + 30000)}} << 1 << C::Rate
        << QStringList{u"Январь"_s, u"на 102 000 руб. меньше"_s,
                       u"между ставкой 13 % и ставками 15 % и 18 % на части"_s,
                       u"сверх 2 400 000 руб. и 5 000 000 руб."_s};
    QTest::newRow("2025, a rouble that evens out")
        << 2025 << IncomesOf(Salary(10001)) << none << TWithheldChanges{{1, 1}, {2, -1}} << 1
        << C::Rounding
        << QStringList{u"Январь"_s, u"на 1 руб. больше"_s, u"в феврале"_s,
                       law2025.LawOf(TLawParameter::Rounding)};
    QTest::newRow("2025, a rouble that stays")
        << 2025 << IncomesOf(Salary(10001)) << none << TWithheldChanges{{1, 1}} << 1
        << C::Unexplained << QStringList{u"Январь"_s};
    QTest::newRow("2025, unexplained")
        << 2025 << IncomesOf(Salary(100000)) << oneChild << TWithheldChanges{{4, 1000}} << 4
        << C::Unexplained
        << QStringList{u"Апрель"_s, u"на 1 000 руб. больше"_s, u"не объясняют"_s,
                       law2025.LawOf(TLawParameter::RateScale)};
    // A difference that is a deduction and an allowance at once: the
    // deduction is tried first.
    QTest::newRow("2025, a deduction before an allowance")
        << 2025 << IncomesOf(Salary(100000) + TIncomeRuns{{1, 1, 3, 1400}}) << oneChild
        << TWithheldChanges{{1, 182}} << 1 << C::Deduction << QStringList{u"вычет"_s};

    // 2019, a flat 13 %: 1400 for a child to 350000.
    QTest::newRow("2019, the child deduction given in the month past the limit")
        << 2019 << IncomesOf(Salary(100000)) << oneChild << TWithheldChanges{{4, -182}} << 4
        << C::Deduction
        << QStringList{u"Апрель"_s, u"(400 000 руб.) превысил 350 000 руб. в апреле"_s,
                       law2019.LawOf(TLawParameter::ChildLimit)};
    QTest::newRow("2019, the gift's 4000 not applied")
        << 2019 << IncomesOf(Salary(100000) + TIncomeRuns{{3, 3, 3, 10000}}) << none
        << TWithheldChanges{{3, 520}} << 3 << C::Allowance
        << QStringList{u"Март"_s, u"13 % от 4 000 руб."_s,
                       law2019.LawOf(TLawParameter::AllowanceGift)};
    QTest::newRow("2019, no threshold to ignore")
        << 2019 << IncomesOf(Salary(300000)) << none << TWithheldChanges{{9, -6000}} << 9
        << C::Unexplained << QStringList{u"Сентябрь"_s, law2019.LawOf(TLawParameter::RateScale)};
    QTest::newRow("2019, a rouble that evens out three months later")
        << 2019 << IncomesOf(Salary(10001)) << none << TWithheldChanges{{2, -1}, {5, 1}} << 2
        << C::Rounding << QStringList{u"Февраль"_s, u"в мае"_s};
    QTest::newRow("2019, unexplained")
        << 2019 << IncomesOf(Salary(100000)) << oneChild << TWithheldChanges{{7, -100}} << 7
        << C::Unexplained << QStringList{u"Июль"_s, u"на 100 руб. меньше"_s};
    // 2021: 5 million passed in September at 600000 a month.
    QTest::newRow("2021, the 5 million threshold ignored")
        << 2021 << IncomesOf(Salary(600000)) << none << TWithheldChanges{{9, -8000}} << 9 << C::Rate
        << QStringList{u"ставкой 13 % и ставкой 15 %"_s, u"сверх 5 000 000 руб."_s};

    // The own formulas, their taxes rounded to whole roubles.
    QTest::newRow("own formulas, the sample year, January without the children's 1000")
        << OwnFormulas << sample << oneChild << TWithheldChanges{{1, 130}} << 1 << C::Deduction
        << QStringList{u"Январь"_s, u"по формулам программы 23 270 руб."_s,
                       u"вычет на детей (1 000 руб. в месяц)"_s,
                       u"доход с начала периода (180 000 руб.) меньше 280 000 руб."_s};
    QTest::newRow("own formulas, the 400 given past 40000")
        << OwnFormulas << IncomesOf(Salary(15000)) << none << TWithheldChanges{{3, -52}} << 3
        << C::Deduction << QStringList{u"(45 000 руб.) достиг 40 000 руб. в марте"_s};
    QTest::newRow("own formulas, a gift taxed in full")
        << OwnFormulas << IncomesOf(Salary(20000) + TIncomeRuns{{2, 2, 3, 3000}}) << none
        << TWithheldChanges{{2, 390}} << 2 << C::Allowance << QStringList{u"«Подарок»"_s};
    // 1170.13 rounds to 1170; an employer rounding from January gains a
    // rouble now and then.
    QTest::newRow("own formulas, a rouble that evens out")
        << OwnFormulas << IncomesOf(Salary(9401)) << none << TWithheldChanges{{3, 1}, {4, -1}} << 3
        << C::Rounding << QStringList{u"Март"_s, u"в апреле"_s, u"с копейками"_s};
    QTest::newRow("own formulas, no threshold")
        << OwnFormulas << IncomesOf(Salary(300000)) << none << TWithheldChanges{{9, -6000}} << 9
        << C::Unexplained << QStringList{u"Сентябрь"_s};
}

void TestReconciliation::cause()
{
    QFETCH(int, year);
    QFETCH(TTableAmounts, incomes);
    QFETCH(TDeductionBasis, basis);
    QFETCH(TWithheldChanges, changes);
    QFETCH(int, firstMonth);
    QFETCH(TReconciliationCause, cause);
    QFETCH(QStringList, phrases);

    const TReconciliation result = check(year, incomes, basis, changes).Result;
    QCOMPARE(result.FirstMonth, firstMonth);
    QCOMPARE(result.Cause, cause);
    for (const QString &phrase : phrases)
        QVERIFY2(result.Explanation.contains(phrase),
                 qPrintable(u"«%1» lacks «%2»"_s.arg(result.Explanation, phrase)));
    // One sentence: one full stop at the end, nothing after it.
    QVERIFY(result.Explanation.endsWith(u'.'));
    QVERIFY(!result.Explanation.contains(u'\n'));
}

void TestReconciliation::agreement_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TWithheldChanges>("changes");
    QTest::addColumn<QString>("explanation");

    QTest::newRow("2025, every month")
        << 2025 << TWithheldChanges{}
        << u"Удержанный налог совпадает с расчетом во всех месяцах."_s;
    QTest::newRow("own formulas, every month")
        << OwnFormulas << TWithheldChanges{}
        << u"Удержанный налог совпадает с расчетом во всех месяцах."_s;
    QTest::newRow("2025, ten months known")
        << 2025 << TWithheldChanges{{3, 0, true}, {12, 0, true}}
        << u"Удержанный налог совпадает с расчетом во всех месяцах, за которые он указан "
           u"(10 из 12)."_s;
    TWithheldChanges allUnknown;
    for (int month = 1; month <= 12; ++month)
        allUnknown << TWithheldChange{month, 0, true};
    QTest::newRow("nothing known")
        << 2025 << allUnknown << u"Удержанный налог не указан ни за один месяц."_s;
}

void TestReconciliation::agreement()
{
    QFETCH(int, year);
    QFETCH(TWithheldChanges, changes);
    QFETCH(QString, explanation);

    const TReconciliation result =
        check(year, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::One), changes).Result;
    QCOMPARE(result.FirstMonth, std::nullopt);
    QCOMPARE(result.Cause, std::nullopt);
    QCOMPARE(result.Explanation, explanation);
    for (const TReconciliationMonth &month : result.Months) {
        QCOMPARE(month.Difference.value_or(0), 0);
        QCOMPARE(month.DifferenceFromJanuary.value_or(0), 0);
    }
}

void TestReconciliation::figures()
{
    // 2025, 100000 a month, one child: 12818 a month to April, 13000 from May.
    const TChecked checked = check(2025, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::One),
                                   {{2, 100}, {3, -40}, {4, -60}, {5, 7}});
    const TReconciliation &result = checked.Result;
    const QList<qlonglong> differences = {0, 100, -40, -60, 7, 0, 0, 0, 0, 0, 0, 0};
    const QList<qlonglong> fromJanuary = {0, 100, 60, 0, 7, 7, 7, 7, 7, 7, 7, 7};
    for (std::size_t m = 0; m < 12; ++m) {
        const TReconciliationMonth &month = result.Months[m];
        QCOMPARE(month.Computed, checked.Computed[m]);
        QCOMPARE(month.Withheld, checked.Computed[m] + differences[qsizetype(m)]);
        QCOMPARE(month.Difference, differences[qsizetype(m)]);
        QCOMPARE(month.DifferenceFromJanuary, fromJanuary[qsizetype(m)]);
    }
    QCOMPARE(result.Months[0].Computed, 12818);
    QCOMPARE(result.Months[4].Computed, 13000);
    QCOMPARE(result.FirstMonth, 2);
    QCOMPARE(result.Cause, TReconciliationCause::Unexplained);
}

void TestReconciliation::unknownMonthsSkipped()
{
    // January and February unknown: March's difference is the first, and
    // the rouble comes back in May past an unknown April.
    const TReconciliation result =
        check(2025, IncomesOf(Salary(10001)), {},
              {{1, 0, true}, {2, 0, true}, {3, 1}, {4, 0, true}, {5, -1}})
            .Result;
    for (const int unknown : {1, 2, 4}) {
        const TReconciliationMonth &month = result.Months[std::size_t(unknown - 1)];
        QCOMPARE(month.Withheld, std::nullopt);
        QCOMPARE(month.Difference, std::nullopt);
        QCOMPARE(month.DifferenceFromJanuary, std::nullopt);
    }
    QCOMPARE(result.Months[2].DifferenceFromJanuary, 1);
    QCOMPARE(result.Months[4].DifferenceFromJanuary, 0);
    QCOMPARE(result.FirstMonth, 3);
    QCOMPARE(result.Cause, TReconciliationCause::Rounding);
    QVERIFY(result.Explanation.contains(u"в мае"_s));

    // A large difference in an unknown month is no difference at all.
    const TReconciliation skipped =
        check(2025, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::One), {{6, 0, true}}).Result;
    QCOMPARE(skipped.FirstMonth, std::nullopt);
}

void TestReconciliation::withheldLines_data()
{
    constexpr qlonglong U = UnknownAmount;
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<qlonglong>>("amounts");

    QTest::newRow("twelve amounts")
        << QStringList{u"23400"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s,
                       u"6"_s,     u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"0"_s}
        << QList<qlonglong>{23400, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    QTest::newRow("empty lines unknown") << QStringList{u""_s, u"100"_s, u""_s}
                                         << QList<qlonglong>{U, 100, U, U, U, U, U, U, U, U, U, U};
    QTest::newRow("lines after the twelfth ignored")
        << (QStringList(12, u"5"_s) << u"junk"_s) << QList<qlonglong>(12, 5);
    QTest::newRow("the cells' own forms")
        << QStringList{u"  12"_s, u"-7"_s, u"$10"_s}
        << QList<qlonglong>{12, -7, 16, U, U, U, U, U, U, U, U, U};
}

void TestReconciliation::withheldLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<qlonglong>, amounts);

    const TWithheldAmounts parsed = ParseWithheldLines(lines);
    for (std::size_t m = 0; m < 12; ++m) {
        const qlonglong expected = amounts[qsizetype(m)];
        QCOMPARE(parsed[m],
                 expected == UnknownAmount ? std::nullopt : std::optional<qint64>(expected));
    }
}

void TestReconciliation::badWithheldLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    QTest::newRow("a letter") << QStringList{u"1"_s, u"2"_s, u"12a"_s}
                              << u"строка 3: ''12a'' is not a valid integer value"_s;
    QTest::newRow("blanks alone") << QStringList{u"  "_s}
                                  << u"строка 1: ''  '' is not a valid integer value"_s;
    QTest::newRow("kopecks") << (QStringList(11, u""_s) << u"100,50"_s)
                             << u"строка 12: ''100,50'' is not a valid integer value"_s;
}

void TestReconciliation::badWithheldLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);

    try {
        ParseWithheldLines(lines);
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.Message(), message);
    }
}

void TestReconciliation::wholeRoubles_data()
{
    QTest::addColumn<qint32>("base");
    QTest::addColumn<qlonglong>("roubles");

    // The tax texts of the own formulas, 13 % of the base.
    QTest::newRow("1170,13") << 9001 << 1170LL;
    QTest::newRow("6,5 up") << 50 << 7LL;
    QTest::newRow("6,37 down") << 49 << 6LL;
    QTest::newRow("2,6") << 20 << 3LL;
    QTest::newRow("-3,9") << -30 << -4LL;
    QTest::newRow("-6,5 away from zero") << -50 << -7LL;
    QTest::newRow("-52") << -400 << -52LL;
    QTest::newRow("largest base") << std::numeric_limits<qint32>::max() << 279172874LL;
}

void TestReconciliation::wholeRoubles()
{
    QFETCH(qint32, base);
    QFETCH(qlonglong, roubles);
    QCOMPARE(WholeRoublesOfTax(ExtendedTaxOf(base)), roubles);
}

void TestReconciliation::causeKeys()
{
    QCOMPARE(ReconciliationCauseKey(TReconciliationCause::Rounding), "rounding");
    QCOMPARE(ReconciliationCauseKey(TReconciliationCause::Deduction), "deduction");
    QCOMPARE(ReconciliationCauseKey(TReconciliationCause::Allowance), "allowance");
    QCOMPARE(ReconciliationCauseKey(TReconciliationCause::Rate), "rate");
    QCOMPARE(ReconciliationCauseKey(TReconciliationCause::Unexplained), "unexplained");
}

void TestReconciliation::followsTheCalculation_data()
{
    addLimitCases();
}

void TestReconciliation::followsTheCalculation()
{
    QFETCH(int, year);
    QFETCH(TIncomeRuns, runs);
    QFETCH(TDeductionBasis, basis);
    QFETCH(int, decision);
    QFETCH(int, month);
    QFETCH(qlonglong, withheldChange);
    QFETCH(QString, cause);
    const TLimitCaseYear calculated = limitCaseYear(year, runs, basis);
    QCOMPARE(recordedMonth(calculated.Year, TLawParameter(decision)), month);
    TWithheldAmounts withheld;
    for (std::size_t m = 0; m < 12; ++m)
        withheld[m] = calculated.Withheld[m];
    *withheld[std::size_t(month - 1)] += withheldChange;
    const TReconciliation reconciliation = ReconcileYear(calculated.Year, withheld);
    QCOMPARE(reconciliation.FirstMonth, month);
    QCOMPARE(reconciliation.Cause, decision == int(TLawParameter::RateScale)
                                       ? TReconciliationCause::Rate
                                       : TReconciliationCause::Deduction);
    QVERIFY2(reconciliation.Explanation.startsWith(cause), qPrintable(reconciliation.Explanation));
}

void TestReconciliation::wholeYear()
{
    // 2025, 100 000 a month, two children (1400 and 2800 until 450 000, passed
    // in May). The payslips give the second child the old 1400 from January
    // to April, 182 roubles more a month, and keep 2800 of deductions in May
    // after the limit, 364 less: two causes, each named once, in the month it
    // begins; the year over-withheld by 364, which the employer returns.
    const TChecked checked = check(2025, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::Two),
                                   {{1, 182}, {2, 182}, {3, 182}, {4, 182}, {5, -364}});
    const TReconciliation &result = checked.Result;
    QCOMPARE(result.Causes.size(), std::size_t(2));
    QCOMPARE(result.Causes[0].Month, 1);
    QCOMPARE(result.Causes[0].Cause, TReconciliationCause::Deduction);
    QVERIFY2(result.Causes[0].Explanation.contains(u"не предоставил"_s),
             qPrintable(result.Causes[0].Explanation));
    QCOMPARE(result.Causes[1].Month, 5);
    QCOMPARE(result.Causes[1].Cause, TReconciliationCause::Deduction);
    QVERIFY2(result.Causes[1].Explanation.contains(u"хотя облагаемый доход с начала года (500 000 "
                                                   "руб.) превысил 450 000 руб. в мае"_s),
             qPrintable(result.Causes[1].Explanation));
    QCOMPARE(result.Explanation, result.Causes[0].Explanation);

    qint64 due = 0;
    for (const qint64 computed : checked.Computed)
        due += computed;
    const TReconciliationTotals &totals = result.Totals;
    QCOMPARE(totals.KnownMonths, 12);
    QCOMPARE(totals.Due, due);
    QCOMPARE(totals.Withheld, due + 364);
    QCOMPARE(totals.Difference, 364);
    QCOMPARE(totals.Settlement, TSettlement::Refund);
    QVERIFY(totals.Sentence.endsWith(u"на 364 руб. больше: излишне удержанный налог работодатель "
                                     "возвращает по письменному заявлению работника (НК РФ ст. "
                                     "231 п. 1)."_s));

    // Withheld less: the rest is withheld later or claimed by the tax office.
    const TChecked short_ =
        check(2025, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::Two), {{12, -1000}});
    QCOMPARE(short_.Result.Totals.Settlement, TSettlement::Claim);
    QVERIFY(short_.Result.Totals.Sentence.contains(u"не позднее 1 декабря следующего года"_s));
    // A part of the year, or the own formulas, settle nothing.
    const TChecked part = check(2025, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::Two),
                                {{12, 0, true}, {1, 182}});
    QCOMPARE(part.Result.Totals.KnownMonths, 11);
    QCOMPARE(part.Result.Totals.Settlement, TSettlement::None);
    QVERIFY(part.Result.Totals.Sentence.startsWith(u"За 11 из 12 месяцев"_s));
    const TChecked own =
        check(OwnFormulas, IncomesOf(Salary(100000)), BasisOf(TChildrenCount::Two), {{1, 260}});
    QCOMPARE(own.Result.Totals.Settlement, TSettlement::None);
    QCOMPARE(own.Result.Totals.Difference, 260);
}

void TestReconciliation::wordsAHandRecord_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<qint64>("withheld");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("not given while within the limit")
        << 1 << qint64(1182)
        << u"Январь: удержано 1 182 руб., по расчету 1 000 руб., на 182 руб. больше; это 13 % от "
           u"1 400 руб.: работодатель не предоставил вычет на первого ребенка (1 400 руб. в "
           u"месяц), положенный в этом месяце: облагаемый доход с начала года (100 000 руб.) не "
           u"больше 300 000 руб. (закон-проба о вычете; закон-проба о лимите)."_s;
    QTest::newRow("given past the limit")
        << 5 << qint64(818)
        << u"Май: удержано 818 руб., по расчету 1 000 руб., на 182 руб. меньше; это 13 % от "
           u"1 400 руб.: работодатель предоставил вычет на первого ребенка (1 400 руб. в месяц), "
           u"хотя облагаемый доход с начала года (310 000 руб.) превысил 300 000 руб. в апреле "
           u"(закон-проба о лимите; закон-проба о вычете)."_s;
}

void TestReconciliation::wordsAHandRecord()
{
    QFETCH(int, month);
    QFETCH(qint64, withheld);
    QFETCH(QString, sentence);
    TWithheldAmounts amounts;
    amounts.fill(1000);
    amounts[std::size_t(month - 1)] = withheld;
    const TReconciliation reconciliation =
        ReconcileLawYear(HandLawYear(4, 31'000'000, 1000), amounts);
    QCOMPARE(reconciliation.FirstMonth, std::optional<int>(month));
    QCOMPARE(reconciliation.Cause,
             std::optional<TReconciliationCause>(TReconciliationCause::Deduction));
    QCOMPARE(reconciliation.Explanation, sentence);
    QCOMPARE(reconciliation.Totals.Settlement,
             withheld > 1000 ? TSettlement::Refund : TSettlement::Claim);
}

QTEST_APPLESS_MAIN(TestReconciliation)
#include "tst_reconciliation.moc"
