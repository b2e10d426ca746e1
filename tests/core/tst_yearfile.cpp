// SPDX-License-Identifier: MIT

// The year file: what it reads and to the kopeck, what it refuses and with
// which field named, and that a salary file and its year file are one year.

#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/Errors.h"
#include "platform/WholeFile.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/YearFile.h"
#include "tests/support/DeductionGrounds.h"

#include "platform/Errors.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileOf(const QString &body)
{
    return (u"{\"format\": \"monthtax-year/1\", \"year\": 2025"_s + body + u"}"_s).toUtf8();
}

TTaxpayerYear parse(const QByteArray &bytes)
{
    return ParseYearFile(bytes, u"год.json"_s, BuiltInRules());
}

// Every figure of two results that must be one year.
void compareResults(const TLawYearResults &a, const TLawYearResults &b)
{
    for (std::size_t m = 0; m < 12; ++m) {
        QCOMPARE(a.Months[m].Income, b.Months[m].Income);
        QCOMPARE(a.Months[m].ExemptTotal, b.Months[m].ExemptTotal);
        QCOMPARE(a.Months[m].Deductions, b.Months[m].Deductions);
        QCOMPARE(a.Months[m].BaseFromJanuary, b.Months[m].BaseFromJanuary);
        QCOMPARE(a.Months[m].Withholding, b.Months[m].Withholding);
    }
    QCOMPARE(a.YearWithholding, b.YearWithholding);
    QCOMPARE(a.NetPay, b.NetPay);
}

} // namespace

class TestYearFile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void everyField();
    void amountsToTheKopeck_data();
    void amountsToTheKopeck();
    void refusals_data();
    void refusals();
    void roundTrip();
    void salaryFileAndYearFileAgree();
    void readingFiles();
    void writeFailuresInRussian_data();
    void writeFailuresInRussian();
};

void TestYearFile::defaults()
{
    const TTaxpayerYear year = parse(fileOf({}));
    QCOMPARE(year.Year, 2025);
    QCOMPARE(year.FirstMonth, 1);
    QCOMPARE(year.LastMonth, 12);
    QCOMPARE(year.PreviousIncome, 0);
    QCOMPARE(year.ResidentFromMonth, 1);
    QVERIFY(year.Children.empty() && year.Statuses.empty() && year.Incomes.empty());
}

void TestYearFile::everyField()
{
    // The example of the README.
    const TTaxpayerYear year = parse(fileOf(uR"(,
        "employment": {"first_month": 7, "last_month": 12, "previous_income": 480000.00},
        "resident": true, "statuses": ["veteran_500"],
        "children": [{"order": 1, "from_month": 1, "to_month": 12},
                     {"order": 4, "disabled": true, "double": true, "carer": "guardian",
                      "from_month": 3, "to_month": 12}],
        "incomes": [{"month": 7, "code": "2000", "amount": 95000.00},
                    {"month": 8, "code": "2012", "amount": 47781.58},
                    {"month": 9, "code": "2762", "amount": "50000,5", "child": 2}])"_s));
    QCOMPARE(year.FirstMonth, 7);
    QCOMPARE(year.PreviousIncome, 48000000);
    QCOMPARE(year.Statuses, std::vector<TTaxpayerStatus>{TTaxpayerStatus::Veteran500});
    QCOMPARE(year.Children.size(), std::size_t(2));
    const TYearChild &fourth = year.Children[1];
    QCOMPARE(fourth.Order, 4);
    QVERIFY(fourth.Disabled && fourth.Double);
    QCOMPARE(fourth.Carer, TChildCarer::Guardian);
    QCOMPARE(fourth.FromMonth, 3);
    QCOMPARE(year.Incomes.size(), std::size_t(3));
    QCOMPARE(year.Incomes[1].Amount, 4778158);
    QCOMPARE(year.Incomes[2].Amount, 5000050);
    QCOMPARE(year.Incomes[2].Child, 2);
    QCOMPARE(parse(fileOf(u", \"resident\": {\"from_month\": 7}"_s)).ResidentFromMonth, 7);
    QCOMPARE(parse(fileOf(u", \"resident\": false"_s)).ResidentFromMonth, NonResidentAllYear);
}

void TestYearFile::amountsToTheKopeck_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qlonglong>("kopecks");
    QTest::newRow("0.1") << u"0.1"_s << 10LL;
    QTest::newRow("0.2") << u"0.2"_s << 20LL;
    QTest::newRow("0.29, which is 0.28999… as a double") << u"0.29"_s << 29LL;
    QTest::newRow("negative") << u"-1234.56"_s << -123456LL;
    QTest::newRow("a string with a comma") << u"\"47781,58\""_s << 4778158LL;
    QTest::newRow("the largest") << u"100000000000"_s << 10000000000000LL;
}

