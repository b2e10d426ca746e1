// SPDX-License-Identifier: MIT

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/DeductionBasis.h"
#include "tax/own/TaxCalculation.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/SampleYearResults.h"

#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct TCell {
    int Month;
    int Kind;
    QString Text;
};
using TCells = QList<TCell>;

// Everything one run hands out, in the order it arrives, as "M3 28145",
// "P 329550" and "N4 90000", and how it ended.
struct TRun {
    QStringList Delivered;
    TTaxResults Results;
    QString Error; // "EConvertError" or "ERangeError", empty when the run ended
    QString Message;
};

TRun runCalculation(const TIncomeTable &table, const TDeductionBasis &basis,
                    const QString &separator = u","_s)
{
    TRun run;
    TTaxDelivery delivery;
    delivery.MonthTax = [&run](int month, const QString &text) {
        run.Delivered << u"M%1 %2"_s.arg(month).arg(text);
    };
    delivery.PeriodTax = [&run](const QString &text) { run.Delivered << u"P "_s + text; };
    delivery.NonTaxable = [&run](int month, const QString &text) {
        run.Delivered << u"N%1 %2"_s.arg(month).arg(text);
    };
    try {
        run.Results = ComputeTaxResults(table, basis, separator, delivery);
    } catch (const EConvertError &error) {
        run.Error = u"EConvertError"_s;
        run.Message = error.Message();
    } catch (const ERangeError &error) {
        run.Error = u"ERangeError"_s;
        run.Message = error.Message();
    }
    return run;
}

void fillTable(TIncomeTable &table, bool sampleYear, const TCells &cells)
{
    if (sampleYear) {
        table.FillSampleYear();
    } else {
        for (int month = 1; month <= 12; ++month) {
            for (int kind = 1; kind <= 7; ++kind)
                table.SetCell(month, kind, u"0"_s);
        }
    }
    for (const TCell &cell : cells)
        table.SetCell(cell.Month, cell.Kind, cell.Text);
}

QStringList repeated(const QString &text, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << text;
    return list;
}

QStringList monthEntries(const QStringList &texts, int count = 12)
{
    QStringList entries;
    for (int month = 1; month <= count; ++month)
        entries << u"M%1 %2"_s.arg(month).arg(texts.at(month - 1));
    return entries;
}

QStringList nonTaxableEntries(const QStringList &sums, int count = 12)
{
    QStringList entries;
    for (int month = 1; month <= count; ++month)
        entries << u"N%1 %2"_s.arg(month).arg(sums.at(month - 1));
    return entries;
}

QStringList allEntries(const QStringList &months, const QString &period,
                       const QStringList &nonTaxable)
{
    return monthEntries(months) + QStringList{u"P "_s + period} + nonTaxableEntries(nonTaxable);
}

const TDeductionBasis NoGrounds{};

// A run without grounds over the sample year or a year of zeros, with `cells`
// written over it.
TRun runOver(bool sampleYear, const TCells &cells)
{
    TIncomeTable table;
    fillTable(table, sampleYear, cells);
    return runCalculation(table, NoGrounds);
}

QString rangeMessage(const QString &month)
{
    return u"Сумма за %1 выходит за пределы от -2147483648 до 2147483647"_s.arg(month);
}

} // namespace

Q_DECLARE_METATYPE(TCells)
Q_DECLARE_METATYPE(TDeductionBasis)

class TestTaxCalculation final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deductionBasis_data();
    void deductionBasis();

    void results_data();
    void results();

    void conversionFailure_data();
    void conversionFailure();
    void firstInvalidCellInConversionOrder_data();
    void firstInvalidCellInConversionOrder();
    void rangeFailure_data();
    void rangeFailure();
};

