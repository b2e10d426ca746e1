// SPDX-License-Identifier: MIT

// The employer's withholding by the law of a year: published worked examples
// for each period whose rules differ, and the boundaries of limits, brackets
// and rounding.

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/EmployersYear.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/TaxpayerYear.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/IncomeRuns.h"

#include <QList>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using TAmounts = QList<qlonglong>;

TLawYearResults computeYear(int year, const TIncomeRuns &runs, const TDeductionBasis &basis)
{
    return ComputeLawYear(IncomesOf(runs), basis, ResolveLawYear(BuiltInRules(), year));
}

// Roubles as the calculation keeps them, in kopecks.
constexpr qlonglong rub(qlonglong roubles)
{
    return roubles * 100;
}

TAmounts withholdings(const TLawYearResults &results)
{
    TAmounts amounts;
    for (const TLawMonth &month : results.Months)
        amounts << month.Withholding / 100;
    return amounts;
}

// The first deduction of a kind the year's grounds give.
std::size_t rightOf(const TLawYearResults &results, TDeductionKind kind)
{
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        if (results.Rights[r].Kind == kind)
            return r;
    }
    qFatal("no such deduction");
}

TAmounts repeated(qlonglong amount, int times)
{
    return TAmounts(times, amount);
}

} // namespace

// A year of the same income of one code in a run of months.
TTaxpayerYear yearOf(int year, const QList<TYearIncome> &runs)
{
    TTaxpayerYear taxpayer;
    taxpayer.Year = year;
    for (const TYearIncome &run : runs)
        taxpayer.Incomes.push_back(run);
    return taxpayer;
}

// The same amount of a code every month from `from` to `to`, in roubles.
QList<TYearIncome> monthly(int from, int to, const char *code, qlonglong roubles)
{
    QList<TYearIncome> incomes;
    for (int month = from; month <= to; ++month)
        incomes.append({month, QString::fromLatin1(code), roubles * 100, 0});
    return incomes;
}

TYearChild child(int order, bool disabled = false)
{
    TYearChild child;
    child.Order = order;
    child.Disabled = disabled;
    return child;
}

Q_DECLARE_METATYPE(TTaxpayerYear)
Q_DECLARE_METATYPE(TIncomeRuns)
Q_DECLARE_METATYPE(TDeductionBasis)

class TestLawYear final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withholding_data();
    void withholding();
    void yearTotals_data();
    void yearTotals();
    void deductionAmounts_data();
    void deductionAmounts();
    void incomeLimit_data();
    void incomeLimit();
    void exemptParts();
    void fallingBase();
    void changesRecorded();
    void taxpayerYears_data();
    void taxpayerYears();
    void largestCellsDoNotOverflow();
    void conversionFailure();
    // The year as a справка gives it, the law read and who returns an excess.
    void yearByRate();
    void overWithheldReturner_data();
    void overWithheldReturner();
    // The year across employers: the scale on the sum of their bases.
    void employersYear_data();
    void employersYear();
};

