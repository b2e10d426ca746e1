// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Tables handed to spreadsheets, a list of fields a line.

// Tab-separated, a line each, for pasting into a spreadsheet.
QString SpreadsheetTsv(const std::vector<QStringList> &lines);

// A CSV file for Russian spreadsheets: UTF-8 with a byte order mark, ";"
// between fields, CR LF after each line.
QByteArray SpreadsheetCsv(const std::vector<QStringList> &lines);