void TestYearFile::amountsToTheKopeck()
{
    QFETCH(QString, amount);
    QFETCH(qlonglong, kopecks);
    const TTaxpayerYear year = parse(fileOf(
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": %1}]"_s.arg(amount)));
    QCOMPARE(year.Incomes.at(0).Amount, kopecks);

    // 0.1 + 0.2 is 0.30 of a rouble, not 0.30000000000000004.
    const TTaxpayerYear sum = parse(fileOf(uR"(, "incomes": [
        {"month": 1, "code": "2000", "amount": 0.1}, {"month": 1, "code": "2000", "amount": 0.2}])"_s));
    const TLawYearResults results = ComputeLawYear(sum, ResolveLawYear(BuiltInRules(), sum.Year));
    QCOMPARE(results.Months[0].Income, 30);
}

void TestYearFile::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const auto row = [](const char *name, const QString &body, const QString &message) {
        QTest::newRow(name) << fileOf(body) << message;
    };
    QTest::newRow("not JSON") << QByteArray("{\"format\": ") << u"это не JSON"_s;
    QTest::newRow("an array") << QByteArray("[]") << u"это не объект JSON"_s;
    QTest::newRow("another format") << QByteArray(R"({"format": "monthtax-year/2", "year": 2025})")
                                    << u"format: ожидается «monthtax-year/1»"_s;
    QTest::newRow("no year") << QByteArray(R"({"format": "monthtax-year/1"})")
                             << u"year: год должен быть целым числом от 2001 до 2100"_s;
    QTest::newRow("a year the rules do not cover")
        << QByteArray(R"({"format": "monthtax-year/1", "year": 2030})")
        << u"year: правила охватывают 2009-2026 годы, а не 2030"_s;
    row("an unknown field", u", \"salary\": 1"_s, u"salary: неизвестное поле"_s);
    row("a key twice", u", \"resident\": true, \"resident\": false"_s,
        u"поле «resident» повторяется"_s);
    row("a key twice in a child",
        u", \"children\": [{\"order\": 1}, {\"order\": 2, \"order\": 3}]"_s,
        u"ребенок 2: поле «order» повторяется"_s);
    row("month 13", u", \"employment\": {\"first_month\": 13}"_s,
        u"employment.first_month: месяц должен быть целым числом от 1 до 12, а не 13"_s);
    row("employment reversed", u", \"employment\": {\"first_month\": 9, \"last_month\": 3}"_s,
        u"employment.last_month: последний месяц (март) раньше первого (сентябрь)"_s);
    row("negative previous income", u", \"employment\": {\"previous_income\": -1}"_s,
        u"employment.previous_income: доход у прежних работодателей не может быть"_s);
    row("resident as a word", u", \"resident\": \"yes\""_s,
        u"resident: ожидается true, false или {\"from_month\": месяц}"_s);
    row("an unknown status", u", \"statuses\": [\"hero\"]"_s,
        u"основание 1: ожидается veteran_500 или chernobyl_3000, а не «hero»"_s);
    row("a status twice", u", \"statuses\": [\"veteran_500\", \"veteran_500\"]"_s,
        u"основание 2: основание указано дважды"_s);
    row("order 0", u", \"children\": [{\"order\": 1}, {\"order\": 0}]"_s,
        u"ребенок 2: очередность рождения должна быть числом от 1 до 99"_s);
    row("a child without order", u", \"children\": [{\"disabled\": true}]"_s,
        u"ребенок 1, поле order: порядок рождения должен быть целым числом, а не ничего"_s);
    row("a carer of another kind", u", \"children\": [{\"order\": 1, \"carer\": \"aunt\"}]"_s,
        u"ребенок 1, поле carer: ожидается parent или guardian, а не «aunt»"_s);
    row("disabled as a number", u", \"children\": [{\"order\": 1, \"disabled\": 1}]"_s,
        u"ребенок 1, поле disabled: ожидается true или false, а не 1"_s);
    row("months of a child reversed",
        u", \"children\": [{\"order\": 1, \"from_month\": 5, \"to_month\": 4}]"_s,
        u"ребенок 1: месяц «По месяц» (апрель) раньше месяца «С месяца» (май)"_s);
    row("an unknown code", u", \"incomes\": [{\"month\": 1, \"code\": \"9999\", \"amount\": 1}]"_s,
        u"платеж 1: код дохода 9999 неизвестен"_s);
    row("a code as a number", u", \"incomes\": [{\"month\": 1, \"code\": 2000, \"amount\": 1}]"_s,
        u"платеж 1, поле code: код дохода должен быть строкой, а не 2000"_s);
    row("three decimals",
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": 0.125}]"_s,
        u"платеж 1, поле amount: сумма должна быть числом рублей с не более чем двумя знаками"_s);
    row("three decimals in a string",
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": \"1.005\"}]"_s,
        u"платеж 1, поле amount: сумма должна быть"_s);
    row("an amount too large",
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": 1e12}]"_s,
        u"платеж 1, поле amount: сумма должна быть"_s);
    row("an amount as a word",
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": \"много\"}]"_s,
        u"платеж 1, поле amount: сумма должна быть"_s);
    row("an income without a month", u", \"incomes\": [{\"code\": \"2000\", \"amount\": 1}]"_s,
        u"платеж 1, поле month: месяц должен быть целым числом от 1 до 12, а не ничего"_s);
    row("an income's unknown field",
        u", \"incomes\": [{\"month\": 1, \"code\": \"2000\", \"amount\": 1, \"note\": \"x\"}]"_s,
        u"платеж 1, поле note: неизвестное поле"_s);
}

