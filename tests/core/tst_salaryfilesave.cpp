// SPDX-License-Identifier: MIT

// Saving the income table as a salary file: what the reader reads back, the
// bytes, the characters a file cannot carry, and every way the write can
// fail, each leaving the old file as it was.

#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/Errors.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/SalaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = TIncomeTable::Months * TIncomeTable::Kinds;

const QString SampleYearFile = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");

// Cells in file order: kind by kind, January to December.
void setCells(TIncomeTable &table, const QStringList &cells)
{
    for (int line = 0; line < Lines; ++line)
        table.SetCell(line % TIncomeTable::Months + 1, line / TIncomeTable::Months + 1,
                      cells.value(line));
}

// The message of the save; empty when it succeeded.
QString saveError(const QString &fileName, const TIncomeTable &table)
{
    try {
        WriteSalaryFile(fileName, table);
        return {};
    } catch (const EAppError &error) {
        return error.Message();
    }
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// Root passes every permission check; the nobody user does not.
QByteArray dropPrivileges()
{
    if (::geteuid() != 0)
        return {};
    constexpr uid_t Nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        return QByteArray("no way to drop root's privileges: ") + std::strerror(errno);
    return {};
}

// A small file system of its own on `folder`, seen by this process only: a
// user namespace in which the caller keeps its own ids, and a mount namespace.
QByteArray mountSmallFileSystem(const QString &folder)
{
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return QByteArray("no user and mount namespace: ") + std::strerror(errno);
    if (!WriteBytes(u"/proc/self/setgroups"_s, "deny") ||
        !WriteBytes(u"/proc/self/uid_map"_s, uid + ' ' + uid + " 1") ||
        !WriteBytes(u"/proc/self/gid_map"_s, gid + ' ' + gid + " 1"))
        return QByteArray("cannot map the ids: ") + std::strerror(errno);
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") != 0)
        return QByteArray("cannot mount a small file system: ") + std::strerror(errno);
    return {};
}

// Fills the file system `folder` lies on until no byte more fits.
bool fillUp(const QString &folder)
{
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    return filler.write("x", 1) != 1;
}

enum class TFailure {
    NameIsFolder,
    NameIsPipe,
    NameIsLink,
    FolderVanished,
    FolderNotWritable,
    FileNotWritable,
    DiskFull,
};

} // namespace

Q_DECLARE_METATYPE(TFailure)

class TestSalaryFileSave final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sampleYearRoundTrip();
    void roundTrip_data();
    void roundTrip();
    void replacesTheOldFileWhole();

    void unencodableCharacter_data();
    void unencodableCharacter();

    void failure_data();
    void failure();

private:
    QTemporaryDir m_dir;
};

void TestSalaryFileSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("LC_ALL", "C");
    QCOMPARE(SalaryFileCodePage(), QByteArray("windows-1251"));
    // Others than root must reach the folders of the permission cases.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                    QFileDevice::ExeOther));
}

void TestSalaryFileSave::sampleYearRoundTrip()
{
    TIncomeTable read;
    ReadSalaryFile(SampleYearFile, read);
    const QString saved = m_dir.filePath(u"sample.ndfl"_s);

    QCOMPARE(saveError(saved, read), QString());

    QCOMPARE(FileBytes(saved), FileBytes(SampleYearFile));
    TIncomeTable again;
    ReadSalaryFile(saved, again);
    QCOMPARE(CellsInFileOrder(again), CellsInFileOrder(read));
    TIncomeTable sample;
    sample.FillSampleYear();
    QCOMPARE(CellsInFileOrder(again), CellsInFileOrder(sample));
}

void TestSalaryFileSave::roundTrip_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("bytes");

    const QStringList empty(Lines, QString());
    QTest::newRow("empty table: 84 empty lines") << empty << QByteArray("\r\n").repeated(Lines);
    {
        // Whatever a cell holds that the code page has is kept as it is;
        // the calculation decides about it.
        QStringList cells = empty;
        cells[0] = u"зп 1000"_s;
        cells[1] = u" 180000 "_s;
        cells[12] = u"-5"_s;
        cells[13] = u"€1,5"_s;
        cells[83] = u"x\tyЁ"_s;
        cells[40] = QString(QChar(u'\0'));
        // The same lines in windows-1251.
        QList<QByteArray> lines(Lines);
        lines[0] = "\xE7\xEF 1000";
        lines[1] = " 180000 ";
        lines[12] = "-5";
        lines[13] = "\x88"
                    "1,5";
        lines[83] = "x\ty\xA8";
        lines[40] = QByteArray(1, '\0');
        QByteArray expected;
        for (const QByteArray &line : lines)
            expected += line + "\r\n";
        QTest::newRow("Cyrillic, euro, blanks, signs, tab, NUL") << cells << expected;
    }
    {
        QStringList cells;
        QByteArray bytes;
        for (int line = 0; line < Lines; ++line) {
            cells << QString::number(line * 1000 + 7);
            bytes += QByteArray::number(line * 1000 + 7) + "\r\n";
        }
        QTest::newRow("every cell its own, in file order") << cells << bytes;
    }
    {
        QStringList cells = empty;
        cells[5] = QString(5000, u'9');
        QTest::newRow("a long line") << cells
                                     << QByteArray("\r\n").repeated(5) + QByteArray(5000, '9') +
                                            QByteArray("\r\n").repeated(Lines - 5);
    }
}

