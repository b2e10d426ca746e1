#include "tax/Summary.h"

#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

class TestSummary final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
};

void TestSummary::lines_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty fields") << QStringList(13, QString())
                                  << QStringList{u"НДФЛ за Январь"_s,
                                                 {},
                                                 u"НДФЛ за Февраль"_s,
                                                 {},
                                                 u"НДФЛ за Март"_s,
                                                 {},
                                                 u"НДФЛ за Апрель"_s,
                                                 {},
                                                 u"НДФЛ за Май"_s,
                                                 {},
                                                 u"НДФЛ за Июнь"_s,
                                                 {},
                                                 u"НДФЛ за Июль"_s,
                                                 {},
                                                 u"НДФЛ за Авгутст"_s,
                                                 {},
                                                 u"НДФЛ за Сентябрь"_s,
                                                 {},
                                                 u"НДФЛ за Октябрь"_s,
                                                 {},
                                                 u"НДФЛ за Ноябрь"_s,
                                                 {},
                                                 u"НДФЛ за Декабрь"_s,
                                                 {},
                                                 {},
                                                 u"НДФЛ за налоговый период"_s};

    // The texts are printed as they stand, straight after the literal.
    QTest::newRow("calculated texts")
        << QStringList{u"1300"_s,
                       u"-130"_s,
                       u"1170,13"_s,
                       u"0"_s,
                       u"4"_s,
                       u"5"_s,
                       u"6"_s,
                       u"7"_s,
                       u"8"_s,
                       u"9"_s,
                       u"10"_s,
                       u"1,5E-5"_s,
                       u"4,44089209850063E-16"_s}
        << QStringList{u"НДФЛ за Январь1300"_s,
                       {},
                       u"НДФЛ за Февраль-130"_s,
                       {},
                       u"НДФЛ за Март1170,13"_s,
                       {},
                       u"НДФЛ за Апрель0"_s,
                       {},
                       u"НДФЛ за Май4"_s,
                       {},
                       u"НДФЛ за Июнь5"_s,
                       {},
                       u"НДФЛ за Июль6"_s,
                       {},
                       u"НДФЛ за Авгутст7"_s,
                       {},
                       u"НДФЛ за Сентябрь8"_s,
                       {},
                       u"НДФЛ за Октябрь9"_s,
                       {},
                       u"НДФЛ за Ноябрь10"_s,
                       {},
                       u"НДФЛ за Декабрь1,5E-5"_s,
                       {},
                       {},
                       u"НДФЛ за налоговый период4,44089209850063E-16"_s};
    QTest::newRow("blanks in a field kept")
        << QStringList{u" 1 "_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u" "_s}
        << QStringList{u"НДФЛ за Январь 1 "_s,
                       {},
                       u"НДФЛ за Февраль"_s,
                       {},
                       u"НДФЛ за Март"_s,
                       {},
                       u"НДФЛ за Апрель"_s,
                       {},
                       u"НДФЛ за Май"_s,
                       {},
                       u"НДФЛ за Июнь"_s,
                       {},
                       u"НДФЛ за Июль"_s,
                       {},
                       u"НДФЛ за Авгутст"_s,
                       {},
                       u"НДФЛ за Сентябрь"_s,
                       {},
                       u"НДФЛ за Октябрь"_s,
                       {},
                       u"НДФЛ за Ноябрь"_s,
                       {},
                       u"НДФЛ за Декабрь"_s,
                       {},
                       {},
                       u"НДФЛ за налоговый период "_s};
}

void TestSummary::lines()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, expected);

    std::array<QString, 13> texts;
    std::copy(fields.cbegin(), fields.cend(), texts.begin());
    const QStringList lines = BuildSummaryLines(texts);

    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
