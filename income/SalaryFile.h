#pragma once

#include <QByteArray>
#include <QString>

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

// The same for standard input, read to its end (the command line's "-").
// Throws EInOutError when a read fails.
void ReadSalaryStandardInput(TIncomeTable &table);

// The 8-bit code page salary files are decoded with: the one the user's locale
// names, or windows-1251 when the locale names none (UTF-8, ASCII).
QByteArray SalaryFileCodePage();