void TestSalaryFileSave::roundTrip()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, bytes);
    TIncomeTable table;
    setCells(table, cells);
    const QString name = m_dir.filePath(u"round.ndfl"_s);

    QCOMPARE(saveError(name, table), QString());

    QCOMPARE(FileBytes(name), bytes);
    TIncomeTable back;
    back.FillSampleYear();
    ReadSalaryFile(name, back);
    QCOMPARE(CellsInFileOrder(back), cells);
}

void TestSalaryFileSave::replacesTheOldFileWhole()
{
    const QString name = m_dir.filePath(u"replaced.ndfl"_s);
    QVERIFY(WriteBytes(name, QByteArray(10000, '5')));
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
    TIncomeTable table;
    table.FillSampleYear();

    QCOMPARE(saveError(name, table), QString());

    QCOMPARE(FileBytes(name), FileBytes(SampleYearFile));
    QCOMPARE(QFile::permissions(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadGroup);
    QCOMPARE(listing(m_dir.path()).filter(u"replaced"_s), QStringList{u"replaced.ndfl"_s});
}

void TestSalaryFileSave::unencodableCharacter_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the character as the message names it
    QTest::addColumn<QString>("cell");  // the cell as the message names it

    QTest::newRow("CJK in January's salary")
        << 1 << 1 << u"1中0"_s << u"«中» (U+4E2D)"_s << u"«Оклад» за январь"_s;
    QTest::newRow("Latin ü in December's bereavement aid")
        << 12 << 7 << u"1000ü"_s << u"«ü» (U+00FC)"_s
        << u"«Единовременная материальная помощь в связи со смертью члена семьи» за декабрь"_s;
    QTest::newRow("emoji outside the BMP in June's gift")
        << 6 << 3 << u"😀"_s << u"«😀» (U+1F600)"_s << u"«Подарок» за июнь"_s;
    QTest::newRow("line feed in February's material aid")
        << 2 << 4 << u"1\n2"_s << u"U+000A"_s << u"«Материальная помощь» за февраль"_s;
    QTest::newRow("carriage return in March's bonus")
        << 3 << 2 << u"3\r"_s << u"U+000D"_s << u"«Премия» за март"_s;
}

void TestSalaryFileSave::unencodableCharacter()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, cell);

    const QString folder = m_dir.filePath(u"unencodable"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString old = folder + u"/old.ndfl"_s;
    QVERIFY(WriteBytes(old, "old bytes\r\n"));
    const QString fresh = folder + u"/fresh.ndfl"_s;
    QFile::remove(fresh);
    const QStringList before = listing(folder);

    TIncomeTable table;
    table.FillSampleYear();
    table.SetCell(month, kind, text);
    // A later bad cell is not the one named.
    table.SetCell(12, 7, month == 12 && kind == 7 ? text : u"中"_s);

    const QString expected =
        u"Сумму %1 нельзя записать в файл: символ %2 не записывается в кодировке windows-1251"_s
            .arg(cell, shown);
    try {
        SalaryFileBytes(table);
        QFAIL("the table was encoded");
    } catch (const EEncodingError &error) {
        QCOMPARE(error.Message(), expected);
    }
    QCOMPARE(saveError(old, table), expected);
    QCOMPARE(saveError(fresh, table), expected);

    QCOMPARE(FileBytes(old), QByteArray("old bytes\r\n"));
    QCOMPARE(listing(folder), before);
}

