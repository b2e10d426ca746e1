// SPDX-License-Identifier: MIT

#pragma once

// The pieces of the statement reader, shared by its own source files only.

#include "income/ByteSource.h"
#include "income/IncomeStatement.h"

#include <QByteArray>
#include <QString>

// Bounds that keep a hostile file from making the reader run without end or
// take memory beyond a small multiple of them.
namespace StatementLimits {
// A file, the XML read from it and the files unpacked from an archive (an
// employer's calculation of 100 000 people stays well below).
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
} // namespace StatementLimits

// The message for a file that cannot be read: "Файл «name» не прочитан: why".
[[noreturn]] void RefuseStatementFile(const QString &fileName, const QString &why);

// The statements of one XML document, whose first bytes `head` were already
// read from `rest`, each handed to `take` as soon as its element ends.
// Throws EStatementError, and what `rest` throws.
void ReadStatementXml(const QByteArray &head, TByteSource &rest, const QString &fileName,
                      const TStatementTake &take);
