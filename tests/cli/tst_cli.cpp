// SPDX-License-Identifier: MIT

// The command-line companion end to end: the built program on real files.

#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/YearFile.h"
#include "tests/support/SampleYearResults.h"
#include "tests/support/StatementFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every relative path here is resolved against the test data folder, because run() starts the
// program there by default; a test that runs in a temporary folder has to pass an absolute path or
// copy the file in with fileBytes and writeFile.
const QString SampleYear = u"salary/sample-year.ndfl"_s;
const QString SmallYear = u"cli/small-year.ndfl"_s; // one child's small year
const QString BadCell = u"cli/bad-cell.ndfl"_s;     // the sample year, April's bonus "12a"
// 2025 with one child: January's tax without the child deduction, then the
// computed tax; CR LF.
const QString Withheld2025 = u"cli/sample-year-2025-withheld.txt"_s;

// A rules file for the year after the built-in ones: a higher child limit.
const QByteArray NextYearRules =
    R"({"format": "monthtax-rules/1", "years": {"from": 2027, "to": 2027},
 "parameters": {"child_limit": {"unit": "rub", "values": [
  {"from": "2027-01-01", "value": 500000, "law": "закон", "source": "источник"}]}}})";
// Both rulesFileAccepted and rulesFileRefused write rules.json and year.ndfl into a temporary
// folder and run these arguments there. Year 2027 is the one year past the built-in 2009–2026
// range (see lawYearUncovered), so it can only be computed if the rules file is read and accepted.
const QStringList RulesFileArguments{u"--rules-file"_s, u"rules.json"_s,   u"--year"_s,
                                     u"2027"_s,         u"--children=1"_s, u"--format=json"_s,
                                     u"year.ndfl"_s};

// The result of one run of the program. ExitCode stays -1 only if run() never fills it, and qFatal
// stops the test binary before that can happen. The two channels are raw bytes, kept apart so that
// error messages never mix with the table, CSV or JSON on standard output.
struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the program in the test data folder, in the C locale: "." as the
// decimal separator and windows-1251 for salary files.
TRun run(const QStringList &arguments, const QByteArray &input = {},
         const QString &folder = QStringLiteral(MONTHTAX_TEST_DATA))
{
    QProcess process;
    // Only LC_ALL is overridden and the rest of the caller's environment is kept. Every expected
    // string in these tests assumes the C locale's separator and code page, so the tester's own
    // locale must not leak into the output.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    process.setProcessEnvironment(environment);
    // The working folder is also what makes the "Файл: salary/sample-year.ndfl" headings and the
    // "name: message" errors match. The program prints each file name exactly as it was given on
    // the command line.
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MONTHTAX_CLI), arguments);
    // qFatal aborts the whole test binary, not just the current test. A program that cannot start
    // or will not finish makes every later comparison meaningless.
    if (!process.waitForStarted())
        qFatal("cannot start %s", MONTHTAX_CLI);
    // Closing the write channel gives the program end of file on standard input. With the default
    // empty input, a "-" argument reads nothing, and a program that never touches standard input
    // is not kept waiting.
    process.write(input);
    process.closeWriteChannel();
    // A crash is not a NormalExit, so it ends the tests here and is never compared as an ordinary
    // exit code. The 30 second limit is generous for these small files; endlessStandardInput uses
    // its own QProcess and allows 60 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not finish", MONTHTAX_CLI);
    // Both channels are read only after the process has finished, so each holds the program's
    // complete output.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// This reads from the test data folder whatever the working folder is. It is used to copy sample
// files into temporary folders under other names, or to feed them to standard input.
QByteArray fileBytes(const QString &relativePath)
{
    QFile file(QStringLiteral(MONTHTAX_TEST_DATA "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(relativePath));
    return file.readAll();
}

// QFile's WriteOnly mode truncates an existing file, which exportYear relies on when it rewrites
// an exported year in place. A short write is as fatal as a failed open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every JSON output of the program is a top-level array of records, one per file or справка. Even
// when nothing comes out it is an empty array (see badWithheldFile), so anything else here means
// the output is broken.
QJsonArray jsonOf(const QByteArray &out)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qFatal("not a JSON array: %s", qPrintable(error.errorString()));
    return document.array();
}

// RFC 4180: records end with CR LF; quoted fields may hold commas, quotes
// (doubled) and line ends.
QList<QStringList> csvRecords(const QByteArray &out)
{
    // Decoding to QString first lets the parser walk characters, not bytes. Cyrillic fields and
    // the "·" separator therefore come out whole.
    const QString text = QString::fromUtf8(out);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote and both characters are
            // consumed. For example, "a,""b"" c.ndfl" yields the field a,"b" c.ndfl, which is
            // exactly the oddName of csvRecordsPerFile.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (ch == u'"')
                quoted = false;
            else
                field += ch;
        } else if (ch == u'"') {
            // An opening quote only switches the mode; the quote itself is not stored. Commas and
            // CR LF after it are then kept as text until the closing quote.
            quoted = true;
        } else if (ch == u',') {
            record << std::exchange(field, {});
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << std::exchange(field, {});
            records << std::exchange(record, {});
            // This skips the LF of the CR LF pair that has just ended the record.
            ++i;
        } else {
            field += ch;
        }
    }
    // Anything left over means the output did not end with CR LF. Empty output gives no records,
    // which is how badWithheldFile's expectations stay separate from this parser.
    if (!field.isEmpty() || !record.isEmpty())
        qFatal("CSV does not end with CR LF");
    return records;
}

// The text table's row of a month, split into its cells.
QStringList textRow(const QByteArray &out, const QString &month)
{
    // Splitting on single spaces and dropping empty parts removes the padding that aligns the
    // columns. It also means only cells without spaces can be compared, so thousands must be
    // written without separators in the table.
    const QStringList lines = QString::fromUtf8(out).split(u'\n');
    for (const QString &line : lines) {
        const QStringList cells = line.split(u' ', Qt::SkipEmptyParts);
        // The month name must be the first cell of the line. A sentence such as "Сверка с
        // удержанным налогом: Январь: …" starts with another word, and "Январь:" carries a colon,
        // so neither is taken for the row. The first matching line wins.
        if (!cells.isEmpty() && cells.front() == month)
            return cells;
    }
    return {};
}

// Two справки made by the generator.
QString twoStatements()
{
    // The generator's pieces are joined as text here; the callers choose the encoding.
    // brokenStatements encodes them as windows-1251, and hostileStatements_data encodes them as
    // UTF-16 LE.
    return employerCalculationHead() + employerStatement(0) + employerStatement(1) +
           employerCalculationTail();
}

// The same broken one way: `from`'s first place made `to`.
QByteArray brokenStatements(const QString &from, const QString &to)
{
    QString xml = twoStatements();
    // Only the first occurrence is replaced. If the text is missing, the run stops, so a change in
    // the generator fails loudly instead of silently testing an unbroken file.
    const qsizetype at = xml.indexOf(from);
    if (at < 0)
        qFatal("no \"%s\" in the generated справки", qPrintable(from));
    // windows-1251 matches the encoding the generated head declares; exportNameOfHostileNames has
    // to rewrite that declaration to "UTF-8" before it can write UTF-8 bytes.
    return QStringEncoder("windows-1251").encode(xml.replace(at, from.size(), to));
}

} // namespace

// QtTest runs each private slot as a test function in declaration order. A slot ending in _data
// fills the table of rows that the slot with the same name reads through QFETCH, once per row.
class TestCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deductionGrounds_data();
    void deductionGrounds();
    void textTable();
    void csvRecordsPerFile();
    void jsonPerFile();
    void decimalSeparator_data();
    void decimalSeparator();
    void failedFiles_data();
    void failedFiles();
    void outOfRangeSum();
    void standardInput();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void lawYearText();
    void lawYearCsvAndJson();
    void lawYearUncovered();
    void rulesListing();
    void rulesFileAccepted();
    void rulesFileRefused_data();
    void rulesFileRefused();
    void withheldText();
    void withheldCsvAndJson();
    void badWithheldFile_data();
    void badWithheldFile();
    void yearFiles();
    void yearFileAsItsSalaryFile();
    void anyNumberOfChildren();
    void statementsText();
    void statementsJson();
    void onlyDiffering();
    void exportYear();
    void statementsBesideOtherFiles();
    void hostileStatements_data();
    void hostileStatements();
    void endlessStandardInput_data();
    void endlessStandardInput();
    void binaryFirstLineQuotedShort();
    void exportThroughPlantedLink();
    void exportNameOfHostileNames();
    void declaration_data();
    void declaration();
};

// Columns: the options placed before the file, then January's and February's tax text and the
// period's tax. All of them come from the program's own formulas, since no --year is given.
void TestCli::deductionGrounds_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("january");
    QTest::addColumn<QString>("february");
    QTest::addColumn<QString>("period");

    // Without grounds, January's tax is 13 % of the whole 180000: 180000 × 13 % = 23400.
    QTest::newRow("no grounds") << QStringList{} << u"23400"_s << u"34580"_s << u"329550"_s;
    // --disabled-child and --parent-refusal without --children change nothing: this row's figures
    // equal those of "no grounds".
    QTest::newRow("no count chosen, flags alone")
        << QStringList{u"--disabled-child"_s, u"--parent-refusal"_s} << u"23400"_s << u"34580"_s
        << u"329550"_s;
    // One child: 180000 − 1000 = 179000, and 179000 × 13 % = 23270. February's tax is the same as
    // without the child, so the periods differ only by January's 130: 329550 − 329420 = 130.
    QTest::newRow("one child") << QStringList{u"--children"_s, u"1"_s} << u"23270"_s << u"34580"_s
                               << u"329420"_s;
    // January's 21450 is 13 % of 165000, so every ground together takes 15000 off January's
    // income. February's 34190 is 390 less than 34580, which is 13 % of 3000.
    QTest::newRow("every ground") << QStringList{u"--children"_s,       u"3"_s,
                                                 u"--disabled-child"_s, u"--parent-refusal"_s,
                                                 u"--veteran"_s,        u"--chernobyl"_s}
                                  << u"21450"_s << u"34190"_s << u"323310"_s;
    // The "=" form of a value option must give exactly the figures of the separated "--children 1"
    // form.
    QTest::newRow("value after =")
        << QStringList{u"--children=1"_s} << u"23270"_s << u"34580"_s << u"329420"_s;
}

