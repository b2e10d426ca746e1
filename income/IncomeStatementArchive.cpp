// SPDX-License-Identifier: MIT

// ZIP archives read into memory with libarchive, entry by entry, counting
// every byte it unpacks so that a ZIP bomb is stopped before it costs memory.

#include "income/IncomeStatementArchive.h"

#include <QByteArray>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <array>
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

} // namespace

QList<TStatementArchiveEntry> ReadStatementArchive(const QByteArray &bytes, qint64 maxUnpacked)
{
    const auto refuse = [](const QString &why) { throw EArchiveRefused{why}; };
    const std::unique_ptr<archive, TArchiveFree> zip(archive_read_new());
    if (!zip)
        refuse(QStringLiteral("не хватило памяти"));
    archive_read_support_format_zip(zip.get());
    const auto libraryError = [&zip]() {
        const char *text = archive_error_string(zip.get());
        return text ? QString::fromLocal8Bit(text) : QStringLiteral("неизвестная ошибка");
    };
    if (archive_read_open_memory(zip.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        refuse(QStringLiteral("архив поврежден (%1)").arg(libraryError()));

    QList<TStatementArchiveEntry> entries;
    qint64 unpacked = 0;
    int count = 0;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(zip.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            refuse(QStringLiteral("архив поврежден (%1)").arg(libraryError()));
        if (++count > MaxArchiveEntries)
            refuse(QStringLiteral("в архиве больше %1 файлов").arg(MaxArchiveEntries));
        const QString name = entryName(entry);
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        if (archive_entry_is_encrypted(entry))
            refuse(QStringLiteral("файл «%1» зашифрован").arg(name));

        TStatementArchiveEntry read{name, {}};
        for (;;) {
            const la_ssize_t got = archive_read_data(zip.get(), buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0)
                refuse(
                    QStringLiteral("файл «%1» не распаковывается (%2)").arg(name, libraryError()));
            unpacked += got;
            if (unpacked > maxUnpacked)
                refuse(
                    QStringLiteral("распакованные файлы больше %1 МБ").arg(megabytes(maxUnpacked)));
            if (unpacked > RatioFreeBytes && unpacked / MaxArchiveRatio > bytes.size())
                refuse(QStringLiteral("файлы сжаты больше чем в %1 раз: это не справка, а "
                                      "архив-бомба")
                           .arg(MaxArchiveRatio));
            read.Bytes.append(buffer.data(), qsizetype(got));
        }
        entries.append(std::move(read));
    }
    return entries;
}