void TestLawYear::withholding_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TIncomeRuns>("incomes");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<TAmounts>("months");
    QTest::addColumn<qlonglong>("year_total");

    const TDeductionBasis none;
    // 2009-2011: the 400 while the income from January is at most 40000, and
    // 1000 for each of two children (answer on 9111.ru/questions/3715787):
    // 2288 in January and February, then 2340.
    for (const int year : {2009, 2010, 2011})
        QTest::addRow("%d, salary 20000, two children", year)
            << year << Salary(20000) << BasisOf(TChildrenCount::Two)
            << TAmounts{2288, 2288} + repeated(2340, 10) << 27976LL;
    // The 400's limit under the rules of 2009-2011, worked by hand: 7000 a
    // month, two children, the 400 until May (35000), not from June (42000).
    QTest::newRow("2010, salary 7000, two children")
        << 2010 << Salary(7000) << BasisOf(TChildrenCount::Two)
        << repeated(598, 5) + repeated(650, 7) << 7540LL;
    // КонсультантПлюс, practical guide to НДФЛ, 3.1.1.1: 17000 a month in
    // 2011, the 400 in January and February only.
    QTest::newRow("2011, salary 17000, no children")
        << 2011 << Salary(17000) << none << TAmounts{2158, 2158} + repeated(2210, 10) << 26416LL;
    // 2012-2015: 10000 - 1400 * 2 = 7200 a month on the other parent's
    // refusal (forumyuristov.ru).
    QTest::newRow("2012, salary 10000, one child, doubled")
        << 2012 << Salary(10000) << BasisOf(TChildrenCount::One, false, true) << repeated(936, 12)
        << 11232LL;
    // 2016-2024 (vnews.uz/?p=141064): 1400 + 1400 + 3000 + 12000 for the
    // disabled eldest, 4186 for seven months; July's income from January is
    // exactly 350000.
    QTest::newRow("2020, salary 50000, three children, the eldest disabled")
        << 2020 << Salary(50000) << BasisOf(TChildrenCount::Three, true)
        << repeated(4186, 7) + repeated(6500, 5) << 61802LL;
    // 2025 (the tax service's example via garant.ru/news/1865711): a single
    // parent of three, 2800 + 5600 + 12000 a month up to 450000.
    QTest::newRow("2025, salary 50000, three children, doubled")
        << 2025 << Salary(50000) << BasisOf(TChildrenCount::Three, false, true)
        << repeated(3848, 9) + repeated(6500, 3) << 54132LL;
    // 2025 (a tax office's example as retold by Клерк): 2800 in two months only, 311272
    // for the year. The source calls it two children's deduction, which is
    // 4200 by the 2025 amounts; 2800 is one child doubled.
    QTest::newRow("2025, salary 200000, one child, doubled")
        << 2025 << Salary(200000) << BasisOf(TChildrenCount::One, false, true)
        << TAmounts{25636, 25636} + repeated(26000, 10) << 311272LL;
    // The same office: 550000 a month gives 990000 for the year, through three
    // rates.
    QTest::newRow("2025, salary 550000")
        << 2025 << Salary(550000) << none
        << repeated(71500, 4) + TAmounts{78500} + repeated(82500, 4) + TAmounts{97500, 99000, 99000}
        << 990000LL;
    // 2021-2024 (Главная книга, «НДФЛ по ставке 15%»): 4300000 to October,
    // then November pays 91000 at 13 % and 37500 at 15 %.
    QTest::newRow("2021, 5 million crossed in November")
        << 2021 << TIncomeRuns{{1, 10, 1, 430000}, {11, 11, 1, 950000}, {12, 12, 1, 850000}} << none
        << repeated(55900, 10) + TAmounts{91000 + 37500, 127500} << 815000LL;
    // The base crosses a threshold inside one month: that month pays both
    // rates on its two parts.
    QTest::newRow("2022, salary 1200000, 5 million crossed in May")
        << 2022 << Salary(1200000) << none
        << repeated(156000, 4) + TAmounts{26000 + 150000} + repeated(180000, 7) << 2060000LL;
    QTest::newRow("2025, salary 1000000, 2.4 million in March, 5 million in May")
        << 2025 << Salary(1000000) << none
        << TAmounts{130000, 130000, 52000 + 90000, 150000, 150000} + repeated(180000, 7)
        << 1962000LL;
    // Gifts of 2000, 2500 and 1000: 500 is taxed in July and 1000 in
    // December (Главная книга, reproduced on consultant.ru).
    QTest::newRow("2019, gifts past 4000")
        << 2019 << TIncomeRuns{{3, 3, 3, 2000}, {7, 7, 3, 2500}, {12, 12, 3, 1000}} << none
        << repeated(0, 6) + TAmounts{65} + repeated(0, 4) + TAmounts{130} << 195LL;
    // 1300.13 a month: the rounded tax from January gains a rouble in April
    // and December only.
    QTest::newRow("2015, base 10001 a month")
        << 2015 << Salary(10001) << none
        << repeated(1300, 3) + TAmounts{1301} + repeated(1300, 7) + TAmounts{1301} << 15602LL;
    QTest::newRow("49 kopecks dropped")
        << 2015 << TIncomeRuns{{1, 1, 1, 73}} << none << TAmounts{9} + repeated(0, 11) << 9LL;
    QTest::newRow("50 kopecks make a rouble")
        << 2015 << TIncomeRuns{{1, 1, 1, 50}} << none << TAmounts{7} + repeated(0, 11) << 7LL;
    // Deductions of months without income wait for later income of the year.
    QTest::newRow("2025, no income until March, three children")
        << 2025 << TIncomeRuns{{3, 12, 1, 30000}} << BasisOf(TChildrenCount::Three)
        << TAmounts{0, 0, 0, 2496} + repeated(2574, 8) << 23088LL;
    QTest::newRow("a negative correction is set off")
        << 2015 << TIncomeRuns{{1, 1, 1, 100000}, {2, 2, 1, -50000}, {3, 3, 1, 100000}} << none
        << TAmounts{13000, 0, 6500} + repeated(0, 9) << 19500LL;
}

void TestLawYear::withholding()
{
    QFETCH(int, year);
    QFETCH(TIncomeRuns, incomes);
    QFETCH(TDeductionBasis, basis);
    QFETCH(TAmounts, months);
    QFETCH(qlonglong, year_total);

    const TLawYearResults results = computeYear(year, incomes, basis);
    QCOMPARE(results.Year, year);
    QCOMPARE(withholdings(results), months);
    QCOMPARE(results.YearWithholding, rub(year_total));
    QCOMPARE(results.YearTax, rub(year_total));
    QCOMPARE(results.OverWithheld, 0);
}

void TestLawYear::yearTotals_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<qint32>("monthlySalary");
    QTest::addColumn<qlonglong>("total");

    // The annual tax without deductions as published beside the 2025 reform
    // (Точка, «как изменится налог в 2025 году»).
    QTest::newRow("2024, 30000") << 2024 << 30000 << 46800LL;
    QTest::newRow("2024, 300000") << 2024 << 300000 << 468000LL;
    QTest::newRow("2024, 500000") << 2024 << 500000 << 800000LL;
    QTest::newRow("2025, 30000") << 2025 << 30000 << 46800LL;
    QTest::newRow("2025, 250000") << 2025 << 250000 << 402000LL;
    QTest::newRow("2025, 300000") << 2025 << 300000 << 492000LL;
    QTest::newRow("2025, 500000") << 2025 << 500000 << 882000LL;
}

void TestLawYear::yearTotals()
{
    QFETCH(int, year);
    QFETCH(qint32, monthlySalary);
    QFETCH(qlonglong, total);

    const TLawYearResults results = computeYear(year, Salary(monthlySalary), TDeductionBasis{});
    QCOMPARE(results.YearWithholding, rub(total));
    QCOMPARE(results.YearTax, rub(total));
}

