// SPDX-License-Identifier: MIT

#include "platform/WholeFile.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

// A name that is not a regular file is refused as the system refuses a
// folder or a denied file.
[[noreturn]] void failNotRegular(mode_t mode, const QString &fileName)
{
    fail(S_ISDIR(mode) ? EISDIR : EACCES, fileName, true);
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
    if (!S_ISREG(status.st_mode))
        failNotRegular(status.st_mode, fileName);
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

QString RussianFileErrorText(const EInOutError &error, const QString &fileName)
{
    // A name past the file system's limit is shown by its start only.
    constexpr qsizetype ShownChars = 80;
    const QString shown =
        fileName.size() <= ShownChars ? fileName : fileName.left(ShownChars) + QStringLiteral("…");
    // What the name is, looked at again: the error tells only that it was
    // no regular file. A link the writer would not follow is one whose
    // target is a regular file or none.
    struct stat status {};
    const QByteArray path = QFile::encodeName(fileName);
    if (error.NotRegularFile() && ::stat(path.constData(), &status) == 0 &&
        !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            return QStringLiteral("«%1» — папка, а не файл").arg(shown);
        if (S_ISFIFO(status.st_mode))
            return QStringLiteral("«%1» — не обычный файл, а канал").arg(shown);
        if (S_ISSOCK(status.st_mode))
            return QStringLiteral("«%1» — не обычный файл, а сокет").arg(shown);
        return QStringLiteral("«%1» — не обычный файл, а устройство").arg(shown);
    }
    if (error.NotRegularFile() && ::lstat(path.constData(), &status) == 0 &&
        S_ISLNK(status.st_mode))
        return QStringLiteral("«%1» — символическая ссылка: файл, на который она указывает, не "
                              "перезаписывается")
            .arg(shown);
    switch (error.ErrorNumber()) {
    case ENOENT:
        if (QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
            return QStringLiteral("файл «%1» не найден").arg(shown);
        return QStringLiteral("папки «%1» нет").arg(QFileInfo(fileName).absolutePath());
    case ENOTDIR:
        return QStringLiteral("в пути «%1» не папка, а файл").arg(shown);
    case EISDIR:
        return QStringLiteral("«%1» — папка, а не файл").arg(shown);
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа к файлу «%1»").arg(shown);
    case ENAMETOOLONG:
        return QStringLiteral("имя «%1» длиннее, чем допускает файловая система").arg(shown);
    case ELOOP:
        return QStringLiteral("в пути «%1» символические ссылки замкнуты в круг").arg(shown);
    case EROFS:
        return QStringLiteral("диск с файлом «%1» только для чтения").arg(shown);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске не хватило места для файла «%1»").arg(shown);
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    default:
        return QStringLiteral("ошибка ввода-вывода %1 с файлом «%2»")
            .arg(error.ErrorNumber())
            .arg(shown);
    }
}

void SaveFileInRussian(const QString &fileName, const std::function<void()> &save)
{
    try {
        save();
    } catch (const EInOutError &error) {
        throw EInOutError(
            QStringLiteral("Файл не сохранен: %1").arg(RussianFileErrorText(error, fileName)),
            error.ErrorNumber(), error.NotRegularFile());
    }
}

TRegularFileReader::TRegularFileReader(const QString &fileName) : m_fileName(fileName)
{
    off_t size = 0;
    m_fd = openRegular(fileName, size).Release();
    m_size = size;
    m_left = size;
}

TRegularFileReader::~TRegularFileReader()
{
    ::close(m_fd);
}

std::size_t TRegularFileReader::Read(char *data, std::size_t size)
{
    // No further than the size the file had when opened: a pseudo file that
    // states no size, such as /proc/self/pagemap, can stream without end.
    if (m_left <= 0)
        return 0;
    const ssize_t got = ReadSome(m_fd, data, std::size_t(std::min<qint64>(m_left, qint64(size))));
    if (got < 0)
        fail(errno, m_fileName);
    m_left = got == 0 ? 0 : m_left - got;
    return std::size_t(got);
}

bool TRegularFileReader::Seek(qint64 offset)
{
    if (offset < 0 || offset > m_size || ::lseek(m_fd, off_t(offset), SEEK_SET) != offset)
        return false;
    m_left = m_size - offset;
    return true;
}

void ReadRegularFile(const QString &fileName,
                     const std::function<bool(const char *data, std::size_t size)> &feed)
{
    TRegularFileReader file(fileName);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const std::size_t got = file.Read(buffer.data(), buffer.size());
        if (got == 0 || !feed(buffer.data(), got))
            return;
    }
}

void ReadStandardInput(qint64 maxBytes,
                       const std::function<void(const char *data, std::size_t size)> &feed)
{
    std::array<char, 64 * 1024> buffer;
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ReadSome(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0)
            throw EInOutError(InOutErrorText(errno), errno);
        if (got == 0)
            return;
        total += got;
        if (total > maxBytes)
            throw EInOutError(InOutErrorText(EFBIG), EFBIG);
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
    // Every step goes through the folder's descriptor and never follows a
    // link at the name: whatever is put under the name between the look at
    // it and the rename, the rename replaces that entry and nothing it
    // points to.
    const QFileInfo target(fileName);
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty())
        fail(EISDIR, fileName, true);
    const QByteArray folderPath = QFile::encodeName(target.absolutePath());
    TFileHandle folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd() < 0)
        fail(errno == ENOTDIR ? ENOENT : errno, fileName);

    mode_t mode = 0666;
    bool replaces = false;
    struct stat status {};
    if (::fstatat(folder.Fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(status.st_mode))
            failNotRegular(status.st_mode, fileName);
        // A file its owner keeps from writing is not replaced either.
        if (::faccessat(folder.Fd(), name.constData(), W_OK, AT_EACCESS) != 0)
            fail(errno, fileName);
        mode = status.st_mode & 07777;
        replaces = true;
    } else if (errno != ENOENT) {
        fail(errno, fileName);
    }

    // A short name of its own, so that a name near the file system's limit
    // still has room for its new file.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = QByteArrayLiteral(".monthtax-") +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::openat(folder.Fd(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 16))
            fail(errno, fileName);
    }
    TFileHandle file(fd);
    const auto failRemoving = [&](int error) {
        ::unlinkat(folder.Fd(), temporary.constData(), 0);
        fail(error, fileName);
    };
    // The replaced file's permissions carry over, as far as the owner may set them.
    if (replaces)
        ::fchmod(file.Fd(), mode);
    if (const int error = WriteAll(file.Fd(), bytes.constData(), std::size_t(bytes.size())))
        failRemoving(error);
    if (::fsync(file.Fd()) != 0 && errno != EINVAL)
        failRemoving(errno);
    if (::close(file.Release()) != 0)
        failRemoving(errno);
    if (::renameat(folder.Fd(), temporary.constData(), folder.Fd(), name.constData()) != 0)
        failRemoving(errno);
}
