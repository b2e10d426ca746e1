// SPDX-License-Identifier: MIT

#include "income/IncomeTable.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The sample year, month by month, kinds in column order.
const char16_t *const SampleYear[12][7] = {
    {u"180000", u"0", u"0", u"0", u"0", u"0", u"0"},
    {u"180000", u"0", u"0", u"90000", u"0", u"0", u"0"},
    {u"180000", u"27000", u"13500", u"0", u"0", u"0", u"0"},
    {u"180000", u"0", u"0", u"0", u"0", u"90000", u"0"},
    {u"180000", u"0", u"0", u"0", u"0", u"0", u"135000"},
    {u"180000", u"0", u"0", u"0", u"0", u"0", u"0"},
    {u"180000", u"54000", u"0", u"0", u"0", u"0", u"0"},
    {u"180000", u"0", u"0", u"0", u"18000", u"0", u"0"},
    {u"180000", u"0", u"0", u"0", u"0", u"0", u"0"},
    {u"180000", u"0", u"0", u"108000", u"0", u"0", u"0"},
    {u"180000", u"0", u"27000", u"0", u"0", u"0", u"0"},
    {u"180000", u"36000", u"13500", u"0", u"0", u"0", u"0"},
};

void fillAll(TIncomeTable &table, const QString &text)
{
    for (int month = 1; month <= 12; ++month) {
        for (int kind = 1; kind <= 7; ++kind)
            table.SetCell(month, kind, text);
    }
}

// One dataChanged signal covering exactly the given cells (1-based).
void verifyChanged(const QSignalSpy &spy, int firstMonth, int firstKind, int lastMonth,
                   int lastKind)
{
    QCOMPARE(spy.count(), 1);
    const QModelIndex topLeft = spy.at(0).at(0).value<QModelIndex>();
    const QModelIndex bottomRight = spy.at(0).at(1).value<QModelIndex>();
    QCOMPARE(topLeft.row(), firstMonth - 1);
    QCOMPARE(topLeft.column(), firstKind - 1);
    QCOMPARE(bottomRight.row(), lastMonth - 1);
    QCOMPARE(bottomRight.column(), lastKind - 1);
}

} // namespace

class TestIncomeTable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newAndClearedTablesAreNotComplete();
    void sampleYear();
    void zerosAreComplete();
    void oneEmptyCellMakesItIncomplete_data();
    void oneEmptyCellMakesItIncomplete();
    void anyTextCountsAsFilled_data();
    void anyTextCountsAsFilled();
    void acceptedKeys_data();
    void acceptedKeys();
    void changesAreAnnounced();
    void gridModel();
};

void TestIncomeTable::newAndClearedTablesAreNotComplete()
{
    TIncomeTable table;
    QVERIFY(!table.IsComplete());
    QCOMPARE(table.EmptyCellCount(), 84);
    QCOMPARE(table.Cell(1, 1), QString());

    table.FillSampleYear();
    table.Clear();
    QVERIFY(!table.IsComplete());
    QCOMPARE(table.EmptyCellCount(), 84);
    for (int month = 1; month <= 12; ++month) {
        for (int kind = 1; kind <= 7; ++kind)
            QVERIFY(table.Cell(month, kind).isEmpty());
    }
}

void TestIncomeTable::sampleYear()
{
    TIncomeTable table;
    QVERIFY(!table.IsSampleYear());
    fillAll(table, u"1"_s);
    table.SetCell(12, 7, QString());
    table.FillSampleYear();

    QVERIFY(table.IsSampleYear());
    QVERIFY(table.IsComplete());
    QCOMPARE(table.EmptyCellCount(), 0);
    for (int month = 1; month <= 12; ++month) {
        for (int kind = 1; kind <= 7; ++kind) {
            QCOMPARE(table.Cell(month, kind), QString::fromUtf16(SampleYear[month - 1][kind - 1]));
        }
    }
    QCOMPARE(table.Cell(3, TIncomeKind::Gift), u"13500"_s);
    QCOMPARE(table.Cell(5, TIncomeKind::BereavementAid), u"135000"_s);

    // The same amounts written otherwise are amounts of the user's.
    table.SetCell(1, 2, u"00"_s);
    QVERIFY(!table.IsSampleYear());
}

void TestIncomeTable::zerosAreComplete()
{
    TIncomeTable table;
    fillAll(table, u"0"_s);
    QVERIFY(table.IsComplete());
}

void TestIncomeTable::oneEmptyCellMakesItIncomplete_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");

    QTest::newRow("January Salary") << 1 << 1;
    QTest::newRow("January BereavementAid") << 1 << 7;
    QTest::newRow("June MaterialAid") << 6 << 4;
    QTest::newRow("December Salary") << 12 << 1;
    QTest::newRow("December BereavementAid") << 12 << 7;
}