void TestLawYear::deductionAmounts_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TDeductionBasis>("basis");
    // 400, 500, 3000, first, second, third child
    QTest::addColumn<TAmounts>("amounts");

    QTest::newRow("2010, nothing chosen")
        << 2010 << TDeductionBasis{} << TAmounts{400, 0, 0, 0, 0, 0};
    QTest::newRow("2010, veteran: 500 instead of 400")
        << 2010 << BasisOf(TChildrenCount::None, false, false, true)
        << TAmounts{0, 500, 0, 0, 0, 0};
    QTest::newRow("2010, both statuses: only the 3000")
        << 2010 << BasisOf(TChildrenCount::None, false, false, true, true)
        << TAmounts{0, 0, 3000, 0, 0, 0};
    QTest::newRow("2010, disabled child doubled, then refusal")
        << 2010 << BasisOf(TChildrenCount::Two, true, true) << TAmounts{400, 0, 0, 4000, 2000, 0};
    QTest::newRow("2011, three children")
        << 2011 << BasisOf(TChildrenCount::Three) << TAmounts{400, 0, 0, 1000, 1000, 3000};
    // Минфин 14.03.2013 № 03-04-05/8-214: not 1400 + 1400 + 3000.
    QTest::newRow("2013, two children, one disabled: 4400, not 5800")
        << 2013 << BasisOf(TChildrenCount::Two, true) << TAmounts{0, 0, 0, 3000, 1400, 0};
    QTest::newRow("2013, disabled child instead of its amount")
        << 2013 << BasisOf(TChildrenCount::Three, true) << TAmounts{0, 0, 0, 3000, 1400, 3000};
    QTest::newRow("2013, no grounds, no 400")
        << 2013 << TDeductionBasis{} << TAmounts{0, 0, 0, 0, 0, 0};
    QTest::newRow("2020, disabled child added, veteran")
        << 2020 << BasisOf(TChildrenCount::Three, true, false, true)
        << TAmounts{0, 500, 0, 13400, 1400, 3000};
    QTest::newRow("2025, refusal doubles the disabled child's amount too")
        << 2025 << BasisOf(TChildrenCount::Two, true, true) << TAmounts{0, 0, 0, 26800, 5600, 0};
    QTest::newRow("2025, flags without children give nothing")
        << 2025 << BasisOf(TChildrenCount::Zero, true, true) << TAmounts{0, 0, 0, 0, 0, 0};
}

void TestLawYear::deductionAmounts()
{
    QFETCH(int, year);
    QFETCH(TDeductionBasis, basis);
    QFETCH(TAmounts, amounts);

    const std::vector<TDeductionRight> rights =
        DeductionRights(TaxpayerYearOf(year, {}, basis), ResolveLawYear(BuiltInRules(), year));
    TAmounts given(6, 0);
    int child = 3;
    for (const TDeductionRight &right : rights)
        given[right.Kind == TDeductionKind::Child ? child++ : int(right.Kind)] = right.Amount / 100;
    QCOMPARE(given, amounts);
}

void TestLawYear::incomeLimit_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TIncomeRuns>("incomes");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lastMonthGranted");

    const int child = int(TDeductionKind::Child);
    const int personal = int(TDeductionKind::Personal400);
    QTest::newRow("2025, exactly 450000 in October: still granted")
        << 2025 << Salary(45000) << BasisOf(TChildrenCount::One) << child << 10;
    QTest::newRow("2025, 450001 in October: not in October")
        << 2025 << TIncomeRuns{{1, 12, 1, 45000}, {10, 10, 1, 45001}}
        << BasisOf(TChildrenCount::One) << child << 9;
    QTest::newRow("2010, exactly 40000 in April: the 400 still granted")
        << 2010 << Salary(10000) << TDeductionBasis{} << personal << 4;
    QTest::newRow("2010, 40001 in April: not in April")
        << 2010 << TIncomeRuns{{1, 12, 1, 10000}, {4, 4, 1, 10001}} << TDeductionBasis{} << personal
        << 3;
    // The limit counts taxable income: the exempt 4000 of a gift is left out.
    QTest::newRow("2025, a gift of 4000 does not count")
        << 2025 << TIncomeRuns{{1, 12, 1, 45000}, {1, 1, 3, 4000}} << BasisOf(TChildrenCount::One)
        << child << 10;
    // Once passed, the limit holds for the rest of the year even if a
    // correction brings the income from January back under it.
    QTest::newRow("2025, a correction after the limit")
        << 2025 << TIncomeRuns{{1, 1, 1, 450001}, {2, 2, 1, -100000}}
        << BasisOf(TChildrenCount::One) << child << 0;
}

void TestLawYear::incomeLimit()
{
    QFETCH(int, year);
    QFETCH(TIncomeRuns, incomes);
    QFETCH(TDeductionBasis, basis);
    QFETCH(int, kind);
    QFETCH(int, lastMonthGranted);

    const TLawYearResults results = computeYear(year, incomes, basis);
    const TLawParameter limit = kind == int(TDeductionKind::Personal400)
                                    ? TLawParameter::Personal400Limit
                                    : TLawParameter::ChildLimit;
    const std::size_t right = rightOf(results, TDeductionKind(kind));
    for (int month = 1; month <= 12; ++month) {
        const TLawMonth &figures = results.Months[std::size_t(month - 1)];
        const bool granted = month <= lastMonthGranted;
        QVERIFY2((figures.Granted[right] > 0) == granted, qPrintable(QString::number(month)));
        QCOMPARE(figures.State[right] != TRightState::Granted, !granted);
        QCOMPARE(figures.Changed(limit), month == lastMonthGranted + 1);
    }
}

