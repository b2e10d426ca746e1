// SPDX-License-Identifier: MIT

#pragma once

// The pieces of the statement reader, shared by its own source files only.

#include "income/IncomeStatement.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Bounds that keep a hostile file from making the reader run without end or
// take memory beyond a small multiple of them.
namespace StatementLimits {
// A file, and the XML read from it (an employer's calculation of 100 000
// people stays well below).
constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;
// Elements inside one another; the format needs 8.
constexpr int MaxDepth = 32;
// Characters of one attribute value; the longest of the format is 1000 (НаимОрг).
constexpr qsizetype MaxAttributeChars = 2000;
// Characters of one run of text; the format keeps all its data in attributes.
constexpr qsizetype MaxTextChars = 4096;
// Entries of a ZIP archive; the personal account puts three in one.
constexpr int MaxArchiveEntries = 64;
// Uncompressed bytes against the archive's size: XML compresses some tens of
// times, a ZIP bomb a thousand. Archives that unpack to at most
// RatioFreeBytes are not held to it.
constexpr qint64 MaxArchiveRatio = 250;
constexpr qint64 RatioFreeBytes = 1024 * 1024;
} // namespace StatementLimits

// The message for a file that cannot be read: "Файл «name» не прочитан: why".
[[noreturn]] void RefuseStatementFile(const QString &fileName, const QString &why);

// Reads the statements of one XML document. Throws EStatementError.
QList<TIncomeStatement> ReadStatementXml(const QByteArray &bytes, const QString &fileName);

// One file of a ZIP archive, read whole into memory.
struct TStatementArchiveEntry {
    QString Name;
    QByteArray Bytes;
};

// Every regular file of a ZIP archive, within StatementLimits. Throws
// EStatementError for a broken or encrypted archive or one past the limits.
QList<TStatementArchiveEntry> ReadStatementArchive(const QByteArray &bytes,
                                                   const QString &fileName);
