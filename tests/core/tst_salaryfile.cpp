// SPDX-License-Identifier: MIT

#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/Errors.h"
#include "tests/support/SalaryFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString SampleYearFile = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");

QByteArray sampleYearBytes()
{
    QFile file(SampleYearFile);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(SampleYearFile));
    return file.readAll();
}

// The sample year's 84 lines in file order: kind by kind, January to December.
QStringList sampleYearLines()
{
    return QString::fromLatin1(sampleYearBytes()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

void fillAll(TIncomeTable &table, const QString &text)
{
    for (int month = 1; month <= 12; ++month) {
        for (int kind = 1; kind <= 7; ++kind)
            table.SetCell(month, kind, text);
    }
}

std::optional<QString> readError(const QString &fileName, TIncomeTable &table)
{
    try {
        ReadSalaryFile(fileName, table);
        return std::nullopt;
    } catch (const EInOutError &error) {
        return error.Message();
    }
}

} // namespace

class TestSalaryFile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void reading_data();
    void reading();
    void sampleYearFileGivesTheSampleYear();

    void failure_data();
    void failure();
    void tooManyOpenFiles();

private:
    QTemporaryDir m_dir;
};

void TestSalaryFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The locale decides the code page; without an 8-bit one it is windows-1251.
    qputenv("LC_ALL", "C");
    QCOMPARE(SalaryFileCodePage(), QByteArray("windows-1251"));
    QCOMPARE(sampleYearBytes().size(), 358);
}

void TestSalaryFile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cells");

    const QByteArray crlf = sampleYearBytes();
    const QStringList sample = sampleYearLines();
    const QStringList empty(84, QString());

    QTest::newRow("CR LF") << crlf << sample;
    QTest::newRow("LF") << QByteArray(crlf).replace("\r\n", "\n") << sample;
    QTest::newRow("last line without line end") << crlf.chopped(2) << sample;
    {
        QStringList cells = empty;
        cells[0] = sample.join(QString());
        QTest::newRow("CR alone is no line end") << QByteArray(crlf).replace("\r\n", "\r") << cells;
    }
    {
        QStringList cells = sample;
        cells[83] = QString();
        QTest::newRow("83 lines, December BereavementAid empty")
            << crlf.left(crlf.lastIndexOf("0\r\n")) << cells;
    }
    {
        QByteArray bytes = crlf;
        for (int line = 85; line <= 100; ++line)
            bytes += QByteArray::number(line) + "\r\n";
        QTest::newRow("100 lines, 85 to 100 ignored") << bytes << sample;
    }
    {
        QStringList cells = sample;
        cells[0] = u"п»ї180000"_s; // EF BB BF in windows-1251
        QTest::newRow("UTF-8 byte-order mark read as text") << "\xEF\xBB\xBF" + crlf << cells;
    }
    {
        // Each of the sample year's first two lines is "180000\r\n".
        QStringList cells = sample;
        cells[0] = u"180000 "_s;
        cells[1] = u"  180000"_s;
        QTest::newRow("blanks kept") << "180000 \r\n  180000\r\n" + crlf.mid(16) << cells;
    }
    {
        QStringList cells = empty;
        cells[0] = u"1"_s;
        cells[2] = u"3"_s;
        QTest::newRow("empty line gives an empty cell") << QByteArray("1\r\n\r\n3\r\n") << cells;
    }
    {
        QStringList cells = empty;
        cells[0] = u"1234"_s;
        cells[1] = u"5"_s;
        QTest::newRow("CR inside a line dropped") << QByteArray("12\r34\r\n5\r\r\n") << cells;
    }
    {
        QStringList cells = empty;
        cells[0] = u"Оклад ёлки"_s;
        cells[1] = u"№1"_s;
        QTest::newRow("windows-1251 bytes")
            << QByteArray("\xCE\xEA\xEB\xE0\xE4 \xB8\xEB\xEA\xE8\r\n\xB9"
                          "1")
            << cells;
    }
    QTest::newRow("empty file") << QByteArray() << empty;
    QTest::newRow("line ends only") << QByteArray("\r\n\n\r\n") << empty;
    {
        // The CR of the first line end is the last byte of one read of 64 KiB
        // and its LF the first byte of the next.
        QStringList cells = empty;
        cells[0] = QString(65535, u'7');
        cells[1] = u"8"_s;
        QTest::newRow("line longer than a read, line end split")
            << QByteArray(65535, '7') + "\r\n8" << cells;
    }
}

void TestSalaryFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cells);

    const QString fileName = m_dir.filePath(u"reading.ndfl"_s);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    // Every cell is written, also those of lines the file does not have.
    TIncomeTable fromFile;
    fillAll(fromFile, u"old"_s);
    ReadSalaryFile(fileName, fromFile);
    QCOMPARE(CellsInFileOrder(fromFile), cells);

    TIncomeTable fromBytes;
    fillAll(fromBytes, u"old"_s);
    ReadSalaryBytes(bytes, fromBytes);
    QCOMPARE(CellsInFileOrder(fromBytes), cells);
}

void TestSalaryFile::sampleYearFileGivesTheSampleYear()
{
    TIncomeTable sample;
    sample.FillSampleYear();
    TIncomeTable read;
    ReadSalaryFile(SampleYearFile, read);

    QVERIFY(read.IsComplete());
    QCOMPARE(CellsInFileOrder(read), CellsInFileOrder(sample));
}

void TestSalaryFile::failure_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");

    const QDir dir(m_dir.path());
    const QString inMissingFolder = dir.filePath(u"missing/salary.ndfl"_s);
    const QString relative = u"no-such-folder/salary.ndfl"_s;
    const QString underAFile = SampleYearFile + u"/salary.ndfl"_s;

    QTest::newRow("no such file") << dir.filePath(u"missing.ndfl"_s)
                                  << u"The specified file was not found"_s;
    QTest::newRow("no such folder")
        << inMissingFolder << u"Invalid file name - "_s + inMissingFolder;
    QTest::newRow("no such folder, relative name")
        << relative << u"Invalid file name - "_s + QDir::current().absoluteFilePath(relative);
    QTest::newRow("a file where a folder should be")
        << underAFile << u"Invalid file name - "_s + underAFile;
    QTest::newRow("a folder") << dir.path() << u"File access denied"_s;

    const QString loop = dir.filePath(u"loop.ndfl"_s);
    QFile::remove(loop);
    if (::symlink("loop.ndfl", QFile::encodeName(loop).constData()) == 0)
        QTest::newRow("link to itself") << loop << u"I/O error %1"_s.arg(ELOOP);
}

// A failure stops the reader before it touches the table.
void TestSalaryFile::failure()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);

    TIncomeTable table;
    fillAll(table, u"kept"_s);
    QCOMPARE(readError(fileName, table), std::optional<QString>(message));
    QCOMPARE(CellsInFileOrder(table), QStringList(84, u"kept"_s));
}

void TestSalaryFile::tooManyOpenFiles()
{
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);

    // With the limit at the lowest free descriptor no further file opens.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit low = saved;
    low.rlim_cur = rlim_t(lowestFree);

    TIncomeTable table;
    fillAll(table, u"kept"_s);
    std::optional<QString> error;
    {
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto restore = qScopeGuard([&saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        error = readError(SampleYearFile, table);
    }
    QCOMPARE(error, std::optional<QString>(u"Too many open files"_s));
    QCOMPARE(CellsInFileOrder(table), QStringList(84, u"kept"_s));

    // The limit is back: the same file reads.
    ReadSalaryFile(SampleYearFile, table);
    QVERIFY(table.IsComplete());
}

QTEST_GUILESS_MAIN(TestSalaryFile)
#include "tst_salaryfile.moc"