void TestCli::deductionGrounds()
{
    QFETCH(QStringList, options);
    QFETCH(QString, january);
    QFETCH(QString, february);
    QFETCH(QString, period);

    // The options come before the format and the file name, the same way for every row.
    const TRun result = run(options + QStringList{u"--format"_s, u"json"_s, SampleYear});
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    // The first record of the array is the only file. Its months array is ordered January first,
    // so index 1 is February.
    const QJsonObject file = jsonOf(result.Out).at(0).toObject();
    const QJsonArray months = file[u"months"_s].toArray();
    QCOMPARE(months.at(0)[u"tax_text"_s].toString(), january);
    QCOMPARE(months.at(1)[u"tax_text"_s].toString(), february);
    QCOMPARE(file[u"period_tax_text"_s].toString(), period);
}

void TestCli::textTable()
{
    // With no options the output is the text table of the program's own formulas for one file.
    const TRun result = run({SampleYear});
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY(text.startsWith(u"Файл: salary/sample-year.ndfl\n"_s));
    for (const QString &heading : {u"Месяц"_s, u"Доход"_s, u"Доход с начала года"_s, u"Льгота"_s,
                                   u"Вычеты"_s, u"Налоговая база"_s, u"НДФЛ"_s, u"Не облагается"_s})
        QVERIFY2(text.contains(heading), qPrintable(heading));
    // Month, income, running income, allowance, deductions, tax base, tax, non-taxable.
    QCOMPARE(textRow(result.Out, u"Январь"_s),
             QStringList({u"Январь"_s, u"180000"_s, u"180000"_s, u"0"_s, u"0"_s, u"180000"_s,
                          u"23400"_s, u"0"_s}));
    // February: the running income is 180000 + 270000 = 450000. The base 266000 is 270000 less the
    // 4000 allowance, and 266000 × 13 % = 34580.
    QCOMPARE(textRow(result.Out, u"Февраль"_s),
             QStringList({u"Февраль"_s, u"270000"_s, u"450000"_s, u"4000"_s, u"0"_s, u"266000"_s,
                          u"34580"_s, u"0"_s}));
    // The last cell is the non-taxable column. April has 90000 of it, and jsonPerFile and
    // lawYearCsvAndJson find the same figure.
    QCOMPARE(textRow(result.Out, u"Апрель"_s).last(), u"90000"_s);
    QCOMPARE(textRow(result.Out, u"Май"_s).last(), u"135000"_s);
    // December: the running income reaches 2547000, and the tax is 229500 × 13 % = 29835. The own
    // formulas apply one rate, with no step at 2.4 million.
    QCOMPARE(textRow(result.Out, u"Декабрь"_s),
             QStringList({u"Декабрь"_s, u"229500"_s, u"2547000"_s, u"0"_s, u"0"_s, u"229500"_s,
                          u"29835"_s, u"0"_s}));
    QVERIFY(text.endsWith(u"\nНДФЛ за период: 329550\n"_s));

    // The deductions column: one child and the 400 before 40000 of income.
    const TRun small = run({u"--children"_s, u"1"_s, SmallYear});
    // Cell 4 is the deductions column. With one child, January gets 1000 for the child plus 400,
    // because the small year's running income is still under 40000.
    QCOMPARE(textRow(small.Out, u"Январь"_s).at(4), u"1400"_s);
    // April's running income of 44000 is past 40000, so the 400 is gone and only the child's 1000
    // is left. The base is 4000 − 1000 = 3000, and the tax is 3000 × 13 % = 390.
    QCOMPARE(textRow(small.Out, u"Апрель"_s),
             QStringList({u"Апрель"_s, u"4000"_s, u"44000"_s, u"0"_s, u"1000"_s, u"3000"_s,
                          u"390"_s, u"0"_s}));
}

void TestCli::csvRecordsPerFile()
{
    // A name that needs quoting in both formats.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A comma and doubled quotes in a file name force CSV quoting. The name is written to a
    // temporary folder and passed relatively, so the file column shows it exactly as given.
    const QString oddName = u"a,\"b\" c.ndfl"_s;
    writeFile(folder.filePath(oddName), fileBytes(SampleYear));
    // The small year is given with its absolute path, since the run happens in the temporary
    // folder; its file column shows that path.
    const QString small = QStringLiteral(MONTHTAX_TEST_DATA "/") + SmallYear;

    const TRun result = run({u"--format"_s, u"csv"_s, u"--decimal-separator"_s, u","_s,
                             u"--children"_s, u"1"_s, oddName, small},
                            {}, folder.path());
    QCOMPARE(result.ExitCode, 0);
    const QList<QStringList> records = csvRecords(result.Out);
    // One shared header, then each file's twelve months and its period row: 1 + 13 + 13.
    QCOMPARE(records.size(), 1 + 13 + 13);
    QCOMPARE(records[0],
             QStringList({u"file"_s, u"month"_s, u"income"_s, u"running_income"_s, u"allowance"_s,
                          u"deductions"_s, u"tax_base"_s, u"tax_text"_s, u"non_taxable"_s}));
    // January of the sample year with one child: the deduction is 1000 without the 400, because
    // 180000 is already past 40000. This gives the 179000 base and 23270 tax of deductionGrounds.
    QCOMPARE(records[1], QStringList({oddName, u"1"_s, u"180000"_s, u"180000"_s, u"0"_s, u"1000"_s,
                                      u"179000"_s, u"23270"_s, u"0"_s}));
    QCOMPARE(records[5].last(), u"135000"_s);
    // The period row fills only the file, "period" and the tax text; every other cell is an empty
    // field, not a missing one.
    QCOMPARE(records[13], QStringList({oddName, u"period"_s, {}, {}, {}, {}, {}, u"329420"_s, {}}));
    // The comma of the tax text is quoted, not a field of its own.
    QCOMPARE(records[14 + 5], QStringList({small, u"6"_s, u"10001"_s, u"54001"_s, u"0"_s, u"1000"_s,
                                           u"9001"_s, u"1170,13"_s, u"3500"_s}));
    // Index 26 is the small year's period row; its tax text in cell 7 carries the separator too.
    QCOMPARE(records[26].at(7), u"11986,13"_s);
    for (const QStringList &record : records)
        QCOMPARE(record.size(), 9);
}

void TestCli::jsonPerFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A quote, a backslash and a tab must all be escaped in JSON. Comparing the parsed "file"
    // value with the raw name proves the escaping survives a round trip.
    const QString oddName = u"quote\" backslash\\ tab\t.ndfl"_s;
    writeFile(folder.filePath(oddName), fileBytes(SmallYear));
    const QString sample = QStringLiteral(MONTHTAX_TEST_DATA "/") + SampleYear;

    const TRun result = run({u"--format"_s, u"json"_s, sample, oddName}, {}, folder.path());
    QCOMPARE(result.ExitCode, 0);
    const QJsonArray files = jsonOf(result.Out);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0][u"file"_s].toString(), sample);
    QCOMPARE(files[1][u"file"_s].toString(), oddName);

    const QJsonArray months = files[0][u"months"_s].toArray();
    QCOMPARE(months.size(), 12);
    // March: the running income is 450000 + 220500 = 670500. The base is 220500 − 4000 = 216500,
    // and 216500 × 13 % = 28145.
    const QJsonObject march = months[2].toObject();
    QCOMPARE(march[u"month"_s].toInt(), 3);
    QCOMPARE(march[u"income"_s].toInt(), 220500);
    QCOMPARE(march[u"running_income"_s].toInt(), 670500);
    QCOMPARE(march[u"allowance"_s].toInt(), 4000);
    QCOMPARE(march[u"deductions"_s].toInt(), 0);
    QCOMPARE(march[u"tax_base"_s].toInt(), 216500);
    QCOMPARE(march[u"tax_text"_s].toString(), u"28145"_s);
    QCOMPARE(march[u"non_taxable"_s].toInt(), 0);
    QCOMPARE(months[3][u"non_taxable"_s].toInt(), 90000);
    QCOMPARE(months[4][u"non_taxable"_s].toInt(), 135000);
    QCOMPARE(files[0][u"period_tax_text"_s].toString(), u"329550"_s);
    // The small year without its child: January keeps only the 400.
    const QJsonObject january = files[1][u"months"_s][0].toObject();
    QCOMPARE(january[u"deductions"_s].toInt(), 400);
    QCOMPARE(january[u"tax_base"_s].toInt(), 9600);
    QCOMPARE(january[u"tax_text"_s].toString(), u"1248"_s);
}

void TestCli::decimalSeparator_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("june");
    QTest::addColumn<QString>("period");

    // The first row passes no option, so the C locale that run() sets decides the separator.
    // June's 9001 × 13 % = 1170.13 and the period's 11986.13 are printed with ".".
    QTest::newRow("the locale's, C") << QStringList{} << u"1170.13"_s << u"11986.13"_s;
    QTest::newRow("comma") << QStringList{u"--decimal-separator"_s, u","_s} << u"1170,13"_s
                           << u"11986,13"_s;
    // A single character outside ASCII is accepted, and it reaches the text table and the JSON
    // strings alike. usageErrors refuses an empty separator and a two-character one.
    QTest::newRow("not ASCII") << QStringList{u"--decimal-separator=·"_s} << u"1170·13"_s
                               << u"11986·13"_s;
}

void TestCli::decimalSeparator()
{
    QFETCH(QStringList, options);
    QFETCH(QString, june);
    QFETCH(QString, period);

    const QStringList arguments = options + QStringList{u"--children"_s, u"1"_s, SmallYear};
    const TRun text = run(arguments);
    QCOMPARE(text.ExitCode, 0);
    // Cell 6 of a text row is the tax column (month, income, running income, allowance,
    // deductions, base, tax).
    QCOMPARE(textRow(text.Out, u"Июнь"_s).at(6), june);
    QVERIFY(QString::fromUtf8(text.Out).endsWith(u"НДФЛ за период: "_s + period + u'\n'));

    // The same arguments plus --format json. The JSON tax text must carry the same separator as
    // the text table.
    const TRun json = run(arguments + QStringList{u"--format"_s, u"json"_s});
    const QJsonObject file = jsonOf(json.Out).at(0).toObject();
    QCOMPARE(file[u"months"_s][5][u"tax_text"_s].toString(), june);
    QCOMPARE(file[u"period_tax_text"_s].toString(), period);
}

void TestCli::failedFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("text") << u"text"_s;
    QTest::newRow("csv") << u"csv"_s;
    QTest::newRow("json") << u"json"_s;
}