void TestLawYear::exemptParts()
{
    // 2025, no grounds. January: a gift of 3000, medicine 5000, a voucher and
    // aid on a death; March: a gift of 2000 (1000 of it taxed); June: the
    // gift returned in part (-1500), which gives 500 of exemption back.
    const TLawYearResults results = computeYear(2025,
                                                {{1, 1, 3, 3000},
                                                 {1, 1, 5, 5000},
                                                 {1, 1, 6, 90000},
                                                 {1, 1, 7, 20000},
                                                 {3, 3, 3, 2000},
                                                 {6, 6, 3, -1500}},
                                                TDeductionBasis{});
    const TLawMonth &january = results.Months[0];
    QCOMPARE(january.Income, rub(118000));
    QCOMPARE(january.Exempt, (std::array<qint64, ExemptKindCount>{rub(3000), 0, rub(4000),
                                                                  rub(90000), rub(20000), 0}));
    QCOMPARE(january.TaxableIncome, rub(1000));
    QCOMPARE(january.Withholding, rub(130));
    QCOMPARE(results.Months[2].Exempt[std::size_t(TExemptKind::Gift)], rub(1000));
    QCOMPARE(results.Months[2].TaxableFromJanuary, rub(2000));
    QCOMPARE(results.Months[5].Exempt[std::size_t(TExemptKind::Gift)], rub(-500));
    QCOMPARE(results.Months[5].TaxableIncome, rub(-1000));
    QCOMPARE(results.Months[5].TaxableFromJanuary, rub(1000));
}

void TestLawYear::fallingBase()
{
    // The year ends below what was withheld: nothing is withheld after the
    // fall, and the difference is over-withheld.
    const TLawYearResults results =
        computeYear(2015, {{1, 1, 1, 100000}, {12, 12, 1, -50000}}, TDeductionBasis{});
    QCOMPARE(withholdings(results), TAmounts{13000} + repeated(0, 11));
    QCOMPARE(results.Months[11].BaseFromJanuary, rub(50000));
    QCOMPARE(results.Months[11].TaxFromJanuary, rub(6500));
    QCOMPARE(results.Months[11].SetOffPending, rub(6500));
    QCOMPARE(results.YearTax, rub(6500));
    QCOMPARE(results.YearWithholding, rub(13000));
    QCOMPARE(results.OverWithheld, rub(6500));

    // A year of corrections only pays nothing: no deduction is granted.
    TTaxpayerYear corrections = yearOf(2024, {{3, u"2000"_s, -500000, 0}});
    corrections.Children = {child(1)};
    const TLawYearResults onlyCorrections =
        ComputeLawYear(corrections, ResolveLawYear(BuiltInRules(), 2024));
    QCOMPARE(GrantedInYear(onlyCorrections, true), 0);
    QCOMPARE(onlyCorrections.YearTax, 0);

    // Deductions above all income: the base stays at zero, never below.
    const TLawYearResults small =
        computeYear(2025, {{1, 12, 1, 1000}}, BasisOf(TChildrenCount::Three));
    for (const TLawMonth &month : small.Months) {
        QCOMPARE(month.BaseFromJanuary, 0);
        QCOMPARE(month.Withholding, 0);
    }
}

void TestLawYear::changesRecorded()
{
    // 2025, 1000000 a month, a gift of 5000 in February: the gift's allowance
    // is used up in February, the 15 % reached in March, the 18 % in May.
    const TLawYearResults results =
        computeYear(2025, {{1, 12, 1, 1000000}, {2, 2, 3, 5000}}, TDeductionBasis{});
    QList<int> rates;
    for (int m = 0; m < 12; ++m) {
        const TLawMonth &month = results.Months[std::size_t(m)];
        rates << month.HighestRatePercent;
        QCOMPARE(month.Changed(TLawParameter::AllowanceGift), m == 1);
        QCOMPARE(month.Changed(TLawParameter::RateScale), m == 2 || m == 4);
        QCOMPARE(month.Changed(TLawParameter::AllowanceMaterialAid), false);
    }
    QCOMPARE(rates, (QList<int>{13, 13, 15, 15, 18, 18, 18, 18, 18, 18, 18, 18}));
    // The deduction by kind: the 3000 of a status, not the 400, in 2010.
    const TLawYearResults status =
        computeYear(2010, Salary(10000), BasisOf(TChildrenCount::One, false, false, false, true));
    QCOMPARE(status.Rights.size(), std::size_t(2));
    QCOMPARE(status.Months[11].Granted[rightOf(status, TDeductionKind::Chernobyl3000)], rub(3000));
    QCOMPARE(status.Months[11].Granted[rightOf(status, TDeductionKind::Child)], rub(1000));

    // Hired in July 2024 with 30 000 a month all year: January to June are
    // computed as this employer's payments and recorded as before the hiring.
    TTaxpayerYear before = yearOf(2024, monthly(1, 12, "2000", 30000));
    before.FirstMonth = 7;
    const TLawYearResults beforeHiring =
        ComputeLawYear(before, ResolveLawYear(BuiltInRules(), 2024));
    QCOMPARE(beforeHiring.IncomeBeforeFirstMonth, rub(180000));
    QCOMPARE(beforeHiring.Months[0].Withholding, rub(3900));
    QCOMPARE(status.IncomeBeforeFirstMonth, 0);
}

