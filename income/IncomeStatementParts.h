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
// A file, the XML read from it and the files unpacked from an archive (an
// employer's calculation of 100 000 people stays well below).
constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;
// Elements inside one another; the format needs 8.
constexpr int MaxDepth = 32;
// Characters of one attribute value; the longest of the format is 1000 (НаимОрг).
constexpr qsizetype MaxAttributeChars = 2000;
// Characters of one run of text; the format keeps all its data in attributes.
constexpr qsizetype MaxTextChars = 4096;
} // namespace StatementLimits

// The message for a file that cannot be read: "Файл «name» не прочитан: why".
[[noreturn]] void RefuseStatementFile(const QString &fileName, const QString &why);

// Reads the statements of one XML document. Throws EStatementError.
QList<TIncomeStatement> ReadStatementXml(const QByteArray &bytes, const QString &fileName);