void TestTaxCalculation::deductionBasis_data()
{
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<qint32>("child");
    QTest::addColumn<qint32>("personal");

    const auto child = [](const char *name, TChildrenCount count, bool disability, bool refusal,
                          qint32 expected) {
        QTest::newRow(name) << BasisOf(count, disability, refusal) << expected << 400;
    };
    child("no button", TChildrenCount::None, false, false, 0);
    child("no button, disability", TChildrenCount::None, true, false, 0);
    child("no button, refusal", TChildrenCount::None, false, true, 0);
    child("no button, disability, refusal", TChildrenCount::None, true, true, 0);

    child("\"0\"", TChildrenCount::Zero, false, false, 0);
    child("\"0\", disability", TChildrenCount::Zero, true, false, 0);
    child("\"0\", refusal", TChildrenCount::Zero, false, true, 0);
    child("\"0\", disability, refusal", TChildrenCount::Zero, true, true, 0);

    child("\"1\"", TChildrenCount::One, false, false, 1000);
    child("\"1\", disability", TChildrenCount::One, true, false, 2000);
    child("\"1\", refusal", TChildrenCount::One, false, true, 2000);
    child("\"1\", disability, refusal", TChildrenCount::One, true, true, 4000);

    child("\"2\"", TChildrenCount::Two, false, false, 2000);
    child("\"2\", disability", TChildrenCount::Two, true, false, 4000);
    child("\"2\", refusal", TChildrenCount::Two, false, true, 4000);
    child("\"2\", disability, refusal", TChildrenCount::Two, true, true, 8000);

    child("\"3\"", TChildrenCount::Three, false, false, 3000);
    child("\"3\", disability", TChildrenCount::Three, true, false, 6000);
    child("\"3\", refusal", TChildrenCount::Three, false, true, 6000);
    child("\"3\", disability, refusal", TChildrenCount::Three, true, true, 12000);

    QTest::newRow("veteran or hero")
        << BasisOf(TChildrenCount::None, false, false, true, false) << 0 << 500;
    QTest::newRow("Chernobyl liquidator")
        << BasisOf(TChildrenCount::None, false, false, false, true) << 0 << 3000;
    QTest::newRow("both statuses, not added up")
        << BasisOf(TChildrenCount::None, false, false, true, true) << 0 << 3000;
    QTest::newRow("everything ticked")
        << BasisOf(TChildrenCount::Three, true, true, true, true) << 12000 << 3000;
    QTest::newRow("statuses leave the child deduction alone")
        << BasisOf(TChildrenCount::Two, false, false, true, false) << 2000 << 500;
}

void TestTaxCalculation::deductionBasis()
{
    QFETCH(TDeductionBasis, basis);
    QFETCH(qint32, child);
    QFETCH(qint32, personal);

    QCOMPARE(basis.ChildDeduction(), child);
    QCOMPARE(basis.PersonalDeduction(), personal);
}