void TestLawYear::taxpayerYears_data()
{
    QTest::addColumn<TTaxpayerYear>("year");
    QTest::addColumn<TAmounts>("months"); // withholdings, roubles
    QTest::addColumn<qlonglong>("yearTax");
    QTest::addColumn<qlonglong>("overWithheld");

    // Four children in 2025: 1400 + 2800 + 6000 + 6000 = 16 200 a month, 2 106
    // of tax less (И. Балынин for RT, 360.ru/news/obschestvo/
    // ekonomist-balynin-rasskazal-o-pravilah-poluchenija-nalogovogo-vycheta-na-detej/,
    // 22.12.2025). 37 500 a month keeps the income under 450 000 all year.
    TTaxpayerYear four = yearOf(2025, monthly(1, 12, "2000", 37500));
    four.Children = {child(1), child(2), child(3), child(4)};
    QTest::newRow("2025, four children") << four << repeated(2769, 12) << 33228LL << 0LL;

    // A disabled second child in 2014: its 3000 instead of its 1400, so 1400
    // + 3000, not 1400 + 1400 + 3000 (Минфин 14.03.2013 № 03-04-05/8-214,
    // audit-it.ru/news/personnel/566354.html); tax worked by hand.
    TTaxpayerYear disabled2014 = yearOf(2014, monthly(1, 12, "2000", 20000));
    disabled2014.Children = {child(1), child(2, true)};
    QTest::newRow("2014, the second of two children disabled")
        << disabled2014 << repeated(2028, 12) << 24336LL << 0LL;
    // A disabled third child in 2013: 1400 + 1400 + 3000 = 5800, not the 7400
    // of the first child taken as the disabled one.
    TTaxpayerYear disabledThird = yearOf(2013, monthly(1, 12, "2000", 20000));
    disabledThird.Children = {child(1), child(2), child(3, true)};
    QTest::newRow("2013, the third child disabled")
        << disabledThird << repeated(1846, 12) << 22152LL << 0LL;
    // A disabled second of three children in 2020: 1400 + (1400 + 12 000) +
    // 3000 = 17 800 (bk.kv34.ru, «если у сотрудника трое детей, второй из них
    // инвалид»); on 50 000 a month the base is 32 200 and the tax 4 186 until
    // 350 000 in July, as in vnews.uz/?p=141064.
    TTaxpayerYear disabled2020 = yearOf(2020, monthly(1, 12, "2000", 50000));
    disabled2020.Children = {child(1), child(2, true), child(3)};
    QTest::newRow("2020, the second of three children disabled")
        << disabled2020 << repeated(4186, 7) + repeated(6500, 5) << 61802LL << 0LL;

    // A guardian's disabled first child: 1400 + 6000 in 2016-2024, where a
    // parent has 12 000 (nalogkodeks.ru/nalogovyjj-vychet-na-rebenka-invalida:
    // «опекун, попечитель, приемный родитель … 6000 рублей, а родитель …
    // 12000 рублей»); from 2025 a guardian's is 12 000 too (ФНС in
    // respectrb.ru/print/69333). On 25 000 and 30 000 a month the income stays
    // under the limit; the tax worked by hand.
    TTaxpayerYear guardian2020 = yearOf(2020, monthly(1, 12, "2000", 25000));
    guardian2020.Children = {{1, true, TChildCarer::Guardian, false, 1, 12}};
    QTest::newRow("2020, a guardian's disabled child")
        << guardian2020 << repeated(2288, 12) << 27456LL << 0LL;
    TTaxpayerYear guardian2025 = yearOf(2025, monthly(1, 12, "2000", 30000));
    guardian2025.Children = guardian2020.Children;
    QTest::newRow("2025, a guardian's disabled child")
        << guardian2025 << repeated(2158, 12) << 25896LL << 0LL;

    // Aid of 80 000 at a child's birth (code 2762): 50 000 of it exempt to
    // 2025, 1 000 000 from 2026 (227-ФЗ; klerk.ru/buh/news/673510: «в пределах
    // нового лимита – 1 млн рублей на каждого ребенка … До 2026 года эта сумма
    // составляла лишь 50 тысяч»). 30 000 x 13 % = 3900 in 2025, nothing in 2026.
    const TTaxpayerYear birth2025 = yearOf(2025, {{3, u"2762"_s, 8000000, 0}});
    QTest::newRow("2025, aid at a birth above 50 000")
        << birth2025 << repeated(0, 2) + TAmounts{3900} + repeated(0, 9) << 3900LL << 0LL;
    TTaxpayerYear birth2026 = birth2025;
    birth2026.Year = 2026;
    QTest::newRow("2026, the same aid under 1 000 000")
        << birth2026 << repeated(0, 12) << 0LL << 0LL;

    // Hired in October 2011 after 90 000 elsewhere: the 400 is not granted,
    // the income from January being past 40 000 (buh.ru/articles/faq/918);
    // the child's 1000 is, under 280 000. Worked by hand.
    TTaxpayerYear hired2011 = yearOf(2011, monthly(10, 12, "2000", 20000));
    hired2011.FirstMonth = 10;
    hired2011.PreviousIncome = 9000000;
    hired2011.Children = {child(1)};
    QTest::newRow("2011, hired in October after 90 000")
        << hired2011 << repeated(0, 9) + repeated(2470, 3) << 7410LL << 0LL;
    // Hired in July 2025 after 400 000 elsewhere: July's 430 000 keeps the
    // child's 1400, August's 460 000 ends it (art. 218 p. 3). Worked by hand.
    TTaxpayerYear hired2025 = yearOf(2025, monthly(7, 12, "2000", 30000));
    hired2025.FirstMonth = 7;
    hired2025.PreviousIncome = 40000000;
    hired2025.Children = {child(1)};
    QTest::newRow("2025, hired in July, the limit passed in August")
        << hired2025 << repeated(0, 6) + TAmounts{3718} + repeated(3900, 5) << 23218LL << 0LL;

    // Payments that stop: 30 000 in January to March 2024, one child. No
    // deduction after March (Минфин 06.05.2013 № 03-04-06/15669, 12.11.2024
    // № 03-04-05/111707): 85 800 x 13 % = 11 154, nothing over-withheld.
    TTaxpayerYear stopped = yearOf(2024, monthly(1, 3, "2000", 30000));
    stopped.Children = {child(1)};
    QTest::newRow("2024, payments stop after March")
        << stopped << repeated(3718, 3) + repeated(0, 9) << 11154LL << 0LL;
    // The same with -1 000 in December: a correction pays nothing, so the
    // deductions of April to December do not come back (Минфин 04.09.2017
    // № 03-04-06/56583 gives them back with income received). Worked by
    // hand: (89 000 - 3 x 1 400) x 13 % = 11 024; 11 154 - 11 024 = 130
    // over-withheld.
    TTaxpayerYear correctedLater = stopped;
    correctedLater.Incomes.push_back({12, u"2000"_s, -100000, 0});
    QTest::newRow("2024, a correction alone in December")
        << correctedLater << repeated(3718, 3) + repeated(0, 9) << 11024LL << 130LL;

    // Salary and compensation for unused leave in October, hired that month,
    // one child: (10 000 + 9 523.92 - 1 400) x 13 % = 2 356.11, 2 356
    // (nds.monster forum, id 160958; the arithmetic checked by hand).
    TTaxpayerYear leave = yearOf(2016, {{10, u"2000"_s, 1000000, 0}, {10, u"2013"_s, 952392, 0}});
    leave.FirstMonth = 10;
    leave.Children = {child(1)};
    QTest::newRow("2016, compensation for leave with kopecks")
        << leave << repeated(0, 9) + TAmounts{2356, 0, 0} << 2356LL << 0LL;
    // Vacation pay and sick pay are taxed like salary (art. 217 p. 1 leaves
    // sick pay taxed): 47 781.58 of vacation pay and 12 345.67 of sick pay in
    // June 2025 beside 60 000 of salary. Worked by hand: 120 127.25 x 13 % =
    // 15 616.54, 15 617.
    TTaxpayerYear vacation = yearOf(
        2025, {{6, u"2000"_s, 6000000, 0}, {6, u"2012"_s, 4778158, 0}, {6, u"2300"_s, 1234567, 0}});
    QTest::newRow("2025, vacation and sick pay")
        << vacation << repeated(0, 5) + TAmounts{15617} + repeated(0, 6) << 15617LL << 0LL;

    // A non-resident all year: 30 % of each payment, no deduction
    // (narodirossii.ru/?p=15433, a salary of 20 000; the figure worked by
    // hand).
    TTaxpayerYear nonResident = yearOf(2024, monthly(1, 12, "2000", 20000));
    nonResident.ResidentFromMonth = NonResidentAllYear;
    nonResident.Children = {child(1)};
    QTest::newRow("2024, a non-resident") << nonResident << repeated(6000, 12) << 72000LL << 0LL;
    // A correction takes its 30 % back as a resident's takes its 13 %: 10 000
    // gives 3 000, -3 000 gives -900, so 2 100 for the year and 900
    // over-withheld (art. 224 p. 3; worked by hand).
    TTaxpayerYear nonResidentCorrected =
        yearOf(2024, {{1, u"2000"_s, 1000000, 0}, {2, u"2000"_s, -300000, 0}});
    nonResidentCorrected.ResidentFromMonth = NonResidentAllYear;
    QTest::newRow("2024, a non-resident's correction")
        << nonResidentCorrected << TAmounts{3000} + repeated(0, 11) << 2100LL << 900LL;
    // Each payment's tax on its own (art. 226 p. 3, «отдельно по каждой сумме
    // дохода»): 1,70 x 30 % = 0,51, a rouble for each of two payments, where
    // 3,40 at once would give 1,02, one rouble.
    TTaxpayerYear nonResidentSmall = yearOf(2024, {{1, u"2000"_s, 170, 0}, {1, u"2000"_s, 170, 0}});
    nonResidentSmall.ResidentFromMonth = NonResidentAllYear;
    QTest::newRow("2024, a non-resident's two payments of 1,70")
        << nonResidentSmall << TAmounts{2} + repeated(0, 11) << 2LL << 0LL;
    // A gift of 3 000 and then one of 2 000: the second's first 1 000 is
    // still within the 4 000 (art. 217 p. 28), so 1 000 x 30 % = 300.
    TTaxpayerYear nonResidentGifts =
        yearOf(2024, {{1, u"2720"_s, 300000, 0}, {1, u"2720"_s, 200000, 0}});
    nonResidentGifts.ResidentFromMonth = NonResidentAllYear;
    QTest::newRow("2024, a non-resident's gifts past 4 000")
        << nonResidentGifts << TAmounts{300} + repeated(0, 11) << 300LL << 0LL;
    // The status of a resident final in June 2024: 30 % until May, then the
    // year again from January at 13 % with the child's deduction, the excess
    // set off against the later months (Минфин 27.02.2018 № 03-04-06/12086;
    // ФНС 13.08.2021 № СД-4-11/11455@). Worked by hand: 150 000 withheld by
    // May; the child's 1400 for January to March only, April passing 350 000;
    // (1 200 000 - 4 200) x 13 % = 155 454 by December, so December withholds
    // 5 454.
    TTaxpayerYear reached = yearOf(2024, monthly(1, 12, "2000", 100000));
    reached.ResidentFromMonth = 6;
    reached.Children = {child(1)};
    QTest::newRow("2024, resident from June")
        << reached << repeated(30000, 5) + repeated(0, 6) + TAmounts{5454} << 155454LL << 0LL;
    // Resident from December with too little left to set off: the excess is
    // returned by the tax office.
    TTaxpayerYear late = yearOf(2024, monthly(1, 12, "2000", 100000));
    late.ResidentFromMonth = 12;
    QTest::newRow("2024, resident from December")
        << late << repeated(30000, 11) + TAmounts{0} << 156000LL << 174000LL;

    // District coefficients and northern allowances in 2025, a base of their
    // own (art. 210 p. 6.2, art. 224 p. 1.2); the child's limit counts the
    // main base only (Минфин 29.04.2025 № 03-04-05/43684), so 100 000 of
    // salary a month keeps the 1400 to April whatever the 60 000 of
    // coefficients. Worked by hand.
    TTaxpayerYear northern =
        yearOf(2025, monthly(1, 12, "2000", 100000) + monthly(1, 12, "2006", 60000));
    northern.Children = {child(1)};
    QTest::newRow("2025, the northern base")
        << northern << repeated(20618, 4) + repeated(20800, 8) << 248872LL << 0LL;
    // Deductions above the main base go to the northern one: 1000 of salary
    // and 50 000 of coefficients, a child's 1400.
    TTaxpayerYear leftover = yearOf(2025, {{1, u"2000"_s, 100000, 0}, {1, u"2006"_s, 5000000, 0}});
    leftover.Children = {child(1)};
    QTest::newRow("2025, deductions left over for the northern base")
        << leftover << TAmounts{6448} + repeated(0, 11) << 6448LL << 0LL;
}