void TestSalaryFileSave::failure_data()
{
    QTest::addColumn<TFailure>("failure");
    QTest::addColumn<QString>("message"); // %1 stands for the file's full name

    QTest::newRow("name of a folder") << TFailure::NameIsFolder << u"File access denied"_s;
    QTest::newRow("name of a pipe") << TFailure::NameIsPipe << u"File access denied"_s;
    // Written through, the link would replace the file it points to.
    QTest::newRow("name of a symbolic link") << TFailure::NameIsLink << u"File access denied"_s;
    QTest::newRow("folder gone since the dialog")
        << TFailure::FolderVanished << u"Invalid file name - %1"_s;
    QTest::newRow("folder without write permission")
        << TFailure::FolderNotWritable << u"File access denied"_s;
    QTest::newRow("file without write permission")
        << TFailure::FileNotWritable << u"File access denied"_s;
    QTest::newRow("full disk") << TFailure::DiskFull << u"Disk full"_s;
}

// Each case runs in a child: the privileges it drops and the file system it
// mounts end with it. The child reports the message, whether the old file
// kept its bytes, and whether the folder holds what it held before.
void TestSalaryFileSave::failure()
{
    QFETCH(TFailure, failure);
    QFETCH(QString, message);

    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray oldBytes = FileBytes(SampleYearFile);
    const QString old = folder + u"/salary.ndfl"_s;
    QString target = old;

    switch (failure) {
    case TFailure::NameIsFolder:
        target = folder + u"/folder.ndfl"_s;
        QVERIFY(QDir().mkpath(target));
        QVERIFY(WriteBytes(target + u"/inside"_s, oldBytes));
        break;
    case TFailure::NameIsPipe:
        target = folder + u"/pipe.ndfl"_s;
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0666) == 0);
        break;
    case TFailure::NameIsLink:
        target = folder + u"/link.ndfl"_s;
        QVERIFY(QFile::link(old, target));
        break;
    case TFailure::FolderVanished:
        target = folder + u"/gone/salary.ndfl"_s;
        break;
    case TFailure::FolderNotWritable:
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        break;
    case TFailure::FileNotWritable:
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther));
        break;
    case TFailure::DiskFull:
        break;
    }
    if (failure != TFailure::DiskFull) {
        QVERIFY(QFile::exists(old) || WriteBytes(old, oldBytes));
        const QFileDevice::Permissions readable =
            QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(old, failure == TFailure::FileNotWritable
                                               ? readable
                                               : readable | QFileDevice::WriteOwner |
                                                     QFileDevice::WriteOther));
    }

    bool ok = false;
    const QByteArray report = inChild(
        [&]() -> QByteArray {
            QByteArray skip;
            if (failure == TFailure::FolderNotWritable || failure == TFailure::FileNotWritable)
                skip = dropPrivileges();
            if (failure == TFailure::DiskFull) {
                skip = mountSmallFileSystem(folder);
                if (skip.isEmpty() && (!WriteBytes(old, oldBytes) || !fillUp(folder)))
                    skip = "cannot fill the small file system";
            }
            if (failure == TFailure::FolderVanished) {
                QDir().mkpath(folder + u"/gone"_s);
                QDir(folder + u"/gone"_s).removeRecursively();
            }
            if (!skip.isEmpty())
                return "skip:" + skip;
            const QStringList before = listing(folder);
            TIncomeTable table;
            for (int month = 1; month <= TIncomeTable::Months; ++month) {
                for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
                    table.SetCell(month, kind, u"7"_s);
            }
            const QString error = saveError(target, table);
            const QStringList after = listing(folder);
            return error.toUtf8() + '\n' +
                   (FileBytes(old) == oldBytes ? "old file intact" : "old file changed") + '\n' +
                   (after == before ? QByteArray("folder as before")
                                    : "folder changed: " + after.join(u' ').toUtf8());
        },
        ok);
    QVERIFY(ok);
    if (report.startsWith("skip:"))
        QSKIP(report.mid(5).constData());

    const QStringList lines = QString::fromUtf8(report).split(u'\n');
    QCOMPARE(lines.value(0), message.contains(u"%1"_s) ? message.arg(target) : message);
    QCOMPARE(lines.value(1), u"old file intact"_s);
    QCOMPARE(lines.value(2), u"folder as before"_s);
    if (failure == TFailure::NameIsFolder) {
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(FileBytes(target + u"/inside"_s), oldBytes);
    }
    if (failure == TFailure::NameIsPipe) {
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }
    if (failure == TFailure::FolderVanished)
        QVERIFY(!QFileInfo::exists(folder + u"/gone"_s));
    if (failure == TFailure::NameIsLink)
        QCOMPARE(QFileInfo(target).symLinkTarget(), old);
}

QTEST_GUILESS_MAIN(TestSalaryFileSave)
#include "tst_salaryfilesave.moc"