void TestIncomeTable::oneEmptyCellMakesItIncomplete()
{
    QFETCH(int, month);
    QFETCH(int, kind);

    TIncomeTable table;
    table.FillSampleYear();
    table.SetCell(month, kind, QString());

    QVERIFY(!table.IsComplete());
    QCOMPARE(table.EmptyCellCount(), 1);
    QCOMPARE(table.Cell(month, kind), QString());
}

void TestIncomeTable::anyTextCountsAsFilled_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("single space") << u" "_s;
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("minus") << u"-"_s;
    QTest::newRow("tab") << u"\t"_s;
    QTest::newRow("blanks around digits") << u" 12 "_s;
}

void TestIncomeTable::anyTextCountsAsFilled()
{
    QFETCH(QString, text);

    TIncomeTable table;
    table.FillSampleYear();
    table.SetCell(12, 7, text);

    QVERIFY(table.IsComplete());
    QCOMPARE(table.Cell(12, 7), text); // stored unchanged, no trimming
}

void TestIncomeTable::acceptedKeys_data()
{
    QTest::addColumn<char16_t>("key");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("backspace") << char16_t(8) << true;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        QTest::addRow("digit %c", char(digit)) << digit << true;

    QTest::newRow("NUL") << char16_t(0) << false;
    QTest::newRow("Ctrl+C") << char16_t(3) << false;
    QTest::newRow("Tab") << char16_t(9) << false;
    QTest::newRow("Enter") << char16_t(13) << false;
    QTest::newRow("Ctrl+V") << char16_t(22) << false;
    QTest::newRow("Ctrl+X") << char16_t(24) << false;
    QTest::newRow("Ctrl+Z") << char16_t(26) << false;
    QTest::newRow("Escape") << char16_t(27) << false;
    QTest::newRow("space") << u' ' << false;
    QTest::newRow("plus") << u'+' << false;
    QTest::newRow("comma") << u',' << false;
    QTest::newRow("minus") << u'-' << false;
    QTest::newRow("full stop") << u'.' << false;
    QTest::newRow("slash, just below 0") << u'/' << false;
    QTest::newRow("colon, just above 9") << u':' << false;
    QTest::newRow("letter") << u'a' << false;
    QTest::newRow("Delete character") << char16_t(127) << false;
    QTest::newRow("Arabic-Indic digit one") << u'\u0661' << false;
    QTest::newRow("fullwidth digit one") << u'\uFF11' << false;
    QTest::newRow("Cyrillic letter") << u'\u0430' << false;
}

void TestIncomeTable::acceptedKeys()
{
    QFETCH(char16_t, key);
    QFETCH(bool, accepted);

    QCOMPARE(TIncomeTable::IsAcceptedKey(key), accepted);
}

// The entry window's grid shows the table through these signals.
void TestIncomeTable::changesAreAnnounced()
{
    TIncomeTable table;
    QSignalSpy spy(&table, &TIncomeTable::dataChanged);

    table.SetCell(3, 5, u"42"_s);
    verifyChanged(spy, 3, 5, 3, 5);
    spy.clear();

    table.SetCell(12, 7, u"7"_s);
    verifyChanged(spy, 12, 7, 12, 7);
    spy.clear();

    table.FillSampleYear();
    verifyChanged(spy, 1, 1, 12, 7);
    spy.clear();

    table.Clear();
    verifyChanged(spy, 1, 1, 12, 7);
}

void TestIncomeTable::gridModel()
{
    // Views ask about the root (invalid) index too; that is no misuse to warn about.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    TIncomeTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(table.rowCount(), 12);
    QCOMPARE(table.columnCount(), 7);
    QCOMPARE(table.headerData(0, Qt::Vertical).toString(), u"Январь"_s);
    QCOMPARE(table.headerData(7, Qt::Vertical).toString(), u"Август"_s);
    QCOMPARE(table.headerData(11, Qt::Vertical).toString(), u"Декабрь"_s);
    QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), u"Оклад"_s);
    QCOMPARE(table.headerData(5, Qt::Horizontal).toString(),
             u"Оплата путевки в санаторий на территории Рф за счет собственных средств "
             u"организации"_s);
    QCOMPARE(table.headerData(6, Qt::Horizontal).toString(),
             u"Единовременная материальная помощь в связи со смертью члена семьи"_s);

    // What the grid's editor writes lands in the cell, unchanged. The grid
    // sees the table as a plain item model.
    QAbstractItemModel &model = table;
    QVERIFY(model.setData(model.index(1, 3), u" 0012"_s, Qt::EditRole));
    QCOMPARE(table.Cell(2, TIncomeKind::MaterialAid), u" 0012"_s);
    QCOMPARE(model.data(model.index(1, 3)).toString(), u" 0012"_s);
    QVERIFY(model.flags(model.index(1, 3)).testFlag(Qt::ItemIsEditable));

    table.FillSampleYear();
    QCOMPARE(model.data(model.index(4, 6)).toString(), u"135000"_s);
    table.Clear();
    QCOMPARE(model.data(model.index(4, 6)).toString(), QString());
}

QTEST_GUILESS_MAIN(TestIncomeTable)
#include "tst_incometable.moc"