void TestLawYear::taxpayerYears()
{
    QFETCH(TTaxpayerYear, year);
    QFETCH(TAmounts, months);
    QFETCH(qlonglong, yearTax);
    QFETCH(qlonglong, overWithheld);

    const TLawYearResults results = ComputeLawYear(year, ResolveLawYear(BuiltInRules(), year.Year));
    QCOMPARE(withholdings(results), months);
    QCOMPARE(results.YearTax, rub(yearTax));
    QCOMPARE(results.OverWithheld, rub(overWithheld));
}

void TestLawYear::largestCellsDoNotOverflow()
{
    // Every cell at the 32-bit maximum, every ground, for the year with the
    // most brackets; then at the minimum. The sanitizer build checks the
    // arithmetic on the way.
    constexpr qint64 Max = std::numeric_limits<qint32>::max();
    TTableAmounts incomes{};
    for (auto &month : incomes)
        month.fill(std::numeric_limits<qint32>::max());
    const TDeductionBasis every = BasisOf(TChildrenCount::Three, true, true, true, true);
    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    const TLawYearResults results = ComputeLawYear(incomes, every, law);

    // Five kinds taxed, the three allowances of 4000 left out once; the 3000
    // in every month; the children's limit passed in January.
    const qint64 base = 12 * 5 * Max - 3 * 4000 - 12 * 3000;
    QCOMPARE(results.Months[11].BaseFromJanuary, rub(base));
    // Art. 224 p. 1 from 2025: 9402000 and 22 % of the part above 50 million.
    const qint64 kopecks = 940'200'000 + (base - 50'000'000) * 22;
    QCOMPARE(results.Months[11].TaxFromJanuaryExact, kopecks * 100);
    QCOMPARE(results.YearTax, rub((kopecks + 50) / 100));
    QCOMPARE(results.YearWithholding, results.YearTax);
    QCOMPARE(results.Months[11].HighestRatePercent, 22);

    for (auto &month : incomes)
        month.fill(std::numeric_limits<qint32>::min());
    const TLawYearResults negative = ComputeLawYear(incomes, every, law);
    QCOMPARE(negative.YearWithholding, 0);
    QCOMPARE(negative.Months[11].TaxableFromJanuary,
             rub(12 * 5 * qint64(std::numeric_limits<qint32>::min())));
}