void TestCli::failedFiles()
{
    QFETCH(QString, format);

    // The broken cell comes first and the missing file third. Their errors must appear on standard
    // error in argument order, while the two good files between and after them are still printed.
    const TRun result =
        run({u"--format"_s, format, BadCell, SampleYear, u"cli/missing.ndfl"_s, SmallYear});
    // Status 1 means some file failed; it is not 2, the status of a usage error. Both messages use
    // the "name: " prefix, and the integer parse message is printed with its quotes doubled.
    QCOMPARE(result.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(result.Err),
             u"cli/bad-cell.ndfl: строка 16: ''12a'' is not a valid integer value.\n"
             "cli/missing.ndfl: The specified file was not found.\n"_s);

    // The good files still come out, the failed ones not at all.
    const QString out = QString::fromUtf8(result.Out);
    QVERIFY(out.contains(SampleYear));
    QVERIFY(out.contains(SmallYear));
    QVERIFY(!out.contains(BadCell));
    QVERIFY(!out.contains(u"missing"_s));
    if (format == u"json"_s) {
        const QJsonArray files = jsonOf(result.Out);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0][u"period_tax_text"_s].toString(), u"329550"_s);
    } else if (format == u"csv"_s) {
        // The CSV still has a single header for the two files that came out: 1 + 13 + 13 records.
        QCOMPARE(csvRecords(result.Out).size(), 1 + 13 + 13);
    } else {
        QCOMPARE(out.count(u"НДФЛ за период: "_s), 2);
    }
}

void TestCli::outOfRangeSum()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QByteArray lines = fileBytes(SampleYear);
    // The first six bytes of the file are January's 180000 (see textTable), and they are replaced
    // by 2147483647, the largest 32-bit int. Alone it fits; adding February's 270000 gives
    // 2147753647, which is past the range.
    lines.replace(0, 6, "2147483647"); // January's salary; with nothing else it still fits
    writeFile(folder.filePath(u"huge.ndfl"_s), lines);

    // February's running income passes the 32-bit range.
    const TRun result = run({u"huge.ndfl"_s}, {}, folder.path());
    // The whole file is refused: not even the months that fit are printed.
    QCOMPARE(result.ExitCode, 1);
    QCOMPARE(result.Out, QByteArray());
    QCOMPARE(QString::fromUtf8(result.Err),
             u"huge.ndfl: Сумма за февраль выходит за пределы от -2147483648 до 2147483647.\n"_s);
}

void TestCli::standardInput()
{
    // "-" reads the salary lines from standard input and is reported under the name "-".
    const TRun result = run({u"--format"_s, u"json"_s, u"-"_s}, fileBytes(SampleYear));
    QCOMPARE(result.ExitCode, 0);
    const QJsonArray files = jsonOf(result.Out);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0][u"file"_s].toString(), u"-"_s);
    QCOMPARE(files[0][u"period_tax_text"_s].toString(), u"329550"_s);

    // Among files, and after "--" a name starting with "-" is a file.
    const TRun mixed = run({SmallYear, u"-"_s, u"--"_s, u"-x"_s}, fileBytes(SampleYear));
    QCOMPARE(mixed.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(mixed.Out).count(u"НДФЛ за период: "_s), 2);
    QVERIFY(mixed.Err.startsWith("-x: "));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no files") << QStringList{};
    QTest::newRow("options but no files") << QStringList{u"--children"_s, u"1"_s};
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s, SampleYear};
    QTest::newRow("unknown short option") << QStringList{u"-c"_s, SampleYear};
    // 51 children is refused; anyNumberOfChildren shows that 5 are accepted.
    QTest::newRow("children 51") << QStringList{u"--children"_s, u"51"_s, SampleYear};
    QTest::newRow("children -1") << QStringList{u"--children=-1"_s, SampleYear};
    // An option left without its value at the end of the list is a usage error, even though a file
    // name comes before it.
    QTest::newRow("children missing") << QStringList{SampleYear, u"--children"_s};
    QTest::newRow("format xml") << QStringList{u"--format"_s, u"xml"_s, SampleYear};
    QTest::newRow("empty separator") << QStringList{u"--decimal-separator="_s, SampleYear};
    QTest::newRow("two-character separator")
        << QStringList{u"--decimal-separator"_s, u",,"_s, SampleYear};
    QTest::newRow("value for a flag") << QStringList{u"--veteran=yes"_s, SampleYear};
    QTest::newRow("year not a number") << QStringList{u"--year"_s, u"2025a"_s, SampleYear};
    // A year of five digits is refused here, while lawYearUncovered shows that a four-digit year
    // outside the rules also gives status 2, with its own message.
    QTest::newRow("year of five digits") << QStringList{u"--year=20255"_s, SampleYear};
    QTest::newRow("year without files") << QStringList{u"--year"_s, u"2025"_s};
    QTest::newRow("rules file without a name") << QStringList{SampleYear, u"--rules-file"_s};
    QTest::newRow("withheld file without a name") << QStringList{SampleYear, u"--withheld-file"_s};
    // An empty folder name for --export-year is refused as usage. A folder that does not exist is
    // refused later, per справка, with status 1 (see exportYear).
    QTest::newRow("export to no folder") << QStringList{u"--export-year"_s, u""_s, SampleYear};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);

    const TRun result = run(arguments);
    QCOMPARE(result.ExitCode, 2);
    QCOMPARE(result.Out, QByteArray());
    QVERIFY(result.Err.startsWith("monthtax-cli: "));
}

void TestCli::helpAndVersion()
{
    // Help goes to standard output with status 0, unlike the usage errors above.
    const TRun help = run({u"--help"_s});
    QCOMPARE(help.ExitCode, 0);
    const QString text = QString::fromUtf8(help.Out);
    QVERIFY(text.startsWith(u"Использование: monthtax-cli"_s));
    for (const QString &option :
         {u"--children"_s, u"--disabled-child"_s, u"--parent-refusal"_s, u"--veteran"_s,
          u"--chernobyl"_s, u"--decimal-separator"_s, u"--format"_s, u"--version"_s, u"--year"_s,
          u"--rules"_s, u"--rules-file"_s})
        QVERIFY2(text.contains(option), qPrintable(option));
    // The C locale names no 8-bit code page.
    QVERIFY(text.contains(u"windows-1251"_s));

    const TRun version = run({u"--version"_s});
    QCOMPARE(version.ExitCode, 0);
    // Only the program name and the final newline are checked, so the version number itself may
    // change without breaking the test.
    QVERIFY(version.Out.startsWith("monthtax-cli "));
    QVERIFY(version.Out.endsWith("\n"));
}

void TestCli::lawYearText()
{
    // --year switches to the law's calculation from January, which has different columns and a
    // different heading.
    const TRun result = run({u"--year"_s, u"2025"_s, u"--children"_s, u"1"_s, SampleYear});
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY(text.startsWith(u"Файл: salary/sample-year.ndfl\nНалоговый год: 2025"_s));
    // Month, income, exempt, taxable from January, deductions, base from
    // January, tax from January, rate, withholding.
    QCOMPARE(textRow(result.Out, u"Январь"_s),
             QStringList({u"Январь"_s, u"180000"_s, u"0"_s, u"180000"_s, u"1400"_s, u"178600"_s,
                          u"23218"_s, u"13"_s, u"23218"_s}));
    // March: 662500 from January is past 450000, no deduction.
    QCOMPARE(textRow(result.Out, u"Март"_s),
             QStringList({u"Март"_s, u"220500"_s, u"4000"_s, u"662500"_s, u"0"_s, u"659700"_s,
                          u"85761"_s, u"13"_s, u"28145"_s}));
    // December's base passes 2.4 million.
    QCOMPARE(textRow(result.Out, u"Декабрь"_s),
             QStringList({u"Декабрь"_s, u"229500"_s, u"0"_s, u"2535000"_s, u"0"_s, u"2532200"_s,
                          u"331830"_s, u"15"_s, u"32479"_s}));
    QVERIFY(text.endsWith(u"\nНДФЛ за период: 331830\nВычеты на детей за период: 1-й ребенок — "
                          "2800\nНа руки за период: 2440170\n"_s));

    // A year ending below what was withheld says what is returned.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QByteArray lines = fileBytes(SmallYear);
    // The small year is split on LF, so index 11 is the twelfth line, December's salary of the
    // first block. Making it negative makes the year's tax 0 under the 2015 rules.
    QList<QByteArray> cells = lines.split('\n');
    cells[11] = "-100000"; // December's salary
    writeFile(folder.filePath(u"refund.ndfl"_s), cells.join('\n'));
    const TRun refund = run({u"--year"_s, u"2015"_s, u"refund.ndfl"_s}, {}, folder.path());
    QCOMPARE(refund.ExitCode, 0);
    // The tax withheld month by month, 12480, is all over-withheld once the year's tax comes to 0.
    // The text names the article under which it is returned.
    QVERIFY2(QString::fromUtf8(refund.Out)
                 .contains(u"НДФЛ за период: 12480\nНалог за год: 0, излишне удержано: 12480 "
                           "(возвращается по ст. 231 НК РФ)\n"_s),
             refund.Out.constData());
}

