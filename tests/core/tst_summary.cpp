// SPDX-License-Identifier: MIT

#include "tax/common/Summary.h"
#include "tests/support/ExpectedSummary.h"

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

    const auto row = [](const char *name, const QStringList &fields) {
        QTest::newRow(name) << fields << expectedSummaryLines(fields);
    };
    row("empty fields", QStringList(13, QString()));
    // The texts are printed as they stand, straight after the literal.
    row("calculated texts",
        {u"1300"_s, u"-130"_s, u"1170,13"_s, u"0"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
         u"10"_s, u"1,5E-5"_s, u"4,44089209850063E-16"_s});
    row("blanks in a field kept", {u" 1 "_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u" "_s});
    // Written out in full: a fault in the interleaving that the expected
    // lines above share with the code cannot pass here.
    QTest::newRow("sample year written out")
        << QStringList{u"23400"_s, u"34580"_s, u"28145"_s, u"23400"_s, u"23400"_s,
                       u"23400"_s, u"30420"_s, u"25220"_s, u"23400"_s, u"37440"_s,
                       u"26910"_s, u"29835"_s, u"329550"_s}
        << QStringList{u"НДФЛ за Январь23400"_s,
                       QString(),
                       u"НДФЛ за Февраль34580"_s,
                       QString(),
                       u"НДФЛ за Март28145"_s,
                       QString(),
                       u"НДФЛ за Апрель23400"_s,
                       QString(),
                       u"НДФЛ за Май23400"_s,
                       QString(),
                       u"НДФЛ за Июнь23400"_s,
                       QString(),
                       u"НДФЛ за Июль30420"_s,
                       QString(),
                       u"НДФЛ за Авгутст25220"_s,
                       QString(),
                       u"НДФЛ за Сентябрь23400"_s,
                       QString(),
                       u"НДФЛ за Октябрь37440"_s,
                       QString(),
                       u"НДФЛ за Ноябрь26910"_s,
                       QString(),
                       u"НДФЛ за Декабрь29835"_s,
                       QString(),
                       QString(),
                       u"НДФЛ за налоговый период329550"_s};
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
