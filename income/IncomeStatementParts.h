// SPDX-License-Identifier: MIT

#pragma once

// The pieces of the statement reader, shared by its own source files only.

#include "income/IncomeStatement.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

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
// Attributes of one start tag, and the bytes of any tag: the format's
// richest element (СумИтНалПер) has a dozen attributes of a few digits, its
// longest tag one name of 1000 characters. Counted before the parser sees
// the tag, whose check of repeated attributes takes time that grows with
// the square of their number.
constexpr int MaxTagAttributes = 64;
constexpr qsizetype MaxTagBytes = 16 * 1024;
// Bytes between two tags, of a comment or of a CDATA section: indentation,
// never more. The parser keeps such a run whole.
constexpr qsizetype MaxRunBytes = 1024 * 1024;
// Справки kept while their Документ has not yet named its tax agent, which
// the format names first.
constexpr int MaxStatementsBeforeAgent = 1000;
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

// Bytes read block by block: a file, bytes in memory or a file of an archive.
class TStatementSource {
public:
    virtual ~TStatementSource() = default;
    // Up to `size` bytes into `data`; 0 at the end. Throws EStatementError.
    virtual std::size_t Read(char *data, std::size_t size) = 0;
    // The whole size, or -1 where it is not known beforehand.
    virtual qint64 Size() const { return -1; }
    // Moves to `offset` from the start; false where the source cannot.
    virtual bool Seek(qint64 /*offset*/) { return false; }
};

// The statements of one XML document, whose first bytes `head` were already
// read from `rest`, each handed to `take` as soon as its element ends.
// Throws EStatementError.
void ReadStatementXml(const QByteArray &head, TStatementSource &rest, const QString &fileName,
                      const TStatementTake &take);

// Every regular file of a ZIP archive, within StatementLimits, handed to
// `entry` with its name and its bytes as they are unpacked. Throws
// EStatementError for a broken or encrypted archive or one past the limits.
void ReadStatementArchive(
    TStatementSource &archive, const QString &fileName,
    const std::function<void(const QString &name, TStatementSource &bytes)> &entry);
