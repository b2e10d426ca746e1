// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

// Sets up a grid that is only read: no editing, whole rows selected, no row
// numbers, rows of one line.
void SetUpTextGrid(QTableWidget &grid);

// Fills a grid that is only read: the captions wrapped to their columns (a
// header section does not wrap by itself), each column as wide as its longest
// caption word or cell and what is left of `width` shared out, so that no
// caption word is cut. The first `textColumns` columns are set left, the
// amounts after them right.
void FillTextGrid(QTableWidget &grid, const QStringList &columns,
                  const std::vector<QStringList> &rows, int width, int textColumns = 1);

// Marks a row as the windows mark where figures part, bold on light yellow,
// with `toolTip`; or takes the mark away.
void MarkGridRow(QTableWidget &grid, int row, bool marked, const QString &toolTip);