void TestYearFile::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        parse(bytes);
        QFAIL("read");
    } catch (const EYearFileError &error) {
        QVERIFY2(error.Message().startsWith(u"Файл года «год.json»"_s),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
}

void TestYearFile::roundTrip()
{
    TTaxpayerYear year;
    year.Year = 2024;
    year.FirstMonth = 3;
    year.LastMonth = 11;
    year.PreviousIncome = 12345678;
    year.ResidentFromMonth = 6;
    year.Statuses = {TTaxpayerStatus::Chernobyl3000};
    year.Children = {{5, true, TChildCarer::Guardian, true, 2, 10}, {1, false, {}, false, 1, 12}};
    year.Incomes = {{3, u"2000"_s, 9500000, 0},
                    {4, u"2012"_s, 4778158, 0},
                    {5, u"2762"_s, -50, 3},
                    {6, QString::fromLatin1(SanatoriumVoucherCode), 1, 0}};
    QCOMPARE(parse(YearFileBytes(year)).Year, 2024);
    QVERIFY(ParseYearFile(YearFileBytes(year), u"x"_s, BuiltInRules()) == year);
}

void TestYearFile::salaryFileAndYearFileAgree()
{
    TIncomeTable table;
    table.FillSampleYear();
    const TTableAmounts amounts = ReadTableAmounts(table);
    for (const int year : {2010, 2013, 2020, 2025}) {
        const TLawYear law = ResolveLawYear(BuiltInRules(), year);
        const TDeductionBasis basis = BasisOf(TChildrenCount::Three, true, true, true);
        const TTaxpayerYear fromFile = parse(YearFileBytes(TaxpayerYearOf(year, amounts, basis)));
        compareResults(ComputeLawYear(amounts, basis, law), ComputeLawYear(fromFile, law));
    }
}

void TestYearFile::readingFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"2025.json"_s);
    TTaxpayerYear year;
    year.Year = 2025;
    year.Incomes = {{1, u"2000"_s, 100, 0}};
    WriteYearFile(path, year);
    QVERIFY(ReadYearFile(path, BuiltInRules()) == year);
    try {
        ReadYearFile(folder.path(), BuiltInRules());
        QFAIL("a folder read");
    } catch (const EInOutError &error) {
        QCOMPARE(error.Message(), u"File access denied"_s);
    }
    QVERIFY(LooksLikeYearFile(" \r\n{\"format\""));
    QVERIFY(!LooksLikeYearFile("180000\r\n"));
}

void TestYearFile::writeFailuresInRussian_data()
{
    QTest::addColumn<QString>("name"); // in a fresh folder
    QTest::addColumn<QString>("message");

    QTest::newRow("a folder") << u"folder"_s << u"«%1» — папка, а не файл"_s;
    QTest::newRow("a pipe") << u"pipe"_s << u"«%1» — не обычный файл, а канал"_s;
    QTest::newRow("a link") << u"link"_s
                            << u"«%1» — символическая ссылка: файл, на который она указывает, "
                               "не перезаписывается"_s;
    QTest::newRow("a name too long")
        << QString(300, u'я') << u"имя «%1…» длиннее, чем допускает файловая система"_s;
    QTest::newRow("no such folder") << u"gone/2025.json"_s << u"папки «%1» нет"_s;
}

// What the year's export says of a name it cannot write: which it was.
void TestYearFile::writeFailuresInRussian()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(name);
    QVERIFY(QDir(folder.path()).mkdir(u"folder"_s));
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(u"pipe"_s)).constData(), 0600) == 0);
    QVERIFY(QFile::link(folder.filePath(u"elsewhere"_s), folder.filePath(u"link"_s)));
    try {
        WriteYearFile(path, TTaxpayerYear{});
        QFAIL("written");
    } catch (const EInOutError &error) {
        const QString shown = name.size() > 100     ? path.left(80)
                              : name.contains(u'/') ? QFileInfo(path).absolutePath()
                                                    : path;
        QCOMPARE(RussianFileErrorText(error, path), message.arg(shown));
    }
    QVERIFY(!QFileInfo::exists(folder.filePath(u"elsewhere"_s)));
}

QTEST_GUILESS_MAIN(TestYearFile)
#include "tst_yearfile.moc"