void TestTaxCalculation::results_data()
{
    QTest::addColumn<bool>("sampleYear");
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<TDeductionBasis>("basis");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("monthTexts");
    QTest::addColumn<QString>("periodText");
    QTest::addColumn<QStringList>("nonTaxable");

    const QString comma = u","_s;
    const QStringList zeroSums = repeated(u"0"_s, 12);

    QTest::newRow("sample year") << true << TCells{} << NoGrounds << comma << SampleYearMonthTaxes
                                 << SampleYearPeriodTax << SampleYearNonTaxable;
    {
        QStringList texts = SampleYearMonthTaxes;
        texts[0] = u"23270"_s;
        QTest::newRow("sample year, one child")
            << true << TCells{} << BasisOf(TChildrenCount::One) << comma << texts << u"329420"_s
            << SampleYearNonTaxable;
    }
    QTest::newRow("sample year, everything ticked")
        << true << TCells{} << BasisOf(TChildrenCount::Three, true, true, true, true) << comma
        << QStringList{u"21450"_s, u"34190"_s, u"27755"_s, u"23010"_s, u"23010"_s, u"23010"_s,
                       u"30030"_s, u"24830"_s, u"23010"_s, u"37050"_s, u"26520"_s, u"29445"_s}
        << u"323310"_s << SampleYearNonTaxable;

    TCells smallYear{{1, 1, u"10000"_s}, {1, 3, u"3000"_s}, {2, 1, u"10000"_s}, {2, 3, u"2000"_s},
                     {2, 4, u"5000"_s},  {3, 1, u"9000"_s}, {3, 3, u"1000"_s},  {4, 1, u"4000"_s},
                     {6, 1, u"10001"_s}, {6, 6, u"2500"_s}, {6, 7, u"1000"_s}};
    for (int month = 7; month <= 12; ++month)
        smallYear << TCell{month, 1, u"10000"_s};
    const QStringList smallYearComma{u"1118"_s, u"1248"_s,    u"1170"_s, u"390"_s,
                                     u"-130"_s, u"1170,13"_s, u"1170"_s, u"1170"_s,
                                     u"1170"_s, u"1170"_s,    u"1170"_s, u"1170"_s};
    QStringList smallYearPoint = smallYearComma;
    smallYearPoint[5] = u"1170.13"_s;
    QStringList smallYearNonTaxable = zeroSums;
    smallYearNonTaxable[5] = u"3500"_s;
    QTest::newRow("small year, one child, comma")
        << false << smallYear << BasisOf(TChildrenCount::One) << comma << smallYearComma
        << u"11986,13"_s << smallYearNonTaxable;
    QTest::newRow("small year, one child, point")
        << false << smallYear << BasisOf(TChildrenCount::One) << u"."_s << smallYearPoint
        << u"11986.13"_s << smallYearNonTaxable;
    QTest::newRow("small year written with blanks, signs and hex")
        << false
        << smallYear + TCells{{1, 1, u"   10000"_s}, {2, 1, u"$2710"_s}, {3, 3, u"+1000"_s},
                              {4, 1, u"0x0FA0"_s},   {5, 1, u"-0"_s},    {6, 7, u"00001000"_s}}
        << BasisOf(TChildrenCount::One) << comma << smallYearComma << u"11986,13"_s
        << smallYearNonTaxable;

    {
        TCells cells{{1, 1, u"410"_s}, {2, 1, u"420"_s}, {3, 1, u"370"_s}};
        for (int month = 4; month <= 12; ++month)
            cells << TCell{month, 1, u"400"_s};
        QTest::newRow("period sum in binary64")
            << false << cells << NoGrounds << comma
            << QStringList{u"1,3"_s, u"2,6"_s, u"-3,9"_s} + repeated(u"0"_s, 9)
            << u"4,44089209850063E-16"_s << zeroSums;
    }
    QTest::newRow("zeros") << false << TCells{} << NoGrounds << comma << repeated(u"-52"_s, 12)
                           << u"-624"_s << zeroSums;

    // The running income reaches 40000 in February and 280000 in April.
    const TCells thresholds{
        {1, 1, u"39999"_s}, {2, 1, u"1"_s}, {3, 1, u"239999"_s}, {4, 1, u"1"_s}};
    QTest::newRow("limits 40000 and 280000 reached exactly, personal 400")
        << false << thresholds << BasisOf(TChildrenCount::One) << comma
        << QStringList{u"5017,87"_s, u"-129,87"_s, u"31069,87"_s, u"0,13"_s} + repeated(u"0"_s, 8)
        << u"35958"_s << zeroSums;
    QTest::newRow("limits 40000 and 280000 reached exactly, personal 500")
        << false << thresholds << BasisOf(TChildrenCount::One, false, false, true, false) << comma
        << QStringList{u"5004,87"_s, u"-194,87"_s, u"31004,87"_s, u"-64,87"_s} +
               repeated(u"-65"_s, 8)
        << u"35230"_s << zeroSums;
    QTest::newRow("limits 40000 and 280000 reached exactly, personal 3000")
        << false << thresholds << BasisOf(TChildrenCount::One, false, false, false, true) << comma
        << QStringList{u"4679,87"_s, u"-519,87"_s, u"30679,87"_s, u"-389,87"_s} +
               repeated(u"-390"_s, 8)
        << u"31330"_s << zeroSums;

    QTest::newRow("gift of 4000 exempt, a later gift taxed")
        << false << TCells{{1, 3, u"4000"_s}, {2, 3, u"1000"_s}} << NoGrounds << comma
        << QStringList{u"-52"_s, u"78"_s} + repeated(u"-52"_s, 10) << u"-494"_s << zeroSums;
    QTest::newRow("gifts of 3999 twice exempt, the third taxed")
        << false << TCells{{1, 3, u"3999"_s}, {2, 3, u"3999"_s}, {3, 3, u"3999"_s}} << NoGrounds
        << comma << QStringList{u"-52"_s, u"-52"_s, u"467,87"_s} + repeated(u"-52"_s, 9)
        << u"-104,13"_s << zeroSums;
    QTest::newRow("part of the allowance left, a larger amount")
        << false << TCells{{1, 3, u"3000"_s}, {2, 3, u"5000"_s}} << NoGrounds << comma
        << QStringList{u"-52"_s, u"468"_s} + repeated(u"-52"_s, 10) << u"-104"_s << zeroSums;
    QTest::newRow("part of the allowance left, exactly 4000")
        << false << TCells{{1, 3, u"3000"_s}, {2, 3, u"4000"_s}} << NoGrounds << comma
        << QStringList{u"-52"_s, u"338"_s} + repeated(u"-52"_s, 10) << u"-234"_s << zeroSums;
    // Shared counters would tax February's material aid; April's medicine
    // payment is still within its own 4000.
    QTest::newRow("three independent allowances")
        << false << TCells{{1, 3, u"4000"_s}, {2, 4, u"4000"_s}, {3, 5, u"3000"_s},
                           {4, 3, u"1000"_s}, {4, 4, u"1000"_s}, {4, 5, u"1000"_s}}
        << NoGrounds << comma
        << QStringList{u"-52"_s, u"-52"_s, u"-52"_s, u"208"_s} + repeated(u"-52"_s, 8) << u"-364"_s
        << zeroSums;
    {
        // Counted as income, January's 100000 would end the 400 in February.
        QStringList sums = zeroSums;
        sums[0] = u"100000"_s;
        QTest::newRow("columns 6 and 7 are no income")
            << false << TCells{{1, 6, u"50000"_s}, {1, 7, u"50000"_s}, {2, 1, u"1000"_s}}
            << NoGrounds << comma << QStringList{u"-52"_s, u"78"_s} + repeated(u"-52"_s, 10)
            << u"-494"_s << sums;
    }
}