void TestCli::lawYearCsvAndJson()
{
    const QStringList arguments{u"--year"_s, u"2025"_s, u"--children"_s, u"1"_s, SampleYear};
    const TRun csv = run(arguments + QStringList{u"--format"_s, u"csv"_s});
    QCOMPARE(csv.ExitCode, 0);
    const QList<QStringList> records = csvRecords(csv.Out);
    // One file under --year: a header, twelve months and the period row. Every record has 21
    // cells, checked below.
    QCOMPARE(records.size(), 1 + 13);
    // Today's names first, the new ones after them.
    QCOMPARE(records[0], QStringList({u"file"_s,
                                      u"month"_s,
                                      u"income"_s,
                                      u"running_income"_s,
                                      u"allowance"_s,
                                      u"deductions"_s,
                                      u"tax_base"_s,
                                      u"tax_text"_s,
                                      u"non_taxable"_s,
                                      u"exempt"_s,
                                      u"taxable_from_january"_s,
                                      u"deductions_from_january"_s,
                                      u"base_from_january"_s,
                                      u"tax_from_january"_s,
                                      u"rate_percent"_s,
                                      u"year"_s,
                                      u"net_pay"_s,
                                      u"northern_base_from_january"_s,
                                      u"northern_tax_from_january"_s,
                                      u"resident"_s,
                                      u"child_deductions"_s}));
    // April: the running income is 670500 + 270000 = 940500. The taxable amount from January is
    // 662500 + (270000 − 90000) = 842500, the base is 842500 − 2800 = 839700, and the tax is
    // 839700 × 13 % = 109161. Withheld: 109161 − 85761 = 23400, so the net pay is 270000 − 23400 =
    // 246600.
    QCOMPARE(
        records[4],
        QStringList({SampleYear,  u"4"_s,      u"270000"_s, u"940500"_s, u"0"_s,      u"0"_s,
                     u"180000"_s, u"23400"_s,  u"90000"_s,  u"90000"_s,  u"842500"_s, u"2800"_s,
                     u"839700"_s, u"109161"_s, u"13"_s,     u"2025"_s,   u"246600"_s, u"0"_s,
                     u"0"_s,      u"1"_s,      u"0"_s}));
    QCOMPARE(records[13].mid(0, 8),
             QStringList({SampleYear, u"period"_s, {}, {}, {}, {}, {}, u"331830"_s}));
    // Cell 16 is net_pay. In the period row it carries the year's net pay.
    QCOMPARE(records[13].at(16), u"2440170"_s); // net pay of the year
    for (const QStringList &record : records)
        QCOMPARE(record.size(), 21);

    const TRun json = run(arguments + QStringList{u"--format"_s, u"json"_s});
    QCOMPARE(json.ExitCode, 0);
    const QJsonObject file = jsonOf(json.Out).at(0).toObject();
    QCOMPARE(file[u"year"_s].toInt(), 2025);
    QCOMPARE(file[u"period_tax_text"_s].toString(), u"331830"_s);
    QCOMPARE(file[u"year_tax"_s].toInt(), 331830);
    QCOMPARE(file[u"over_withheld"_s].toInt(), 0);
    const QJsonObject february = file[u"months"_s][1].toObject();
    QCOMPARE(february[u"income"_s].toInt(), 270000);
    QCOMPARE(february[u"allowance"_s].toInt(), 4000);
    QCOMPARE(february[u"exempt"_s].toInt(), 4000);
    // February: the taxable amount from January is 180000 + 266000 = 446000, and the base is
    // 446000 − 2800 = 443200. The tax is 443200 × 13 % = 57616, and the month's tax text is 57616
    // − 23218 = 34398.
    QCOMPARE(february[u"taxable_from_january"_s].toInt(), 446000);
    QCOMPARE(february[u"deductions"_s].toInt(), 1400);
    QCOMPARE(february[u"deductions_from_january"_s].toInt(), 2800);
    QCOMPARE(february[u"base_from_january"_s].toInt(), 443200);
    QCOMPARE(february[u"tax_from_january"_s].toInt(), 57616);
    QCOMPARE(february[u"rate_percent"_s].toInt(), 13);
    QCOMPARE(february[u"tax_text"_s].toString(), u"34398"_s);
    QCOMPARE(file[u"months"_s][11][u"rate_percent"_s].toInt(), 15);
}

void TestCli::lawYearUncovered()
{
    // These are the years just before and just after the built-in 2009–2026 range. Both are usage
    // errors that name the covered range.
    for (const QString &year : {u"2008"_s, u"2027"_s}) {
        const TRun result = run({u"--year"_s, year, SampleYear});
        QCOMPARE(result.ExitCode, 2);
        QCOMPARE(result.Out, QByteArray());
        QVERIFY2(QString::fromUtf8(result.Err)
                     .startsWith(u"monthtax-cli: правил для %1 года нет: правила есть на "
                                 "2009-2026 годы\n"_s.arg(year)),
                 result.Err.constData());
    }
}

void TestCli::rulesListing()
{
    const TRun result = run({u"--rules"_s});
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY(text.startsWith(u"Правила НДФЛ на 2009-2026 годы\n"_s));
    // The 18 built-in years, 2009 to 2026, each have a heading of their own.
    for (int year = 2009; year <= 2026; ++year)
        QVERIFY2(text.contains(u"\n%1 год\n"_s.arg(year)), qPrintable(QString::number(year)));
    // Every parameter of every year with its law and source.
    // Every parameter and income code of every year with its law and source.
    qsizetype entries = 18 * (LawParameterCount + qsizetype(BuiltInRules().IncomeCodes.size()));
    // And the deduction codes of the справка in use each year.
    for (int year = 2009; year <= 2026; ++year)
        entries += qsizetype(ResolveLawYear(BuiltInRules(), year).DeductionCodes->size());
    QCOMPARE(text.count(u"\n      закон: "_s), entries);
    QCOMPARE(text.count(u"\n      источник: "_s), entries);
    QVERIFY(text.contains(u"  код дохода 2006 = northern (с 2025)"_s));
    QCOMPARE(text.count(u"\n  child_limit = "_s), 18);
    const qsizetype year2025 = text.indexOf(u"\n2025 год\n"_s);
    // The 2025 value of the limit must appear after the 2025 heading, not only somewhere in the
    // text.
    QVERIFY(text.indexOf(u"  child_limit = 450000 (с 2025)"_s) > year2025);
    QVERIFY(text.indexOf(u"  rate_scale = 13 % свыше 0; 15 % свыше 2400000; 18 % свыше 5000000; "
                         "20 % свыше 20000000; 22 % свыше 50000000 (с 2025)"_s) > year2025);
    // The 400 ended in 2012 with its limit: both are abolished, neither is 0.
    QVERIFY(text.contains(u"  personal_400 = отменен (с 2012)"_s));
    QVERIFY(text.contains(u"  personal_400_limit = отменен (с 2012)"_s));
    // An abolished parameter is printed as "отменен", never as 0. A scale that had not yet begun
    // gets its own words, checked just below.
    QVERIFY(!text.contains(u"  personal_400 = 0"_s));
    // A scale that had not begun is not called abolished.
    QVERIFY(text.contains(u"  northern_scale = еще нет в законе (с 2009)"_s));
    QVERIFY(!text.contains(u"  northern_scale = отменен"_s));
}

void TestCli::rulesFileAccepted()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // NextYearRules raises child_limit to 500000 for 2027, the year RulesFileArguments asks for.
    writeFile(folder.filePath(u"rules.json"_s), NextYearRules);
    writeFile(folder.filePath(u"year.ndfl"_s), fileBytes(SampleYear));
    const TRun result = run(RulesFileArguments, {}, folder.path());
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    const QJsonObject file = jsonOf(result.Out).at(0).toObject();
    QCOMPARE(file[u"year"_s].toInt(), 2027);
    // 500000 from January is passed in March, not February.
    QCOMPARE(file[u"months"_s][2][u"deductions"_s].toInt(), 0);
    QCOMPARE(file[u"months"_s][1][u"deductions"_s].toInt(), 1400);
    // The listing with the file adds the 2027 year to the built-in ones.
    const TRun listing = run({u"--rules-file=rules.json"_s, u"--rules"_s}, {}, folder.path());
    QVERIFY(QString::fromUtf8(listing.Out).contains(u"\n2027 год\n"_s));

    // Without --year the file changes nothing of the default output.
    const TRun plain = run({u"--rules-file"_s, u"rules.json"_s, u"year.ndfl"_s}, {}, folder.path());
    // Without --year the own formulas ignore the rules file, so the bytes are identical.
    QCOMPARE(plain.Out, run({u"year.ndfl"_s}, {}, folder.path()).Out);
}

void TestCli::rulesFileRefused_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("message");

    // The date of a value must be 1 January. Moving it to March is refused with the parameter, the
    // value's number and the date.
    QByteArray notJanuary = NextYearRules;
    notJanuary.replace("2027-01-01", "2027-03-01");
    QTest::newRow("not 1 January")
        << notJanuary
        << u"monthtax-cli: Файл правил «rules.json»: параметр «child_limit», значение № 1: "
           "дата «2027-03-01» не 1 января: правила меняются только с начала года.\n"_s;
    QByteArray negative = NextYearRules;
    negative.replace("500000", "-1");
    QTest::newRow("negative limit")
        << negative
        << u"monthtax-cli: Файл правил «rules.json»: параметр «child_limit», значение № 1 "
           "(с 2027-01-01): сумма должна быть целым числом рублей от 0 до 1000000000000 или "
           "null, а не -1.\n"_s;
    // The first 40 bytes cut the JSON mid-object. Only the start of the message is compared, so
    // whatever follows "это не JSON" is free.
    QTest::newRow("truncated") << NextYearRules.left(40)
                               << u"monthtax-cli: Файл правил «rules.json»: это не JSON"_s;
}

void TestCli::rulesFileRefused()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath(u"rules.json"_s), rules);
    writeFile(folder.filePath(u"year.ndfl"_s), fileBytes(SampleYear));
    const TRun result = run(RulesFileArguments, {}, folder.path());
    // Refused whole: no output, and nothing computed by half a file.
    QCOMPARE(result.ExitCode, 2);
    QCOMPARE(result.Out, QByteArray());
    QVERIFY2(QString::fromUtf8(result.Err).startsWith(message), result.Err.constData());
}

void TestCli::withheldText()
{
    // The example of the README: January withheld without the child deduction.
    const QStringList arguments{u"--year"_s,          u"2025"_s,    u"--children"_s, u"1"_s,
                                u"--withheld-file"_s, Withheld2025, SampleYear};
    const TRun result = run(arguments);
    QCOMPARE(result.ExitCode, 0);
    QCOMPARE(result.Err, QByteArray());
    // Today's columns, then withheld and difference.
    QCOMPARE(textRow(result.Out, u"Январь"_s),
             QStringList({u"Январь"_s, u"180000"_s, u"0"_s, u"180000"_s, u"1400"_s, u"178600"_s,
                          u"23218"_s, u"13"_s, u"23218"_s, u"23400"_s, u"182"_s}));
    // From cell 8, December shows the computed withholding, the amount withheld and a difference
    // of 0.
    QCOMPARE(textRow(result.Out, u"Декабрь"_s).mid(8),
             QStringList({u"32479"_s, u"32479"_s, u"0"_s}));
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY(text.contains(u"НДФЛ     Удержано    Разница\n"_s));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Empty parts are dropped when splitting, so the check sentence is the second-to-last line and
    // the year's total is the last.
    const QString check = lines.at(lines.size() - 2);
    QVERIFY2(check.startsWith(u"Сверка с удержанным налогом: Январь: удержано 23 400 руб., по "
                              "расчету 23 218 руб., на 182 руб. больше; это 13 % от 1 400 руб.: "
                              "работодатель не предоставил вычет на первого ребенка"_s),
             qPrintable(check));
    // The year's totals close the check: January's 182 roubles over, which the
    // employer returns.
    QCOMPARE(lines.last(), u"Итог сверки: За год удержано 332 012 руб., по расчету 331 830 руб., "
                           "на 182 руб. больше: излишне удержанный налог работодатель возвращает "
                           "по письменному заявлению работника (НК РФ ст. 231 п. 1)."_s);

    // The own formulas: the same amounts against 23270, the 1000 of one child.
    const TRun own = run({u"--children"_s, u"1"_s, u"--withheld-file"_s, Withheld2025, SampleYear});
    QCOMPARE(own.ExitCode, 0);
    // Without --year, January is computed at 23270, so the same 23400 is 130 over, which is 13 %
    // of the 1000 the own formulas give for one child.
    QCOMPARE(textRow(own.Out, u"Январь"_s).mid(6),
             QStringList({u"23270"_s, u"0"_s, u"23400"_s, u"130"_s}));
    QVERIFY(QString::fromUtf8(own.Out).contains(
        u"по формулам программы 23 270 руб., на 130 руб. больше; это 13 % от 1 000 руб.: "
        "работодатель не предоставил вычет на детей"_s));
}

