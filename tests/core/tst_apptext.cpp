// SPDX-License-Identifier: MIT

#include "platform/AppText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAppText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applicationTitle_data();
    void applicationTitle();
    void fullStop_data();
    void fullStop();
};

void TestAppText::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("cut before the first full stop") << u"TaxCalc.Main.exe"_s << u"Taxcalc"_s;
    QTest::newRow("Windows folders") << u"C:\\Program Files\\NDFL\\MonthTax.exe"_s << u"Monthtax"_s;
    QTest::newRow("Unix folders") << u"/usr/local/bin/MONTHTAX"_s << u"Monthtax"_s;
    QTest::newRow("both separators, dots in folders")
        << u"C:\\tax.d/v1.2\\calc.x/TaxCalc.Main.exe"_s << u"Taxcalc"_s;
    QTest::newRow("first character keeps its case")
        << u"/usr/bin/monthtax-manual"_s << u"monthtax-manual"_s;
    QTest::newRow("no dot, no folder") << u"MonthTax"_s << u"Monthtax"_s;
    QTest::newRow("one letter") << u"/opt/X.exe"_s << u"X"_s;
    QTest::newRow("one lower-case letter") << u"x"_s << u"x"_s;
    QTest::newRow("Cyrillic name")
        << u"C:\\Налоги\\НДФЛ-Калькулятор.exe"_s << u"Ндфл-калькулятор"_s;
    QTest::newRow("nothing before the first full stop") << u"/tmp/.TaxCalc"_s << QString();
}

void TestAppText::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);

    QCOMPARE(ApplicationTitleFor(path), title);
}

void TestAppText::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << u"File access denied"_s << u"File access denied."_s;
    QTest::newRow("Cyrillic letter") << u"Заполните все ячейки"_s << u"Заполните все ячейки."_s;
    QTest::newRow("digit") << u"I/O error 5"_s << u"I/O error 5."_s;
    QTest::newRow("conversion error")
        << u"''12a'' is not a valid integer value"_s << u"''12a'' is not a valid integer value."_s;
    QTest::newRow("slash, just above the full stop") << u"a/"_s << u"a/."_s;
    QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("blank") << u"Done "_s << u"Done "_s;
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("quote mark") << u"say \"no\""_s << u"say \"no\""_s;
    QTest::newRow("apostrophe") << u"''x''"_s << u"''x''"_s;
    QTest::newRow("closing parenthesis") << u"(none)"_s << u"(none)"_s;
    QTest::newRow("comma, below the full stop") << u"a,"_s << u"a,"_s;
    QTest::newRow("minus, just below the full stop") << u"a-"_s << u"a-"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestAppText::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    QCOMPARE(WithFullStop(message), shown);
}

QTEST_GUILESS_MAIN(TestAppText)
#include "tst_apptext.moc"
