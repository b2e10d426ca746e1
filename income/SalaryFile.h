// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TIncomeTable;

// A salary file holds the 84 amounts one per line, kind by kind, January to
// December within each kind. Only the first 84 lines count; cells of missing
// lines are set empty. Lines end with LF; every CR is dropped.

// Reads the file into the table, cell by cell, so that a failure part-way
// leaves the lines read so far in place. Throws EInOutError with the message
// the user is shown.
void ReadSalaryFile(const QString &fileName, TIncomeTable &table);

// The same for bytes already in memory.
void ReadSalaryBytes(const QByteArray &bytes, TIncomeTable &table);

// The first `count` lines of a short file of amounts (the command line's
// withheld amounts) read as a salary file is: the same code page, line ends
// and failures; lines the file lacks are empty. A line longer than 4 KiB, or
// standard input (read to its end) longer than 4 MiB, is refused with
// EInOutError.
QStringList ReadSalaryFileLines(const QString &fileName, int count);
QStringList ReadSalaryStandardInputLines(int count);

// Writes the table as a salary file that ReadSalaryFile reads back to the
// same table: the 84 cells in the reader's order, each followed by CR LF, in
// SalaryFileCodePage(). The file is replaced whole or not at all. Throws
// EEncodingError, before anything is written, when a cell holds a character
// the file cannot carry, and EInOutError when the file cannot be written.
void WriteSalaryFile(const QString &fileName, const TIncomeTable &table);

// The bytes WriteSalaryFile writes.
QByteArray SalaryFileBytes(const TIncomeTable &table);

// The 8-bit code page salary files are decoded and encoded with: the one the
// user's locale names, or windows-1251 when the locale names none (UTF-8,
// ASCII).
QByteArray SalaryFileCodePage();