void TestCli::withheldCsvAndJson()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // February unknown, March to December missing: only January counts.
    writeFile(folder.filePath(u"partial.txt"_s), "23400\r\n\r\n1\r\n");
    writeFile(folder.filePath(u"year.ndfl"_s), fileBytes(SampleYear));
    // Everything as computed by the own formulas.
    writeFile(folder.filePath(u"agreeing.txt"_s),
              (SampleYearMonthTaxes.join(u'\n') + u'\n').toUtf8());

    const QStringList law{u"--year"_s,          u"2025"_s,        u"--children"_s, u"1"_s,
                          u"--withheld-file"_s, u"partial.txt"_s, u"year.ndfl"_s};
    const TRun csv = run(law + QStringList{u"--format"_s, u"csv"_s}, {}, folder.path());
    QCOMPARE(csv.ExitCode, 0);
    const QList<QStringList> records = csvRecords(csv.Out);
    QCOMPARE(records.size(), 1 + 13);
    QCOMPARE(records[0].mid(16, 5), QStringList({u"withheld"_s, u"difference"_s, u"first_month"_s,
                                                 u"cause"_s, u"explanation"_s}));
    for (const QStringList &record : records)
        QCOMPARE(record.size(), 31);
    // The year's totals after every other key: January and March known.
    QCOMPARE(records[0].mid(26),
             QStringList({u"withheld_total"_s, u"due_total"_s, u"difference_total"_s,
                          u"settlement"_s, u"causes"_s}));
    // Totals count only the months with a known amount: withheld 23400 + 1 = 23401, due 23218 +
    // 28145 = 51363, difference 23401 − 51363 = −27962.
    QCOMPARE(records[13].mid(26, 4), QStringList({u"23401"_s, u"51363"_s, u"-27962"_s, u"none"_s}));
    QCOMPARE(records[1].mid(15, 6), QStringList({u"2025"_s, u"23400"_s, u"182"_s, {}, {}, {}}));
    // February is unknown: the withheld cell and everything after it are empty, not 0, while the
    // year cell is still filled.
    QCOMPARE(records[2].mid(15, 6), QStringList({u"2025"_s, {}, {}, {}, {}, {}}));
    // March's "1" is the third line: known, far below the computed tax.
    QCOMPARE(records[3].mid(16, 2), QStringList({u"1"_s, u"-28144"_s}));
    // The period row gives the first month that differs and its cause. The explanation text in
    // cell 20 starts with that month.
    QCOMPARE(records[13].mid(15, 5), QStringList({u"2025"_s, {}, {}, u"1"_s, u"deduction"_s}));
    QVERIFY(records[13][20].startsWith(u"Январь: удержано 23 400 руб."_s));

    const TRun json = run(law + QStringList{u"--format"_s, u"json"_s}, {}, folder.path());
    QCOMPARE(json.ExitCode, 0);
    const QJsonObject file = jsonOf(json.Out).at(0).toObject();
    const QJsonArray months = file[u"months"_s].toArray();
    QCOMPARE(months[0][u"withheld"_s].toInt(), 23400);
    QCOMPARE(months[0][u"difference"_s].toInt(), 182);
    // In JSON, an unknown or missing month is null and never 0, so no difference is computed for
    // it.
    QVERIFY(months[1][u"withheld"_s].isNull());
    QVERIFY(months[1][u"difference"_s].isNull());
    QVERIFY(months[11][u"withheld"_s].isNull());
    const QJsonObject reconciliation = file[u"reconciliation"_s].toObject();
    QCOMPARE(reconciliation[u"first_month"_s].toInt(), 1);
    QCOMPARE(reconciliation[u"cause"_s].toString(), u"deduction"_s);
    QVERIFY(reconciliation[u"explanation"_s].toString().contains(u"вычет на первого ребенка"_s));

    // Agreement: no first month and no cause, in CSV and JSON alike.
    const QStringList own{u"--withheld-file"_s, u"agreeing.txt"_s, u"year.ndfl"_s};
    const TRun agreeing = run(own + QStringList{u"--format"_s, u"json"_s}, {}, folder.path());
    QCOMPARE(agreeing.ExitCode, 0);
    const QJsonObject agreed = jsonOf(agreeing.Out).at(0)[u"reconciliation"_s].toObject();
    QVERIFY(agreed[u"first_month"_s].isNull());
    QVERIFY(agreed[u"cause"_s].isNull());
    QCOMPARE(agreed[u"explanation"_s].toString(),
             u"Удержанный налог совпадает с расчетом во всех месяцах."_s);
    const QList<QStringList> agreedCsv =
        csvRecords(run(own + QStringList{u"--format"_s, u"csv"_s}, {}, folder.path()).Out);
    // In the own layout, the withheld columns start after its 9 cells.
    QCOMPARE(agreedCsv[0].mid(9, 5), QStringList({u"withheld"_s, u"difference"_s, u"first_month"_s,
                                                  u"cause"_s, u"explanation"_s}));
    // With every month agreeing, the period row has no totals of differences and no cause. Only
    // the explanation in cell 13 is filled.
    QCOMPARE(agreedCsv[13].mid(7, 6), QStringList({u"329550"_s, {}, {}, {}, {}, {}}));
    QCOMPARE(agreedCsv[13][13], u"Удержанный налог совпадает с расчетом во всех месяцах."_s);

    // Without the option not a byte changes.
    const TRun plain = run({u"--format"_s, u"csv"_s, u"year.ndfl"_s}, {}, folder.path());
    QVERIFY(!plain.Out.contains("withheld"));
}

void TestCli::badWithheldFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("emptyOutput");
    QTest::newRow("text") << u"text"_s << QByteArray();
    // With the withheld file refused, no salary file is printed: CSV still writes its header of 9
    // + 5 + 5 columns, and JSON writes an empty array.
    QTest::newRow("csv") << u"csv"_s
                         << QByteArray("file,month,income,running_income,allowance,deductions,"
                                       "tax_base,tax_text,non_taxable,withheld,difference,"
                                       "first_month,cause,explanation,withheld_total,due_total,"
                                       "difference_total,settlement,causes\r\n");
    QTest::newRow("json") << u"json"_s << QByteArray("[\n]\n");
}

void TestCli::badWithheldFile()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, emptyOutput);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // windows-1251 and CR LF, as salary files: "12р" on the third line.
    writeFile(folder.filePath(u"W"_s), "23400\r\n\r\n12\xF0\r\n");
    writeFile(folder.filePath(u"year.ndfl"_s), fileBytes(SampleYear));

    const TRun bad = run({u"--format"_s, format, u"--withheld-file"_s, u"W"_s, u"year.ndfl"_s}, {},
                         folder.path());
    // A bad withheld file is a file error with status 1. It is reported with the line of its bad
    // cell, like a salary file.
    QCOMPARE(bad.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(bad.Err), u"W: строка 3: ''12р'' is not a valid integer value.\n"_s);
    // Nothing can be checked: no file comes out.
    QCOMPARE(bad.Out, emptyOutput);

    const TRun missing = run({u"--format"_s, format, u"--withheld-file=missing"_s, u"year.ndfl"_s},
                             {}, folder.path());
    QCOMPARE(missing.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(missing.Err), u"missing: The specified file was not found.\n"_s);
    QCOMPARE(missing.Out, emptyOutput);

    // A usage error still comes first, with its own status.
    QCOMPARE(run({u"--withheld-file"_s, u"W"_s, u"--children"_s, u"51"_s, u"year.ndfl"_s}, {},
                 folder.path())
                 .ExitCode,
             2);
}