void TestTaxCalculation::results()
{
    QFETCH(bool, sampleYear);
    QFETCH(TCells, cells);
    QFETCH(TDeductionBasis, basis);
    QFETCH(QString, separator);
    QFETCH(QStringList, monthTexts);
    QFETCH(QString, periodText);
    QFETCH(QStringList, nonTaxable);

    TIncomeTable table;
    fillTable(table, sampleYear, cells);

    const TRun first = runCalculation(table, basis, separator);
    QCOMPARE(first.Error, QString());
    QCOMPARE(first.Delivered, allEntries(monthTexts, periodText, nonTaxable));
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(first.Results.MonthTaxText[month - 1], monthTexts[month - 1]);
        QCOMPARE(QString::number(first.Results.NonTaxable[month - 1]), nonTaxable[month - 1]);
    }
    QCOMPARE(first.Results.PeriodTaxText, periodText);

    // Nothing carries over from one run to the next.
    const TRun second = runCalculation(table, basis, separator);
    QCOMPARE(second.Delivered, first.Delivered);
    QVERIFY(second.Results.MonthTax == first.Results.MonthTax);
    QCOMPARE(second.Results.PeriodTax, first.Results.PeriodTax);
}

void TestTaxCalculation::conversionFailure_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString letter = u"''12a'' is not a valid integer value"_s;
    QTest::newRow("January Salary") << 1 << 1 << u"12a"_s << letter;
    QTest::newRow("January MedicinePayment") << 1 << 5 << u"12a"_s << letter;
    QTest::newRow("May Gift empty")
        << 5 << 3 << QString() << u"'''' is not a valid integer value"_s;
    QTest::newRow("July Salary with a trailing blank")
        << 7 << 1 << u"180000 "_s << u"''180000 '' is not a valid integer value"_s;
    QTest::newRow("March MaterialAid out of range")
        << 3 << 4 << u"2147483648"_s << u"''2147483648'' is not a valid integer value"_s;
    QTest::newRow("December Bonus") << 12 << 2 << u"12a"_s << letter;
    QTest::newRow("December MedicinePayment blank")
        << 12 << 5 << u" "_s << u"'' '' is not a valid integer value"_s;
    QTest::newRow("January SanatoriumVoucher") << 1 << 6 << u"12a"_s << letter;
    QTest::newRow("June BereavementAid empty")
        << 6 << 7 << QString() << u"'''' is not a valid integer value"_s;
    QTest::newRow("December BereavementAid") << 12 << 7 << u"12a"_s << letter;
}

void TestTaxCalculation::conversionFailure()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);

    const TRun run = runOver(true, {{month, kind, text}});

    QCOMPARE(run.Error, u"EConvertError"_s);
    QCOMPARE(run.Message, message);
    // Columns 1 to 5 are converted month by month before the month's text,
    // columns 6 and 7 only after the period text.
    const QStringList expected = kind <= 5 ? monthEntries(SampleYearMonthTaxes, month - 1)
                                           : monthEntries(SampleYearMonthTaxes) +
                                                 QStringList{u"P "_s + SampleYearPeriodTax} +
                                                 nonTaxableEntries(SampleYearNonTaxable, month - 1);
    QCOMPARE(run.Delivered, expected);
}

