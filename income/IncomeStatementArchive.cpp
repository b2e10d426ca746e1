// SPDX-License-Identifier: MIT

// ZIP archives read with libarchive, entry by entry and block by block, so
// that nothing of an archive is held whole. A ZIP bomb is stopped by the
// sizes the archive declares before anything is unpacked, and by the bytes
// that come out against those that went in while it is unpacked.

#include "income/IncomeStatementArchive.h"

#include <QByteArray>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <exception>
#include <memory>

namespace {

using namespace ArchiveLimits;

struct TArchiveFree {
    void operator()(archive *handle) const { archive_read_free(handle); }
};

QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLatin1(raw);
    return QStringLiteral("?");
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// What libarchive reads the archive through: the source, every byte it hands
// over counted, and a failure of the source kept to be thrown again outside
// libarchive's C frames.
struct TArchiveInput {
    explicit TArchiveInput(TByteSource &source) : Source(source) {}

    TByteSource &Source;
    std::array<char, 64 * 1024> Buffer{};
    qint64 BytesIn = 0;
    std::exception_ptr Failure;

    static la_ssize_t read(archive *, void *data, const void **block)
    {
        auto &input = *static_cast<TArchiveInput *>(data);
        try {
            const std::size_t got = input.Source.Read(input.Buffer.data(), input.Buffer.size());
            input.BytesIn += qint64(got);
            *block = input.Buffer.data();
            return la_ssize_t(got);
        } catch (...) {
            input.Failure = std::current_exception();
            return -1;
        }
    }

    static la_int64_t seek(archive *, void *data, la_int64_t offset, int whence)
    {
        auto &input = *static_cast<TArchiveInput *>(data);
        const qint64 size = input.Source.Size();
        const qint64 target = whence == SEEK_SET ? offset : whence == SEEK_END ? size + offset : -1;
        if (size < 0 || target < 0 || !input.Source.Seek(target))
            return ARCHIVE_FATAL;
        return target;
    }
};

// The bytes of the entry libarchive stands at, as they are unpacked.
class TEntrySource final : public TByteSource {
public:
    TEntrySource(archive *zip, const TArchiveInput &input, qint64 &unpacked, qint64 maxUnpacked,
                 qint64 declared, const std::function<void(const QString &)> &refuse,
                 const QString &name, const std::function<QString()> &libraryError)
        : m_zip(zip), m_input(input), m_unpacked(unpacked), m_maxUnpacked(maxUnpacked),
          m_declared(declared), m_refuse(refuse), m_name(name), m_libraryError(libraryError)
    {}

    std::size_t Read(char *data, std::size_t size) override
    {
        const la_ssize_t got = archive_read_data(m_zip, data, size);
        if (m_input.Failure)
            std::rethrow_exception(m_input.Failure);
        if (got < 0)
            m_refuse(
                QStringLiteral("файл «%1» не распаковывается (%2)").arg(m_name, m_libraryError()));
        m_unpacked += got;
        m_entryBytes += got;
        if (m_declared >= 0 && m_entryBytes > m_declared)
            m_refuse(QStringLiteral("файл «%1» распаковывается больше, чем объявлено в архиве")
                         .arg(m_name));
        if (m_unpacked > m_maxUnpacked)
            m_refuse(
                QStringLiteral("распакованные файлы больше %1 МБ").arg(megabytes(m_maxUnpacked)));
        if (m_unpacked > RatioFreeBytes && m_unpacked / MaxArchiveRatio > m_input.BytesIn)
            refuseBomb(m_refuse);
        return std::size_t(got);
    }

    static void refuseBomb(const std::function<void(const QString &)> &refuse)
    {
        refuse(QStringLiteral("файлы сжаты больше чем в %1 раз: это не справка, а архив-бомба")
                   .arg(MaxArchiveRatio));
    }

private:
    archive *m_zip;
    const TArchiveInput &m_input;
    qint64 &m_unpacked;
    qint64 m_maxUnpacked;
    qint64 m_declared;
    qint64 m_entryBytes = 0;
    const std::function<void(const QString &)> &m_refuse;
    const QString &m_name;
    const std::function<QString()> &m_libraryError;
};

} // namespace

void ReadStatementArchive(TByteSource &source, qint64 maxUnpacked,
                          const std::function<void(const QString &name, TByteSource &bytes)> &entry)
{
    const std::function<void(const QString &)> refuse = [](const QString &why) {
        throw EArchiveRefused{why};
    };
    const std::unique_ptr<archive, TArchiveFree> zip(archive_read_new());
    if (!zip)
        refuse(QStringLiteral("не хватило памяти"));
    archive_read_support_format_zip(zip.get());
    TArchiveInput input(source);
    const std::function<QString()> libraryError = [&zip, &input]() {
        if (input.Failure)
            std::rethrow_exception(input.Failure);
        const char *text = archive_error_string(zip.get());
        return text ? QString::fromLocal8Bit(text) : QStringLiteral("неизвестная ошибка");
    };
    archive_read_set_read_callback(zip.get(), &TArchiveInput::read);
    archive_read_set_seek_callback(zip.get(), &TArchiveInput::seek);
    archive_read_set_callback_data(zip.get(), &input);
    if (archive_read_open1(zip.get()) != ARCHIVE_OK)
        refuse(QStringLiteral("архив поврежден (%1)").arg(libraryError()));

    // What the archive's directory declares, checked before anything is
    // unpacked: the whole archive is what every entry is compressed into.
    const qint64 archiveBytes = source.Size();
    qint64 declaredTotal = 0;
    qint64 unpacked = 0;
    int count = 0;
    for (;;) {
        archive_entry *header = nullptr;
        const int status = archive_read_next_header(zip.get(), &header);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            refuse(QStringLiteral("архив поврежден (%1)").arg(libraryError()));
        if (++count > MaxArchiveEntries)
            refuse(QStringLiteral("в архиве больше %1 файлов").arg(MaxArchiveEntries));
        const QString name = entryName(header);
        if (archive_entry_filetype(header) != AE_IFREG)
            continue;
        if (archive_entry_is_encrypted(header))
            refuse(QStringLiteral("файл «%1» зашифрован").arg(name));
        const qint64 declared =
            archive_entry_size_is_set(header) ? qint64(archive_entry_size(header)) : -1;
        if (declared > 0) {
            declaredTotal += declared;
            if (archiveBytes > 0 && declaredTotal > RatioFreeBytes &&
                declaredTotal / MaxArchiveRatio > archiveBytes)
                TEntrySource::refuseBomb(refuse);
            if (declaredTotal > maxUnpacked)
                refuse(
                    QStringLiteral("распакованные файлы больше %1 МБ").arg(megabytes(maxUnpacked)));
        }
        TEntrySource bytes(zip.get(), input, unpacked, maxUnpacked, declared, refuse, name,
                           libraryError);
        entry(name, bytes);
    }
}