void TestCli::yearFiles()
{
    // Hired in July 2024 after 250 000 elsewhere, two children, the second
    // disabled from September; kopecks in August and October; nothing in
    // December. By hand: July 40 000 - 1 400, the limit of 350 000 passed in
    // September (250 000 + 132 345.67), December without payments.
    const TRun result = run({u"cli/year-2024.json"_s, u"cli/bad-cell.ndfl"_s});
    QCOMPARE(result.ExitCode, 1);
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY2(text.startsWith(u"Файл: cli/year-2024.json\nНалоговый год: 2024"_s),
             result.Out.constData());
    // July: 40000 − 1400 = 38600, and 38600 × 13 % = 5018. The 250000 from elsewhere plus 40000 is
    // still under the 350000 limit.
    QCOMPARE(textRow(result.Out, u"Июль"_s),
             QStringList({u"Июль"_s, u"40000"_s, u"0"_s, u"40000"_s, u"1400"_s, u"38600"_s,
                          u"5018"_s, u"13"_s, u"5018"_s}));
    // August: the base is 92345.67 − 2800 = 89545.67, and its 13 % is 11640.94, rounded to 11641.
    // Withheld: 11641 − 5018 = 6623. 250000 + 92345.67 is still under 350000, so the 1400 stays.
    QCOMPARE(textRow(result.Out, u"Август"_s),
             QStringList({u"Август"_s, u"52345.67"_s, u"0"_s, u"92345.67"_s, u"1400"_s,
                          u"89545.67"_s, u"11641"_s, u"13"_s, u"6623"_s}));
    // September: 250000 + 132345.67 = 382345.67 passes 350000, so the deduction is 0 and the
    // deductions from January stay 2800. The tax is 129545.67 × 13 % = 16840.94, rounded to 16841,
    // and 16841 − 11641 = 5200.
    QCOMPARE(textRow(result.Out, u"Сентябрь"_s),
             QStringList({u"Сентябрь"_s, u"40000"_s, u"0"_s, u"132345.67"_s, u"0"_s, u"129545.67"_s,
                          u"16841"_s, u"13"_s, u"5200"_s}));
    // The first child got 1400 in July and in August. The second child's right starts only in
    // September, after the limit was passed, so it gets 0.
    QVERIFY(text.contains(u"Вычеты на детей за период: 1-й ребенок — 2800; 2-й ребенок — 0\n"_s));
    // The salary file beside it is refused with the line of its bad cell.
    QCOMPARE(QString::fromUtf8(result.Err),
             u"cli/bad-cell.ndfl: строка 16: ''12a'' is not a valid integer value.\n"_s);

    // A refused year file names its field; the other files are computed.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A birth order of 0 is refused with the year file's name, its line and the child's number,
    // while the sample year after it is still printed.
    writeFile(folder.filePath(u"bad.json"_s),
              R"({"format": "monthtax-year/1", "year": 2025, "children": [{"order": 0}]})");
    const QString sample = QStringLiteral(MONTHTAX_TEST_DATA "/") + SampleYear;
    const TRun bad = run({u"bad.json"_s, sample}, {}, folder.path());
    QCOMPARE(bad.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(bad.Err),
             u"bad.json: Файл года «bad.json», строка 1: ребенок 1: очередность рождения должна "
             "быть числом от 1 до 99.\n"_s);
    QVERIFY(bad.Out.contains("Файл: " + sample.toUtf8()));

    // One CSV cannot hold both layouts.
    const TRun mixed =
        run({u"--format"_s, u"csv"_s, u"cli/year-2024.json"_s, u"cli/small-year.ndfl"_s});
    QCOMPARE(mixed.ExitCode, 1);
    QVERIFY2(mixed.Err.contains("задайте --year"), mixed.Err.constData());
    const TRun json = run({u"--format"_s, u"json"_s, u"cli/year-2024.json"_s});
    const QJsonObject file = jsonOf(json.Out).at(0).toObject();
    // months[7] is August: the kopecks survive as a JSON number.
    QCOMPARE(file[u"months"_s][7][u"income"_s].toDouble(), 52345.67);
    QCOMPARE(file[u"children"_s][1][u"disabled"_s].toBool(), true);
    QCOMPARE(file[u"children"_s][1][u"monthly"_s].toInt(), 13400);
    QCOMPARE(file[u"first_month_at_employer"_s].toInt(), 7);
    QCOMPARE(file[u"income_before_first_month"_s].toInt(), 0); // its payments from July

    // A July hire whose file pays in March: computed as this employer's
    // payment all the same, and said so in the text and the JSON.
    writeFile(folder.filePath(u"hired.json"_s),
              R"({"format": "monthtax-year/1", "year": 2025, "employment": {"first_month": 7},
 "incomes": [{"month": 3, "code": "2000", "amount": 50000},
             {"month": 8, "code": "2000", "amount": 50000}]})");
    const TRun hiredText = run({u"hired.json"_s}, {}, folder.path());
    QVERIFY2(hiredText.Out.contains(
                 u"Налоговый год: 2025, удержание работодателя нарастающим итогом\nЯнварь — июнь: "
                 u"доход 50 000 руб. — до начала работы у этого работодателя (с июля), но посчитан "
                 u"как его выплата; если его выплатили прежние работодатели, укажите его как доход "
                 u"у прежних работодателей.\n"_s.toUtf8()),
             hiredText.Out.constData());
    const TRun hiredJson = run({u"--format=json"_s, u"hired.json"_s}, {}, folder.path());
    const QJsonObject hired = jsonOf(hiredJson.Out).at(0).toObject();
    QCOMPARE(hired[u"first_month_at_employer"_s].toInt(), 7);
    QCOMPARE(hired[u"income_before_first_month"_s].toInt(), 50000);
}

void TestCli::yearFileAsItsSalaryFile()
{
    // The sample year under 2025 with one child, as a salary file with the
    // options and as a year file: one year.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString year = folder.filePath(u"sample.json"_s);
    QString incomes;
    const QList<QByteArray> lines = fileBytes(SampleYear).split('\n');
    // The salary file holds 7 blocks of 12 monthly lines, one block per code in this order.
    const char *codes[] = {"2000",           "2002", "2720", "2760", "2770", "sanatorium_voucher",
                           "bereavement_aid"};
    for (int line = 0; line < 84; ++line) {
        const QByteArray amount = lines.value(line).trimmed();
        // Empty and zero amounts are left out of the year file; the salary file's zero lines add
        // nothing either.
        if (amount.isEmpty() || amount == "0")
            continue;
        incomes += u"%1{\"month\": %2, \"code\": \"%3\", \"amount\": %4}"_s
                       .arg(incomes.isEmpty() ? QString() : u","_s)
                       .arg(line % 12 + 1)
                       .arg(QLatin1StringView(codes[line / 12]), QString::fromLatin1(amount));
    }
    // The children entry of order 1 stands for --children 1, and the year 2025 stands for --year
    // 2025.
    writeFile(year, (u"{\"format\": \"monthtax-year/1\", \"year\": 2025, \"children\": "
                     "[{\"order\": 1}], \"incomes\": [%1]}"_s.arg(incomes))
                        .toUtf8());
    const TRun fromSalary = run(
        {u"--year"_s, u"2025"_s, u"--children"_s, u"1"_s, u"--format"_s, u"json"_s, SampleYear});
    const TRun fromYear = run({u"--format"_s, u"json"_s, year});
    QJsonObject a = jsonOf(fromSalary.Out).at(0).toObject();
    QJsonObject b = jsonOf(fromYear.Out).at(0).toObject();
    // The file name is the only field allowed to differ between the two outputs; everything else
    // must match the JSON object exactly.
    a.remove(u"file"_s);
    b.remove(u"file"_s);
    QCOMPARE(a, b);
}

void TestCli::anyNumberOfChildren()
{
    // Five children in 2025, the fourth disabled: 1400 + 2800 + 6000 +
    // (6000 + 12 000) + 6000 = 34 200 a month until 450 000.
    const TRun result = run({u"--year"_s, u"2025"_s, u"--children"_s, u"5"_s,
                             u"--disabled-child=4"_s, u"--format"_s, u"json"_s, SampleYear});
    QCOMPARE(result.ExitCode, 0);
    const QJsonObject file = jsonOf(result.Out).at(0).toObject();
    // January gets the full 34200 of the existing sum: the sample year's January income is 180000,
    // under 450000.
    QCOMPARE(file[u"months"_s][0][u"deductions"_s].toInt(), 34200);
    QCOMPARE(file[u"children"_s].toArray().size(), 5);
    // The fourth child's monthly amount is 6000 + 12000 = 18000, its order amount plus the
    // disability amount.
    QCOMPARE(file[u"children"_s][3][u"monthly"_s].toInt(), 18000);
    const TRun missing = run({u"--children"_s, u"2"_s, u"--disabled-child=3"_s, SampleYear});
    // A disabled-child number past the count is a usage error, status 2.
    QCOMPARE(missing.ExitCode, 2);
    QVERIFY(missing.Err.contains("ребенка-инвалида № 3 нет: детей 2"));
}

// The справки of one file with their check, in the JSON records that have one.
QList<QJsonObject> statementRecords(const QByteArray &out)
{
    QList<QJsonObject> records;
    // Records without a "statement" key, such as the year across employers, are left out, so
    // indexes count only справки.
    for (const QJsonValue value : jsonOf(out)) {
        if (value.toObject().contains(u"statement"_s))
            records << value.toObject();
    }
    return records;
}

void TestCli::statementsText()
{
    // Six справки in one file, each with its table by the 2025 law.
    const TRun result = run({u"statement/check/causes-2025.xml"_s});
    QCOMPARE(result.ExitCode, 0);
    const QString text = QString::fromUtf8(result.Out);
    // Each справка: its month table by the law of its year, then its check.
    QCOMPARE(text.count(u"\nНалоговый год: 2025, удержание работодателя"_s), 6);
    QVERIFY2(text.startsWith(u"Файл: statement/check/causes-2025.xml, справка № 1: Ветрова Дарина "
                             "Олеговна, ИНН 771234567859; налоговый агент ООО «Северный ветер», "
                             "ИНН 7701123589, КПП 770101001\n"_s),
             result.Out.constData());
    // One справка agrees and the other five differ; each cause listed below appears at least once
    // among them.
    QCOMPARE(text.count(u"Проверка справки: цифры совпадают с расчетом"_s), 1);
    // Each справка opens with its verdict.
    QVERIFY2(text.contains(u"КПП 770101001\nСправка сходится с расчетом по закону 2025 года: налог "
                           u"удержан верно.\nНалоговый год: 2025"_s),
             result.Out.constData());
    QCOMPARE(text.count(u"\nСправка расходится с расчетом по закону 2025 года"_s), 5);
    // An income left out of the calculation leaves no sum to name.
    QVERIFY(text.contains(u"\nСправка расходится с расчетом по закону 2025 года без сумм, которые "
                          u"программа не считает; сколько налога удержано лишнего или недостает, "
                          u"по ней сказать нельзя.\n"_s));
    QCOMPARE(text.count(u"Проверка справки: цифры расходятся с расчетом"_s), 5);
    for (const char *cause : {"deduction", "allowance", "rate", "rounding", "unexplained"})
        QVERIFY2(text.contains(u"Причина (%1): "_s.arg(QLatin1StringView(cause))), cause);
    QVERIFY(text.contains(u"Не вошло в расчет: доход с кодом 1400 — 20000\n"_s));
    QVERIFY(text.contains(u"Допущение: Право на вычеты на детей принято на весь год"_s));
    // May: 500 000 from January, over the limit.
    QCOMPARE(textRow(result.Out, u"Май"_s).at(4), u"0"_s);
    QVERIFY(result.Err.isEmpty());
}

