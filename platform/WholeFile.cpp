// SPDX-License-Identifier: MIT

#include "platform/WholeFile.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

class TFileHandle final {
public:
    explicit TFileHandle(int fd) : m_fd(fd) {}
    TFileHandle(TFileHandle &&other) noexcept : m_fd(other.Release()) {}
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    ~TFileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Fd() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

[[noreturn]] void fail(int error, const QString &fileName, bool notRegular = false)
{
    throw EInOutError(FileErrorText(error, fileName), error, notRegular);
}

// Qt's file classes keep the system's error number in errno but do not
// return it; a failure that left none is an I/O error.
int lastError()
{
    return errno != 0 ? errno : EIO;
}

// Opens a regular file for reading and tells its size when opened.
TFileHandle openRegular(const QString &fileName, off_t &size)
{
    // Non-blocking, so that a FIFO chosen by mistake cannot hang the program.
    const QByteArray path = QFile::encodeName(fileName);
    TFileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Fd() < 0)
        fail(errno, fileName);
    struct stat status {};
    if (::fstat(file.Fd(), &status) != 0)
        fail(errno, fileName);
    if (S_ISDIR(status.st_mode))
        fail(EISDIR, fileName, true);
    if (!S_ISREG(status.st_mode))
        fail(EACCES, fileName, true);
    size = status.st_size;
    return file;
}

void closeRead(TFileHandle &file, const QString &fileName)
{
    if (::close(file.Release()) != 0)
        fail(errno, fileName);
}

} // namespace

QString FileErrorText(int error, const QString &fileName)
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
    case EROFS:
        return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disk full");
    default:
        return InOutErrorText(error);
    }
}

void ReadRegularFile(const QString &fileName,
                     const std::function<bool(const char *data, std::size_t size)> &feed)
{
    off_t left = 0;
    TFileHandle file = openRegular(fileName, left);
    // No further than the size the file had when opened: a pseudo file that
    // states no size, such as /proc/self/pagemap, can stream without end.
    std::array<char, 64 * 1024> buffer;
    while (left > 0) {
        const ssize_t got =
            ReadSome(file.Fd(), buffer.data(), std::size_t(std::min(left, off_t(buffer.size()))));
        if (got < 0)
            fail(errno, fileName);
        if (got == 0 || !feed(buffer.data(), std::size_t(got)))
            break;
        left -= got;
    }
    closeRead(file, fileName);
}

void ReadStandardInput(const std::function<void(const char *data, std::size_t size)> &feed)
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ReadSome(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0)
            throw EInOutError(InOutErrorText(errno), errno);
        if (got == 0)
            return;
        feed(buffer.data(), std::size_t(got));
    }
}

QByteArray ReadRegularFileWhole(const QString &fileName, qint64 maxSize)
{
    off_t size = 0;
    TFileHandle file = openRegular(fileName, size);
    if (size > maxSize)
        fail(EFBIG, fileName);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ReadSome(file.Fd(), bytes.data() + done, std::size_t(bytes.size() - done));
        if (got < 0)
            fail(errno, fileName);
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    closeRead(file, fileName);
    return bytes;
}

void WriteFileWhole(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile turns a folder down without an error number, and would put a
    // regular file in the place of a pipe or a device.
    const QFileInfo target(fileName);
    if (target.isDir())
        fail(EISDIR, fileName, true);
    if (target.exists() && !target.isFile())
        fail(EACCES, fileName, true);
    // Unbuffered, so that a failed write reports its own error number.
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(lastError(), fileName);
    errno = 0;
    if (file.write(bytes) != bytes.size())
        fail(lastError(), fileName);
    errno = 0;
    if (!file.commit())
        fail(lastError(), fileName);
}
