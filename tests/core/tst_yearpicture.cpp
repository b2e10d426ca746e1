// SPDX-License-Identifier: MIT

// What the chart of a year draws: at each limit case, a mark in the month the
// calculation recorded with the explanation's own sentence, on the line the
// level is compared with; and which levels a year draws.

#include "tax/explain/YearPicture.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/IncomeRuns.h"
#include "tests/support/LimitCases.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

class TestYearPicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksFollowTheCalculation_data() { addLimitCases(); }
    void marksFollowTheCalculation();
    void levelsOfAYear_data();
    void levelsOfAYear();
};

void TestYearPicture::marksFollowTheCalculation()
{
    QFETCH(int, year);
    QFETCH(TIncomeRuns, runs);
    QFETCH(TDeductionBasis, basis);
    QFETCH(int, month);
    QFETCH(QString, sentence);
    const TYearPicture picture = PictureOfYear(limitCaseYear(year, runs, basis).Year);

    std::vector<TPictureMark> marks;
    for (const TPictureMark &mark : picture.Marks) {
        if (mark.Sentence == sentence)
            marks.push_back(mark);
    }
    QCOMPARE(marks.size(), std::size_t(1));
    const TPictureMark &mark = marks.front();
    QCOMPARE(mark.Month, month);
    const TPictureLevel &level = picture.Levels[mark.Level];
    const auto &line = level.Line == TPictureLine::Income ? picture.Income : picture.Base;
    QCOMPARE(mark.Amount, line[std::size_t(month - 1)]);
    // Passed that month: the own formulas stop at the limit, the law above it.
    QVERIFY(mark.Amount >= level.Amount);
    QVERIFY(month == 1 || line[std::size_t(month - 2)] <= level.Amount);
}

void TestYearPicture::levelsOfAYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<qint32>("salary");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QList<int>>("markMonths");

    const QString child2025 = u"Предел дохода для вычетов на детей: 450 000 руб."_s;
    // 12 x 300 000: the base passes 2.4 million in September and comes
    // within half of 5 million; 20 million is out of reach.
    QTest::newRow("2025, 3.6 million, one child")
        << 2025 << 300000 << BasisOf(TChildrenCount::One)
        << QStringList{child2025, u"Ставка 15 % с базы свыше 2 400 000 руб."_s,
                       u"Ставка 18 % с базы свыше 5 000 000 руб."_s}
        << QList<int>{2, 9};
    QTest::newRow("2023, 3.6 million: 5 million within reach, not passed")
        << 2023 << 300000 << BasisOf(TChildrenCount::Zero)
        << QStringList{u"Ставка 15 % с базы свыше 5 000 000 руб."_s} << QList<int>{};
    QTest::newRow("2019, one scale step: no threshold")
        << 2019 << 300000 << BasisOf(TChildrenCount::Two)
        << QStringList{u"Предел дохода для вычетов на детей: 350 000 руб."_s} << QList<int>{2};
    QTest::newRow("2010, the 400 and the children's limits")
        << 2010 << 20000 << BasisOf(TChildrenCount::One)
        << QStringList{u"Предел дохода для вычета 400 руб.: 40 000 руб."_s,
                       u"Предел дохода для вычетов на детей: 280 000 руб."_s}
        << QList<int>{3};
    QTest::newRow("own formulas, 400 and children")
        << OwnFormulasCase << 40000 << BasisOf(TChildrenCount::One)
        << QStringList{u"Предел дохода для вычета 400 руб.: 40 000 руб."_s,
                       u"Предел дохода для вычета на детей: 280 000 руб."_s}
        << QList<int>{1, 7};
}

// Every limit of a deduction the year has, and the rate thresholds the base
// passes or comes within half of; the base is drawn only beside them.
void TestYearPicture::levelsOfAYear()
{
    QFETCH(int, year);
    QFETCH(qint32, salary);
    QFETCH(TDeductionBasis, basis);
    QFETCH(QStringList, levels);
    QFETCH(QList<int>, markMonths);
    const TYearPicture picture = PictureOfYear(limitCaseYear(year, Salary(salary), basis).Year);

    QStringList names;
    bool threshold = false;
    for (const TPictureLevel &level : picture.Levels) {
        names << level.Name;
        threshold = threshold || level.Line == TPictureLine::Base;
    }
    QCOMPARE(names, levels);
    QCOMPARE(picture.ShowsBase, threshold);
    QList<int> months;
    for (const TPictureMark &mark : picture.Marks)
        months << mark.Month;
    QCOMPARE(months, markMonths);
    for (std::size_t m = 0; m < 12; ++m)
        QVERIFY(picture.MonthTax[m] > 0);
}

QTEST_APPLESS_MAIN(TestYearPicture)
#include "tst_yearpicture.moc"