void TestCli::statementsJson()
{
    const TRun result =
        run({u"--format=json"_s, u"statement/check/two-employers-2025-a.xml"_s,
             u"statement/check/two-employers-2025-b.xml"_s, u"statement/check/causes-2025.xml"_s});
    QCOMPARE(result.ExitCode, 0);
    const QJsonArray all = jsonOf(result.Out);
    const QList<QJsonObject> statements = statementRecords(result.Out);
    // Three files give eight справки. The single year-across-employers record is not counted among
    // them.
    QCOMPARE(statements.size(), 8);
    // The month table's fields stay as a year file's.
    const QJsonObject limit = statements[3];
    QCOMPARE(limit[u"year"_s].toInt(), 2025);
    QCOMPARE(limit[u"months"_s].toArray().size(), 12);
    QCOMPARE(limit[u"statement"_s][u"number"_s].toString(), u"2"_s);
    QCOMPARE(limit[u"statement"_s][u"form"_s].toString(), u"6-НДФЛ"_s);
    QCOMPARE(limit[u"statement"_s][u"person"_s][u"inn"_s].toString(), u"773355779900"_s);
    QCOMPARE(limit[u"statement"_s][u"employer"_s][u"kpp"_s].toString(), u"770101001"_s);
    const QJsonObject check = limit[u"check"_s].toObject();
    QCOMPARE(check[u"agrees"_s].toBool(), false);
    QVERIFY(check[u"verdict"_s].toString().startsWith(u"Справка расходится с расчетом"_s));
    QCOMPARE(check[u"cause"_s].toString(), u"deduction"_s);
    // The справка states 16800 of deductions where the law gives 5600, so the cause is
    // "deduction". A figure the справка does not state is JSON null, not 0.
    QCOMPARE(check[u"figures"_s][u"deductions"_s][u"stated"_s].toDouble(), 16800.0);
    QCOMPARE(check[u"figures"_s][u"deductions"_s][u"computed"_s].toDouble(), 5600.0);
    QCOMPARE(check[u"figures"_s][u"computed"_s][u"computed"_s].toDouble(), 155272.0);
    QCOMPARE(check[u"figures"_s][u"not_withheld"_s][u"stated"_s].type(), QJsonValue::Null);
    QCOMPARE(check[u"sections"_s][0][u"rate_percent"_s].toInt(), 13);
    QCOMPARE(check[u"sections"_s][0][u"base"_s][u"stated"_s].toDouble(), 1183200.0);
    QCOMPARE(check[u"broken_ratios"_s].toArray().size(), 0);
    QVERIFY(check[u"assumptions"_s].toArray().size() >= 1);
    // The first справка agrees, so its cause is null.
    QCOMPARE(statements[0][u"check"_s][u"cause"_s].type(), QJsonValue::Null);

    // The year across employers comes after the справки, once.
    QJsonObject across;
    int acrossRecords = 0;
    for (const QJsonValue value : all) {
        if (value.toObject().contains(u"year_across_employers"_s)) {
            across = value[u"year_across_employers"_s].toObject();
            ++acrossRecords;
        }
    }
    QCOMPARE(acrossRecords, 1);
    QCOMPARE(across[u"year"_s].toInt(), 2025);
    QCOMPARE(across[u"employers"_s].toArray().size(), 2);
    QCOMPARE(across[u"total"_s][u"base"_s].toDouble(), 3000000.0);
    // A total base of 3000000 gives 2400000 × 13 % + 600000 × 15 % = 312000 + 90000 = 402000.
    QCOMPARE(across[u"year_tax"_s].toDouble(), 402000.0);
    QCOMPARE(across[u"to_pay"_s].toDouble(), 12000.0);
    QCOMPARE(across[u"due_date"_s].toString(), u"2026-12-01"_s);
    // due_date uses ISO order, while the sentences use day.month.year.
    QVERIFY(across[u"sentences"_s].toArray().last().toString().contains(u"01.12.2026"_s));
}

void TestCli::onlyDiffering()
{
    // Of the six, the one that agrees is left out; of the year across
    // employers only one with something to pay is shown.
    const TRun result = run({u"--only-differing"_s, u"statement/check/causes-2025.xml"_s,
                             u"statement/check/child-two-employers-2024-a.xml"_s,
                             u"statement/check/child-two-employers-2024-b.xml"_s});
    // Nothing failing is not the same as nothing differing: status stays 0.
    QCOMPARE(result.ExitCode, 0);
    const QString text = QString::fromUtf8(result.Out);
    QCOMPARE(text.count(u"Проверка справки: "_s), 5);
    QVERIFY(!text.contains(u"цифры совпадают"_s));
    QVERIFY(!text.contains(u"справка № 1:"_s));
    QVERIFY(text.contains(u"Год по всем работодателям: Федоров Глеб Андреевич"_s));
    QVERIFY(text.contains(u"Итого к уплате по уведомлению налогового органа: 2 548 руб."_s));

    // A 2-НДФЛ of sign 2 (tax not withheld) beside the one of sign 1 is the
    // same employer's, not a second employer.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString first = QStringDecoder("windows-1251")(fileBytes(u"statement/ndfl2-5.06.xml"_s));
    QString second = first;
    // Only the sign attribute changes, so the copy has the same person and employer. The program
    // must not count it as a second employer, so no year-across-employers block appears.
    second.replace(u"Признак=\"1\""_s, u"Признак=\"2\""_s);
    writeFile(folder.filePath(u"sign2.xml"_s), QStringEncoder("windows-1251")(second));
    const TRun signs = run({QStringLiteral(MONTHTAX_TEST_DATA "/statement/ndfl2-5.06.xml"),
                            folder.filePath(u"sign2.xml"_s)});
    QCOMPARE(signs.ExitCode, 0);
    QCOMPARE(QString::fromUtf8(signs.Out).count(u"Проверка справки: "_s), 4);
    QVERIFY(!signs.Out.contains("Год по всем работодателям"));

    const TRun agreeing = run({u"--only-differing"_s, u"--format=json"_s,
                               u"statement/check/correction-2025-first.xml"_s,
                               u"statement/check/correction-2025-second.xml"_s});
    QCOMPARE(agreeing.ExitCode, 0);
    // Both correction files agree, so with --only-differing the JSON array is empty.
    QCOMPARE(jsonOf(agreeing.Out).size(), 0);
}

void TestCli::exportYear()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const TRun result =
        run({u"--export-year"_s, folder.path(), u"statement/check/causes-2025.xml"_s,
             u"statement/check/ndfl2-2019.xml"_s});
    QCOMPARE(result.ExitCode, 0);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    // The two inputs give eight справки, one year file each, named year-ИНН-ИНН-КПП-number.
    QCOMPARE(files.size(), 8);
    QVERIFY2(files.contains(u"2025-773355779900-7701123589-770101001-2.json"_s),
             qPrintable(files.join(u' ')));
    // Read back and computed again, the year gives the check's tax.
    const QString path = folder.filePath(u"2025-773355779900-7701123589-770101001-2.json"_s);
    const TTaxpayerYear year = ReadYearFile(path, BuiltInRules());
    QCOMPARE(year.Children.size(), std::size_t(1));
    // YearTax is in kopecks: 15527200 is 155272.00, the computed tax that statementsJson finds for
    // the same справка number and person.
    QCOMPARE(ComputeLawYear(year, ResolveLawYear(BuiltInRules(), 2025)).YearTax, 15'527'200);
    // Corrected by hand — the child's right ends in February — and computed again.
    TTaxpayerYear corrected = year;
    corrected.Children[0].ToMonth = 2;
    // Two months of the child's right leave less deduction, so the recomputed tax rises to 155636.
    writeFile(path, YearFileBytes(corrected));
    const TRun again = run({path});
    QCOMPARE(again.ExitCode, 0);
    QVERIFY2(again.Out.contains("НДФЛ за период: 155636\n"), again.Out.constData());

    // A folder that is not there: each справка fails, named.
    const TRun missing = run({u"--export-year"_s, folder.filePath(u"nowhere"_s),
                              u"statement/check/two-employers-2025-a.xml"_s});
    QCOMPARE(missing.ExitCode, 1);
    // Each справка of the file fails on its own, named by file and number, and the status is 1.
    QVERIFY2(missing.Err.startsWith("statement/check/two-employers-2025-a.xml, справка № 3"),
             missing.Err.constData());
}

void TestCli::statementsBesideOtherFiles()
{
    // A salary file, a year file, the personal account's ZIP and a 2-НДФЛ in
    // windows-1251, told apart by their content whatever their names.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An archive under a .ndfl name: the file kind comes from the content, not the extension.
    writeFile(folder.filePath(u"zip.ndfl"_s), fileBytes(u"statement/account-2023.zip"_s));
    const TRun result = run({SampleYear, u"cli/year-2024.json"_s, folder.filePath(u"zip.ndfl"_s),
                             u"statement/ndfl2-5.06.xml"_s});
    QCOMPARE(result.ExitCode, 0);
    const QString text = QString::fromUtf8(result.Out);
    QVERIFY(text.startsWith(u"Файл: "_s + SampleYear + u"\n"_s));
    QVERIFY(text.contains(u"Файл: cli/year-2024.json\n"_s));
    QVERIFY(text.contains(u"справка № 2: Осипова Зоя Марковна, ИНН 780314159289"_s));
    QVERIFY(text.contains(u"справка № 1: Снегирёва Алёна Викторовна"_s));
    QVERIFY(text.contains(u"справка № 2: Ковалевич Янка; налоговый агент"_s));
    // Three справки come from the archive and the 2-НДФЛ file together; the salary file and the
    // year file add tables but no checks.
    QCOMPARE(text.count(u"Проверка справки: "_s), 3);

    // From standard input too, and the deduction codes in the rules listing.
    const TRun piped = run({u"-"_s}, fileBytes(u"statement/ndfl6-5.05-utf8.xml"_s));
    QCOMPARE(piped.ExitCode, 0);
    // Standard input is detected as a справка too, and reported under "-".
    QVERIFY(piped.Out.startsWith("Файл: -, справка № 7: Ершов Максим Юрьевич"));
    const TRun rules = run({u"--rules"_s});
    QVERIFY(rules.Out.contains("  код вычета 126 = child_first_parent (с 2016) - "));
}

void TestCli::hostileStatements_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The program must recognize each refused input and name the reason in the message, not just
    // fail.
    QTest::newRow("a PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n") << u"это PDF"_s;
    // 100 nested elements under the root go past the depth the program reads.
    QTest::newRow("deep nesting") << QByteArray("<?xml version=\"1.0\"?><Файл>") +
                                         QByteArray("<a>").repeated(100)
                                  << u"вложены глубже"_s;
    QTest::newRow("broken XML")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Файл ВерсФорм=\"5.05\">")
        << u"не прочитан"_s;
    // An archive with nothing in it: the 22 bytes of an end record alone.
    QTest::newRow("an empty archive")
        << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') << u"не прочитан"_s;

    const QString good = twoStatements();
    // A shorter name for the helper, so the rows below fit.
    const auto broken = &brokenStatements;
    QString attributes;
    // 100000 distinct attributes on one element go far past the limit of 64. The message names the
    // element's line.
    for (int i = 0; i < 100'000; ++i)
        attributes += QStringLiteral(" a%1=\"1\"").arg(i);
    QTest::newRow("100 000 attributes of one element")
        << QByteArray(broken(u"<ФИО Фамилия=\"Бобров\""_s,
                             u"<ФИО"_s + attributes + u" Фамилия=\"Бобров\""_s))
        << u"строка 8: у элемента больше 64 атрибутов"_s;
    // 2 << 20 is 2097152 characters, an unclosed comment over the 1 MB the program allows.
    QTest::newRow("a comment without end")
        << QByteArray(broken(u"<НДФЛ6.2>"_s, u"<НДФЛ6.2><!--"_s + QString(2 << 20, u'x')))
        << u"строка 6: комментарий длиннее 1 МБ"_s;
    // The same good text encoded as UTF-16 LE is refused for its encoding alone.
    QTest::newRow("UTF-16") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(good))
                            << u"кодировка UTF-16 не поддерживается"_s;
    // 2-НДФЛ 5.06 allows no negative income.
    QByteArray negative = fileBytes(u"statement/ndfl2-5.06.xml"_s);
    // Only the first stated amount of 60000.00 in the file turns negative.
    negative.replace("=\"60000.00\"", "=\"-60000.00\"");
    QTest::newRow("a negative income of 2-НДФЛ 5.06")
        << negative << u"атрибут «СумДоход»: «-60000.00» — отрицательная сумма"_s;
}

