// SPDX-License-Identifier: MIT

#pragma once

// Files as the salary-file tests read and write them, and the income table
// in the order of its file.

#include "income/IncomeTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// A file's bytes; "(unreadable)" tells a file that cannot be read from an
// empty one.
inline QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// False when not every byte was written. Plain bool, not a test check: a
// forked child writes with it too.
[[nodiscard]] inline bool WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The table's cells in file order: kind by kind, January to December.
inline QStringList CellsInFileOrder(const TIncomeTable &table)
{
    QStringList cells;
    for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind) {
        for (int month = 1; month <= TIncomeTable::Months; ++month)
            cells << table.Cell(month, kind);
    }
    return cells;
}