void TestTaxCalculation::firstInvalidCellInConversionOrder_data()
{
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<QString>("reported");

    QTest::newRow("Salary before MedicinePayment of the same month")
        << TCells{{4, 5, u"later"_s}, {4, 1, u"first"_s}} << u"first"_s;
    QTest::newRow("SanatoriumVoucher before BereavementAid of the same month")
        << TCells{{5, 7, u"later"_s}, {5, 6, u"first"_s}} << u"first"_s;
    QTest::newRow("column 2 of July before column 7 of March")
        << TCells{{3, 7, u"later"_s}, {7, 2, u"first"_s}} << u"first"_s;
    QTest::newRow("column 5 of December before column 6 of January")
        << TCells{{1, 6, u"later"_s}, {12, 5, u"first"_s}} << u"first"_s;
    QTest::newRow("earlier month first")
        << TCells{{9, 1, u"later"_s}, {8, 5, u"first"_s}} << u"first"_s;
}

void TestTaxCalculation::firstInvalidCellInConversionOrder()
{
    QFETCH(TCells, cells);
    QFETCH(QString, reported);

    const TRun run = runOver(true, cells);

    QCOMPARE(run.Error, u"EConvertError"_s);
    QCOMPARE(run.Message, u"''%1'' is not a valid integer value"_s.arg(reported));
}

void TestTaxCalculation::rangeFailure_data()
{
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("delivered");

    const QStringList zerosYear = monthEntries(repeated(u"-52"_s, 12)) + QStringList{u"P -624"_s};

    QTest::newRow("March Salary and Bonus")
        << TCells{{3, 1, u"2000000000"_s}, {3, 2, u"2000000000"_s}} << rangeMessage(u"март"_s)
        << monthEntries(repeated(u"-52"_s, 2), 2);
    QTest::newRow("April income below the range")
        << TCells{{4, 1, u"-2147483648"_s}, {4, 2, u"-1"_s}} << rangeMessage(u"апрель"_s)
        << monthEntries(repeated(u"-52"_s, 3), 3);
    QTest::newRow("running income over three months")
        << TCells{{1, 1, u"1000000000"_s}, {2, 1, u"1000000000"_s}, {3, 1, u"200000000"_s}}
        << rangeMessage(u"март"_s) << QStringList{u"M1 130000000"_s, u"M2 130000000"_s};
    QTest::newRow("running income below the range in February")
        << TCells{{1, 1, u"-2000000000"_s}, {2, 1, u"-2000000000"_s}} << rangeMessage(u"февраль"_s)
        << QStringList{u"M1 -260000052"_s};
    // January's gift of -2000000000 is exempt in full and drives its counter
    // down; February's adds as much again.
    QTest::newRow("gift counter below the range")
        << TCells{{1, 3, u"-2000000000"_s}, {2, 1, u"2000000000"_s}, {2, 3, u"-2000000000"_s}}
        << rangeMessage(u"февраль"_s) << QStringList{u"M1 -52"_s};
    QTest::newRow("month allowance below the range")
        << TCells{{5, 1, u"2000000000"_s},
                  {5, 3, u"-2000000000"_s},
                  {5, 4, u"-2000000000"_s},
                  {5, 5, u"2000000000"_s}}
        << rangeMessage(u"май"_s) << monthEntries(repeated(u"-52"_s, 4), 4);
    // 4000 less a counter of -2147483648 is past the top of the range.
    QTest::newRow("month allowance above the range")
        << TCells{{1, 3, u"-2147483648"_s}, {2, 3, u"4000"_s}} << rangeMessage(u"февраль"_s)
        << QStringList{u"M1 -52"_s};
    QTest::newRow("tax base below the range")
        << TCells{{1, 1, u"-2147483648"_s}} << rangeMessage(u"январь"_s) << QStringList{};
    QTest::newRow("June non-taxable sum")
        << TCells{{6, 6, u"2000000000"_s}, {6, 7, u"2000000000"_s}} << rangeMessage(u"июнь"_s)
        << zerosYear + nonTaxableEntries(repeated(u"0"_s, 5), 5);
    QTest::newRow("December non-taxable sum below the range")
        << TCells{{12, 6, u"-2147483648"_s}, {12, 7, u"-1"_s}} << rangeMessage(u"декабрь"_s)
        << zerosYear + nonTaxableEntries(repeated(u"0"_s, 11), 11);
}

void TestTaxCalculation::rangeFailure()
{
    QFETCH(TCells, cells);
    QFETCH(QString, message);
    QFETCH(QStringList, delivered);

    const TRun run = runOver(false, cells);

    QCOMPARE(run.Error, u"ERangeError"_s);
    QCOMPARE(run.Message, message);
    QCOMPARE(run.Delivered, delivered);
}

QTEST_GUILESS_MAIN(TestTaxCalculation)
#include "tst_taxcalculation.moc"
