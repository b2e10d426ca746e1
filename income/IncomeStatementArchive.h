// SPDX-License-Identifier: MIT

#pragma once

// The ZIP archive a справка may come in, read without knowing what a справка
// is: the statement reader names the file and says what the refusal means.

#include "income/ByteSource.h"

#include <QString>

#include <functional>

// Bounds that keep a hostile archive from taking memory or time beyond a
// small multiple of them.
namespace ArchiveLimits {
// Entries of a ZIP archive; the personal account puts three in one.
constexpr int MaxArchiveEntries = 64;
// Uncompressed bytes against the archive's size: XML compresses some tens of
// times, a ZIP bomb a thousand. Archives that unpack to at most
// RatioFreeBytes are not held to it.
constexpr qint64 MaxArchiveRatio = 250;
constexpr qint64 RatioFreeBytes = 1024 * 1024;
} // namespace ArchiveLimits

// Why an archive is refused, without the file's name: "архив поврежден (…)".
struct EArchiveRefused {
    QString Why;
};

// Every regular file of a ZIP archive, within ArchiveLimits and unpacking to
// at most maxUnpacked bytes in all, handed to `entry` with its name and its
// bytes as they are unpacked, so that nothing of the archive is held whole.
// Throws EArchiveRefused for a broken or encrypted archive or one past the
// limits, from reading an entry's bytes too; what the archive's own source
// or `entry` throws goes through.
void ReadStatementArchive(
    TByteSource &archive, qint64 maxUnpacked,
    const std::function<void(const QString &name, TByteSource &bytes)> &entry);
