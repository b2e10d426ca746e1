#include "tax/Summary.h"
#include "tests/core/ExpectedSummary.h"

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
