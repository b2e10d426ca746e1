// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// Writes the file whole or not at all: the bytes go to a temporary file
// beside it that replaces it only once all are written. Throws EInOutError
// naming the file.
void WriteFileWhole(const QString &path, const QByteArray &bytes);
