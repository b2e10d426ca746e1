// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// A filter of "description|patterns" pairs in Qt's form, one entry per
// choice: "все файлы|*.*" gives "все файлы (*)".
QStringList QtNameFilters(const QString &filter);
