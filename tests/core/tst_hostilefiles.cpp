// SPDX-License-Identifier: MIT

// Salary files that are not what they should be: binary data, one enormous
// line, things that are not regular files, files that vanish or cannot be
// read, odd names. Each gives its message or a clean table, never a crash,
// a hang or memory beyond what the file holds.

#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/Errors.h"
#include "tax/common/DeductionBasis.h"
#include "tax/own/TaxCalculation.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/SalaryFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Lines = TIncomeTable::Months * TIncomeTable::Kinds;

// The message of the read; empty when it succeeded.
QString readError(const QString &fileName, TIncomeTable &table)
{
    try {
        ReadSalaryFile(fileName, table);
        return {};
    } catch (const EInOutError &error) {
        return error.Message();
    }
}

QString calculationError(const TIncomeTable &table)
{
    try {
        ComputeTaxResults(table, TDeductionBasis{}, QStringLiteral("."));
        return {};
    } catch (const EConvertError &error) {
        return error.Message();
    } catch (const ERangeError &error) {
        return error.Message();
    }
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray sampleYearFile()
{
    TIncomeTable table;
    table.FillSampleYear();
    QByteArray bytes;
    for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind) {
        for (int month = 1; month <= TIncomeTable::Months; ++month)
            bytes += table.Cell(month, kind).toLatin1() + "\r\n";
    }
    return bytes;
}

// The cells a file must give, by a plain split of all its bytes.
QStringList expectedCells(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    QStringDecoder decode(SalaryFileCodePage().constData());
    QStringList cells;
    for (int i = 0; i < Lines; ++i) {
        QByteArray line = i < lines.size() ? lines[i] : QByteArray();
        line.replace('\r', QByteArrayView());
        cells += decode(line);
    }
    return cells;
}