void TestLawYear::conversionFailure()
{
    // Month by month, kinds 1 to 7: June's voucher comes before July's salary.
    TIncomeTable table;
    table.FillSampleYear();
    table.SetCell(7, 1, u"1x"_s);
    table.SetCell(6, 6, u"12a"_s);
    try {
        ComputeLawYear(ReadTableAmounts(table), TDeductionBasis{},
                       ResolveLawYear(BuiltInRules(), 2025));
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.Message(), u"''12a'' is not a valid integer value"_s);
    }
}

void TestLawYear::yearByRate()
{
    // The sample year under 2025 with one child: the base from January of
    // December is 2 532 200, 2 400 000 of it at 13 % and the rest at 15 %.
    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    const TLawYearResults results =
        ComputeLawYear(SampleYearIncomes(), BasisOf(TChildrenCount::One), law);
    QCOMPARE(results.YearBase, rub(2'532'200));
    QCOMPARE(results.YearDeductions, rub(2800));
    QVERIFY(!results.NonResident);
    QVERIFY(results.RateParts.size() >= 2);
    QCOMPARE(results.RateParts[0].RatePercent, 13);
    QCOMPARE(results.RateParts[0].Base, rub(2'400'000));
    QCOMPARE(results.RateParts[0].Tax, rub(312'000));
    QCOMPARE(results.RateParts[1].RatePercent, 15);
    QCOMPARE(results.RateParts[1].Base, rub(132'200));
    QCOMPARE(results.RateParts[1].Tax, rub(19'830));
    for (std::size_t i = 2; i < results.RateParts.size(); ++i)
        QCOMPARE(results.RateParts[i].Base, 0);
    QCOMPARE(results.Months[11].Bracket, 1);
    // The law the year was computed by travels with it.
    QCOMPARE(results.Law.Entries, law.Entries);

    // A non-resident's year is one part at the non-resident rate.
    TTaxpayerYear year = yearOf(2025, monthly(1, 12, "2000", 10'000));
    year.ResidentFromMonth = NonResidentAllYear;
    const TLawYearResults nonResident = ComputeLawYear(year, law);
    QVERIFY(nonResident.NonResident);
    QCOMPARE(nonResident.YearDeductions, 0);
    QCOMPARE(nonResident.RateParts.size(), std::size_t(1));
    QCOMPARE(nonResident.RateParts[0].RatePercent, 30);
    QCOMPARE(nonResident.RateParts[0].Base, rub(120'000));
    QCOMPARE(nonResident.RateParts[0].Tax, nonResident.YearTax);
}

void TestLawYear::overWithheldReturner_data()
{
    QTest::addColumn<int>("residentFrom");
    QTest::addColumn<bool>("taxOffice");

    QTest::newRow("a resident all year: the employer") << 1 << false;
    QTest::newRow("a resident from July: the tax office") << 7 << true;
}

void TestLawYear::overWithheldReturner()
{
    QFETCH(int, residentFrom);
    QFETCH(bool, taxOffice);
    TTaxpayerYear year = yearOf(2025, monthly(1, 12, "2000", 50'000));
    year.Children = {child(1)};
    year.ResidentFromMonth = residentFrom;
    const TLawYearResults results = ComputeLawYear(year, ResolveLawYear(BuiltInRules(), 2025));
    QCOMPARE(results.OverWithheldBy, taxOffice ? TReturner::TaxOffice : TReturner::Employer);
    QCOMPARE(results.OverWithheld > 0, residentFrom > 1);
}

void TestLawYear::employersYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<qlonglong>("base");     // each of two employers', roubles
    QTest::addColumn<qlonglong>("scaleTax"); // on the sum, roubles
    QTest::addColumn<int>("bracket");
    QTest::addColumn<bool>("letter"); // the Ministry's letter cited

    // 2025: 13 % to 2.4 M and 15 % above; each employer computed 13 %.
    QTest::newRow("2025, 2 000 000 twice") << 2025 << 2'000'000LL << 552'000LL << 1 << true;
    // 2024: 13 % to 5 M and 15 % above; no letter for that year.
    QTest::newRow("2024, 3 000 000 twice") << 2024 << 3'000'000LL << 800'000LL << 1 << false;
    QTest::newRow("2024, 2 000 000 twice: one step")
        << 2024 << 2'000'000LL << 520'000LL << 0 << false;
}

void TestLawYear::employersYear()
{
    QFETCH(int, year);
    QFETCH(qlonglong, base);
    QFETCH(qlonglong, scaleTax);
    QFETCH(int, bracket);
    QFETCH(bool, letter);
    TEmployerYear employer;
    employer.Share.Income = rub(base);
    employer.Share.Base = rub(base);
    employer.Share.Computed = rub(base * 13 / 100);
    employer.Share.Withheld = employer.Share.Computed;
    employer.Year = yearOf(year, monthly(1, 12, "2000", base / 12));
    const TEmployersYearResults results =
        ComputeEmployersYear({employer, employer}, ResolveLawYear(BuiltInRules(), year));
    QCOMPARE(results.MainBase, rub(2 * base));
    QCOMPARE(results.ScaleTax, rub(scaleTax));
    QCOMPARE(results.Bracket, bracket);
    const TKopecks extra = rub(scaleTax - 2 * (base * 13 / 100));
    QCOMPARE(results.ScaleExtra, extra);
    QCOMPARE(results.ToPay, extra);
    QCOMPARE(results.ToClaim, 0);
    QCOMPARE(results.DueDate, QDate(year + 1, 12, 1));
    if (extra == 0) {
        QVERIFY(results.Reasons.empty());
        return;
    }
    QCOMPARE(results.Reasons.size(), std::size_t(1));
    QCOMPARE(results.Reasons[0].Cause, TEmployersCause::ScaleJoined);
    QCOMPARE(results.Reasons[0].Law.contains(u"03-04-06/58233"_s), letter);
    QVERIFY(results.Reasons[0].Law.contains(u"ст. 228 п. 6"_s));
}

QTEST_GUILESS_MAIN(TestLawYear)
#include "tst_lawyear.moc"