void TestCli::hostileStatements()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // Refused whole with a message naming the file; the next file is still
    // computed.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath(u"hostile.xml"_s), bytes);
    const QString good = QStringLiteral(MONTHTAX_TEST_DATA "/statement/check/ndfl2-2019.xml");
    // The good file comes second and still prints its two checks, so one refused file does not
    // stop the run.
    const TRun result = run({u"hostile.xml"_s, good}, {}, folder.path());
    QCOMPARE(result.ExitCode, 1);
    const QString error = QString::fromUtf8(result.Err);
    QVERIFY2(error.startsWith(u"hostile.xml: Файл «hostile.xml» не прочитан: "_s),
             qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Exactly one line on standard error: one message for the refused file and nothing from the
    // good one.
    QCOMPARE(error.count(u'\n'), 1);
    QCOMPARE(QString::fromUtf8(result.Out).count(u"Проверка справки: "_s), 2);
}

void TestCli::endlessStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // A file on standard input is cut off at 256 MB; a withheld file fails at its first line
    // longer than 4096 bytes.
    QTest::newRow("a file") << QStringList{u"-"_s}
                            << u"-: на стандартном входе больше 256 МБ, чтение остановлено.\n"_s;
    QTest::newRow("the amounts withheld")
        << QStringList{u"--withheld-file"_s, u"-"_s, SampleYear}
        << u"-: строка 1 длиннее 4096 байт: это не файл сумм.\n"_s;
}

void TestCli::endlessStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // A source without end is read to a limit and refused, never held.
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(MONTHTAX_TEST_DATA));
    // /dev/zero never ends and has no line break, so only the program's limits can stop the read.
    process.setStandardInputFile(u"/dev/zero"_s);
    process.start(QStringLiteral(MONTHTAX_CLI), arguments);
    // The 60 seconds leave room for reading up to 256 MB.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), message);
}

void TestCli::binaryFirstLineQuotedShort()
{
    // Neither a справка nor a year file: a salary file whose first line is
    // 100 000 bytes with NUL and escape characters.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A 100000-byte first line that starts with ESC and NUL.
    QByteArray line(100'000, 'x');
    line[0] = '\x1b';
    line[1] = '\0';
    writeFile(folder.filePath(u"binary"_s), line + "\n");
    const TRun result = run({u"binary"_s}, {}, folder.path());
    QCOMPARE(result.ExitCode, 1);
    QCOMPARE(QString::fromUtf8(result.Err), u"binary: строка 1: ''\\u001b\\u0000"_s +
                                                QString(38, u'x') +
                                                u"…'' is not a valid integer value.\n"_s);
}

void TestCli::exportThroughPlantedLink()
{
    // A link under the name the export will choose, to a file outside the
    // folder or to none: what it points to is neither written nor made, the
    // link stays a link, whoever runs the program.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString victim = outside.filePath(u"victim"_s);
    writeFile(victim, "keep");
    const QString name = u"2025-773355779900-7701123589-770101001-2.json"_s;
    // One link points to an existing file outside the folder, the other to a name that does not
    // yet exist. Both must be left as they are.
    for (const QString &target : {victim, outside.filePath(u"created"_s)}) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QFile::link(target, folder.filePath(name)));
        const TRun result =
            run({u"--export-year"_s, folder.path(), u"statement/check/causes-2025.xml"_s});
        QCOMPARE(result.ExitCode, 1);
        // Only the справка whose name is taken by the link fails, with status 1, and the message
        // names the link's path.
        QVERIFY2(result.Err.contains("год справки не записан: «" + folder.filePath(name).toUtf8() +
                                     "» — символическая ссылка"),
                 result.Err.constData());
        QVERIFY(QFileInfo(folder.filePath(name)).isSymLink());
        // The other справки of the file are written.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).size() > 1);
    }
    // The outside file still holds its four bytes, and the missing target was never made.
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(outside.filePath(u"created"_s)));
}

void TestCli::exportNameOfHostileNames()
{
    // A person without ИНН whose surname turns the text around (U+202E) and
    // runs to 1 000 letters: the name has neither and fits any file system.
    QString xml = employerCalculationHead() + employerStatement(0) + employerCalculationTail();
    // Without the person's ИНН, the export name falls back to the surname, as the check on the
    // file name below shows.
    xml.replace(QRegularExpression(u" ИННФЛ=\"\\d+\""_s), QString());
    // The declared encoding must match the bytes written by toUtf8.
    xml.replace(u"windows-1251"_s, u"UTF-8"_s);
    xml.replace(u"Фамилия=\"Бобров\""_s,
                u"Фамилия=\"Бобров\u202Enosj."_s + QString(1000, u'я') + u'"');
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeFile(folder.filePath(u"long.xml"_s), xml.toUtf8());
    // This run comes before "out" exists; its refusal is checked at the end of the test.
    const TRun result =
        run({u"--export-year"_s, folder.filePath(u"out"_s), u"long.xml"_s}, {}, folder.path());
    QVERIFY(QDir(folder.path()).mkdir(u"out"_s));
    const TRun written =
        run({u"--export-year"_s, folder.filePath(u"out"_s), u"long.xml"_s}, {}, folder.path());
    QCOMPARE(written.ExitCode, 0);
    const QStringList files = QDir(folder.filePath(u"out"_s)).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The name starts with the year and the surname without U+202E. The 1000 letters are cut so
    // that the encoded name fits the common limit of 255 bytes.
    QVERIFY2(files[0].startsWith(u"2023-Бобровnosj.яя"_s), qPrintable(files[0]));
    QVERIFY(!files[0].contains(QChar(0x202E)));
    QVERIFY(QFile::encodeName(files[0]).size() <= 255);
    // No folder: refused in Russian, naming it.
    QCOMPARE(result.ExitCode, 1);
    QVERIFY2(result.Err.contains("год справки не записан: папки «"), result.Err.constData());
}

// The refund of a declaration: from its file, from the quick options, and
// what is refused (a file at fault: status 1; an option: status 2).
void TestCli::declaration_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");
    const QString file = u"declaration/family-2024.json"_s;
    // Text, JSON and CSV rows each check one line of the same declaration.
    QTest::newRow("text") << QStringList{u"--declaration"_s, file} << 0
                          << u"Итого к возврату: 271232"_s;
    QTest::newRow("text: the limit and its law")
        << QStringList{u"--declaration"_s, file} << 0
        << u"социальный вычет, обучение ребенка (Маша): заявлено 80000.50, предоставлено 80000.50"_s;
    QTest::newRow("text: sheet 7")
        << QStringList{u"--declaration"_s, file} << 0
        << u"Приложение 7 («Квартира, Москва, ул. Лесная, 5-12»): право возникло 15.06.2023"_s;
    QTest::newRow("json") << QStringList{u"--declaration"_s, file, u"--format=json"_s} << 0
                          << u"\"refund\": 271232.00"_s;
    // The declaration's CSV separates fields with ";", unlike the salary tables.
    QTest::newRow("csv") << QStringList{u"--declaration"_s, file, u"--format"_s, u"csv"_s} << 0
                         << u"2024;claimable;social;education_child;80000.50;80000.50;none;"_s;
    // 19500 is 13 % of 150000, so 150000 of the 200000 spent on treatment is granted.
    QTest::newRow("quick") << QStringList{u"--income"_s,      u"2024:1200000"_s,
                                          u"--expense"_s,     u"2024:treatment:200000"_s,
                                          u"--filing-date"_s, u"2025-03-01"_s}
                           << 0 << u"Итого к возврату: 19500"_s;
    // The 2020 year's 13000, 13 % of 100000, is lost to the closed window; the status stays 0.
    QTest::newRow("filed too late")
        << QStringList{u"--income"_s, u"2020:1200000"_s, u"--expense"_s, u"2020:treatment:100000"_s,
                       u"--filing-date=2025-03-01"_s}
        << 0 << u"Не возвращено из-за истечения срока: 13000."_s;
    // The справка of 2019 pays January-March (130 000) and gives 16 800 by code 126: the law
    // gives 3 × (1 400 + 1 400 + 3 000) = 17 400 for the months paid, 600 is claimed, and
    // 14 196 - 108 600 × 13 % = 78 comes back.
    const QStringList children{u"--declaration"_s, u"declaration/children-2019.json"_s,
                               u"statement/ndfl2-5.06.xml"_s};
    QTest::newRow("children: by the справка's months")
        << children << 0
        << u"Вычеты на детей по закону года (доход по месяцам справок): положено 17400.00, "
           "предоставлено агентами 16800.00."_s;
    QTest::newRow("children: the refund") << children << 0 << u"Итого к возврату: 78"_s;
    // Each limit's value in its own unit: years, a share of income.
    QTest::newRow("closed window's years")
        << QStringList{u"--income"_s, u"2020:1200000"_s, u"--home"_s, u"2020:1000000"_s,
                       u"--filing-date=2025-03-01"_s}
        << 0 << u"остаток переходит дальше (3 г.; НК РФ ст. 78 п. 7"_s;
    // 25 % of 100000 of income caps charity at 25000 of the 50000 given.
    QTest::newRow("charity's share")
        << QStringList{u"--income"_s, u"2024:100000"_s, u"--expense"_s, u"2024:charity:50000"_s,
                       u"--filing-date=2025-03-01"_s}
        << 0 << u"не больше доли дохода года (25 %; НК РФ ст. 219"_s;
    // An unknown expense kind is an option error, status 2.
    QTest::newRow("bad expense") << QStringList{u"--income"_s, u"2024:1000"_s, u"--expense"_s,
                                                u"2024:dentist:100"_s}
                                 << 2 << u"неизвестный вид расходов «dentist»"_s;
    // A salary file given as a declaration is not JSON, so it is a file error, status 1.
    QTest::newRow("bad file") << QStringList{u"--declaration"_s, u"salary/sample-year.ndfl"_s} << 1
                              << u"Декларация «salary/sample-year.ndfl»: это не JSON"_s;
}

void TestCli::declaration()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const TRun result = run(arguments);
    QCOMPARE(result.ExitCode, exitCode);
    // On success the expected text is looked for on standard output; on failure, on standard
    // error.
    const QString output = QString::fromUtf8(exitCode == 0 ? result.Out : result.Err);
    QVERIFY2(output.contains(expected), qPrintable(output));
}

// QtTest's main for a program without a GUI: it creates the core application and runs every slot
// of TestCli.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