// Lets the calling process map at most this much more data memory; more
// makes allocation fail (and a sanitizer's allocator end the process).
void capDataMemory(qint64 bytes)
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 dataKiB = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmData:"))
                dataKiB = line.mid(7).trimmed().split(' ').front().toLongLong();
        }
    }
    rlimit limit{};
    if (dataKiB < 0 || ::getrlimit(RLIMIT_DATA, &limit) != 0)
        ::_exit(2);
    limit.rlim_cur = rlim_t(dataKiB * 1024 + bytes);
    if (::setrlimit(RLIMIT_DATA, &limit) != 0)
        ::_exit(2);
}

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestHostileFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Runs first, while the process is small, so that the peak it reaches
    // is its own.
    void oneHugeLine()
    {
        constexpr qsizetype Size = 100'000'000;
        const QString name = m_dir.filePath(QStringLiteral("huge.ndfl"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray chunk(1 << 20, '7');
            for (qsizetype written = 0; written < Size; written += chunk.size())
                QCOMPARE(file.write(chunk.left(std::min(chunk.size(), Size - written))),
                         std::min(chunk.size(), Size - written));
            QVERIFY(file.write(QByteArray("\r\n").append(QByteArray("0\r\n").repeated(83))) > 0);
        }

        const long before = maxResidentKiB();
        {
            TIncomeTable table;
            QCOMPARE(readError(name, table), QString());
            const QString &first = table.Cell(1, 1);
            QCOMPARE(first.size(), Size);
            QVERIFY(first.front() == u'7' && first.back() == u'7');
            QCOMPARE(table.Cell(2, 1), QStringLiteral("0"));
            QCOMPARE(table.Cell(12, 7), QStringLiteral("0"));
        }
        // The cell itself is two bytes a character; the reading around it
        // may add a few more times the file, never without bound.
        const double grewBy = double(maxResidentKiB() - before) * 1024 / double(Size);
        qInfo("peak memory grew by %.1f times the file size", grewBy);
        QVERIFY2(grewBy < 8, qPrintable(QString::number(grewBy)));
    }

    void binaryBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lineEvery"); // on average; 0 for no LF at all

        QTest::newRow("one byte") << 1 << 0;
        QTest::newRow("4 KiB without LF") << 4096 << 0;
        QTest::newRow("short lines") << 2000 << 8;
        QTest::newRow("lines across read buffers") << 300'000 << 2500;
    }

    void binaryBytes()
    {
        QFETCH(int, size);
        QFETCH(int, lineEvery);
        QRandomGenerator random(quint32(size) * 7919u + quint32(lineEvery));
        QByteArray bytes(size, '\0');
        for (char &byte : bytes) {
            byte = char(random.bounded(256));
            if (byte == '\n' || (lineEvery && random.bounded(lineEvery) == 0))
                byte = lineEvery ? '\n' : '\0';
        }
        bytes[0] = '\0'; // so that the first cell is never an amount
        if (size > 3) {
            bytes[1] = '\0';
            bytes[2] = '\x1A';
            bytes[3] = '\r';
        }
        const QString name = m_dir.filePath(QStringLiteral("binary.ndfl"));
        writeFile(name, bytes);

        TIncomeTable table;
        table.FillSampleYear();
        QCOMPARE(readError(name, table), QString());
        const QStringList cells = CellsInFileOrder(table);
        QCOMPARE(cells, expectedCells(bytes));

        QCOMPARE(calculationError(table),
                 QStringLiteral("''%1'' is not a valid integer value").arg(cells.front()));
    }

    // Ctrl+Z ends nothing and NUL is a character: both stay in the cell and
    // the lines after them are read.
    void controlCharactersAreText()
    {
        QByteArray bytes = sampleYearFile();
        bytes.replace(0, 6,
                      QByteArray("18\x1A"
                                 "0\0"
                                 "0",
                                 6));
        const QString name = m_dir.filePath(QStringLiteral("control.ndfl"));
        writeFile(name, bytes);

        TIncomeTable table;
        QCOMPARE(readError(name, table), QString());
        QString first = QStringLiteral("18\u001A0");
        first += QChar(u'\0');
        first += u'0';
        QCOMPARE(table.Cell(1, 1), first);
        QCOMPARE(table.Cell(5, 7), QStringLiteral("135000"));
        QCOMPARE(table.Cell(12, 7), QStringLiteral("0"));
        QCOMPARE(calculationError(table),
                 QStringLiteral("''%1'' is not a valid integer value").arg(first));
    }

    void notARegularFile_data()
    {
        QTest::addColumn<QString>("name");

        const QString folder = m_dir.filePath(QStringLiteral("folder.ndfl"));
        QVERIFY(QDir().mkpath(folder));
        QTest::newRow("folder") << folder;

        const QString fifo = m_dir.filePath(QStringLiteral("fifo.ndfl"));
        QVERIFY2(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0, std::strerror(errno));
        QTest::newRow("FIFO without a writer") << fifo;

        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("/dev/null") << QStringLiteral("/dev/null");
        QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom");

        const QString link = m_dir.filePath(QStringLiteral("zero.ndfl"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
        QTest::newRow("link to /dev/zero") << link;
    }

    void notARegularFile()
    {
        QFETCH(QString, name);
        TIncomeTable table;
        table.FillSampleYear();
        QCOMPARE(readError(name, table), QStringLiteral("File access denied"));
        TIncomeTable sample;
        sample.FillSampleYear();
        QCOMPARE(CellsInFileOrder(table), CellsInFileOrder(sample));
    }

    // Chosen in the dialog, gone by the time it is read.
    void vanished_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("folderGoes");
        QTest::addColumn<QString>("message");

        const QString file = QStringLiteral("/salary.ndfl");
        const QString here = m_dir.filePath(QStringLiteral("stays"));
        QTest::newRow("file") << here << false
                              << QStringLiteral("The specified file was not found");
        const QString gone = m_dir.filePath(QStringLiteral("gone"));
        QTest::newRow("its folder")
            << gone << true << QStringLiteral("Invalid file name - ") + gone + file;
        const QString cyrillic = m_dir.filePath(QStringLiteral("нет папки"));
        QTest::newRow("its Cyrillic folder")
            << cyrillic << true << QStringLiteral("Invalid file name - ") + cyrillic + file;
    }

    void vanished()
    {
        QFETCH(QString, folder);
        QFETCH(bool, folderGoes);
        QFETCH(QString, message);
        const QString name = folder + QStringLiteral("/salary.ndfl");
        QVERIFY(QDir().mkpath(folder));
        writeFile(name, sampleYearFile());
        QVERIFY(folderGoes ? QDir(folder).removeRecursively() : QFile::remove(name));

        TIncomeTable table;
        table.FillSampleYear();
        QCOMPARE(readError(name, table), message);
        TIncomeTable sample;
        sample.FillSampleYear();
        QCOMPARE(CellsInFileOrder(table), CellsInFileOrder(sample));
    }

    void unusualNames_data()
    {
        QTest::addColumn<QString>("name");

        QTest::newRow("spaces") << QStringLiteral("  salary for  2024 .ndfl");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\" and 'single' `back`.ndfl");
        QTest::newRow("Cyrillic") << QStringLiteral("зарплата Ёжикова за год.ndfl");
        QTest::newRow("shell characters") << QStringLiteral("$HOME;|&*?<>\\ %s %n.ndfl");
        QTest::newRow("leading dash") << QStringLiteral("-rf.ndfl");
        QTest::newRow("no extension") << QStringLiteral("ЗАРПЛАТА");
    }

    void unusualNames()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        writeFile(path, sampleYearFile());
        TIncomeTable table;
        QCOMPARE(readError(path, table), QString());
        TIncomeTable sample;
        sample.FillSampleYear();
        QCOMPARE(CellsInFileOrder(table), CellsInFileOrder(sample));
    }

    // chmod 000 does not stop root, so where it does not, the read runs in a
    // child inside a fresh user namespace: there the file's owner is
    // unmapped and the permission bits apply to the child in full.
    void unreadableFile()
    {
        const QString name = m_dir.filePath(QStringLiteral("locked.ndfl"));
        writeFile(name, sampleYearFile());
        const QByteArray path = QFile::encodeName(name);
        QCOMPARE(::chmod(path.constData(), 0), 0);

        const int probe = ::open(path.constData(), O_RDONLY);
        if (probe < 0) {
            QCOMPARE(errno, EACCES);
            TIncomeTable table;
            QCOMPARE(readError(name, table), QStringLiteral("File access denied"));
            return;
        }
        ::close(probe);

        bool ok = false;
        const QByteArray report = inChild(
            [&name] {
                if (::unshare(CLONE_NEWUSER) != 0)
                    return QByteArray("skip:") + std::strerror(errno);
                TIncomeTable table;
                return readError(name, table).toUtf8();
            },
            ok);
        QVERIFY(ok);
        if (report.startsWith("skip:"))
            QSKIP(qPrintable(QStringLiteral("root ignores the permission bits, and no user "
                                            "namespace can be made to test without root: ") +
                             QString::fromUtf8(report.mid(5))));
        QCOMPARE(QString::fromUtf8(report), QStringLiteral("File access denied"));
    }

    // A pseudo file that states no size yet streams without end (here
    // gigabytes of binary without a LF) is read no further than the size it
    // states. In a child with its memory capped, so that a reader that
    // follows the stream fails there instead of exhausting the machine.
    void fileLongerThanItsSize()
    {
        const QString name = QStringLiteral("/proc/self/pagemap");
        if (!QFileInfo(name).isFile())
            QSKIP("this system has no /proc/self/pagemap");
        bool ok = false;
        const QByteArray report = inChild(
            [&name] {
                capDataMemory(qint64(1) << 30);
                TIncomeTable table;
                table.FillSampleYear();
                const QString error = readError(name, table);
                return (error.isEmpty() ? QString::number(table.EmptyCellCount()) : error).toUtf8();
            },
            ok);
        QVERIFY2(ok, "the reader followed the stream until its memory ran out");
        QCOMPARE(report, QByteArray::number(Lines));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
