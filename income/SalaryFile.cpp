#include "income/SalaryFile.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LinesRead = TIncomeTable::Months * TIncomeTable::Kinds;

// Splits bytes into lines and stores each line in its cell as soon as it ends.
class LineStore final {
public:
    explicit LineStore(TIncomeTable &table)
        : m_table(table), m_decoder(SalaryFileCodePage().constData())
    {}

    bool full() const { return m_line > LinesRead; }

    void feed(const char *data, size_t size)
    {
        const char *const end = data + size;
        while (data < end && !full()) {
            const auto *lf = static_cast<const char *>(std::memchr(data, '\n', end - data));
            appendWithoutCr(data, lf ? lf : end);
            if (!lf)
                return;
            store();
            data = lf + 1;
        }
    }

    // The bytes after the last line end form a line of their own; lines the
    // file does not have become empty cells.
    void finish()
    {
        if (!full() && !m_pending.empty())
            store();
        while (!full())
            store();
    }

private:
    void appendWithoutCr(const char *from, const char *to)
    {
        while (from < to) {
            const auto *cr = static_cast<const char *>(std::memchr(from, '\r', to - from));
            const char *stop = cr ? cr : to;
            m_pending.append(from, stop);
            from = cr ? cr + 1 : to;
        }
    }

    void store()
    {
        const int line0 = m_line - 1;
        const QByteArrayView bytes(m_pending.data(), qsizetype(m_pending.size()));
        m_table.SetCell(line0 % TIncomeTable::Months + 1, line0 / TIncomeTable::Months + 1,
                        m_decoder.decode(bytes));
        m_pending.clear();
        ++m_line;
    }

    TIncomeTable &m_table;
    QStringDecoder m_decoder;
    std::string m_pending;
    int m_line = 1;
};

QString messageForErrno(int error, const QString &fileName)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: {
        const QFileInfo file(fileName);
        if (error == ENOENT && QFileInfo(file.absolutePath()).isDir())
            return QStringLiteral("The specified file was not found");
        return QStringLiteral("Invalid file name - %1").arg(file.absoluteFilePath());
    }
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("File access denied");
    default:
        return QStringLiteral("I/O error %1").arg(error);
    }
}

class FileHandle final {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int fd() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

void ReadSalaryFile(const QString &fileName, TIncomeTable &table)
{
    const auto fail = [&fileName](int error) {
        throw EInOutError(messageForErrno(error, fileName));
    };

    // Non-blocking, so that a FIFO chosen by mistake cannot hang the program.
    const QByteArray path = QFile::encodeName(fileName);
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.fd() < 0)
        fail(errno);

    // Only regular files: a folder, a device or a pipe has no bounded line to give.
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        fail(errno);
    if (S_ISDIR(status.st_mode))
        fail(EISDIR);
    if (!S_ISREG(status.st_mode))
        fail(EACCES);

    // No further than the size the file had when opened: a pseudo file that
    // states no size, such as /proc/self/pagemap, can stream without end.
    LineStore lines(table);
    std::array<char, 64 * 1024> buffer;
    off_t left = status.st_size;
    while (!lines.full() && left > 0) {
        const ssize_t got =
            ::read(file.fd(), buffer.data(), size_t(std::min(left, off_t(buffer.size()))));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        lines.feed(buffer.data(), size_t(got));
        left -= got;
    }
    lines.finish();

    if (::close(file.release()) != 0)
        fail(errno);
}

void ReadSalaryBytes(const QByteArray &bytes, TIncomeTable &table)
{
    LineStore lines(table);
    lines.feed(bytes.constData(), size_t(bytes.size()));
    lines.finish();
}

QByteArray SalaryFileCodePage()
{
    static const QByteArray codePage = [] {
        const QByteArray fallback("windows-1251");
        const locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
        if (user == locale_t(nullptr))
            return fallback;
        const locale_t previous = ::uselocale(user);
        const bool singleByte = MB_CUR_MAX == 1;
        const QByteArray name(::nl_langinfo(CODESET));
        ::uselocale(previous);
        ::freelocale(user);
        const bool ascii = name.isEmpty() || name == "ANSI_X3.4-1968" || name == "ASCII";
        if (!singleByte || ascii || !QStringDecoder(name.constData()).isValid())
            return fallback;
        return name;
    }();
    return codePage;
}
