// SPDX-License-Identifier: MIT

#include "platform/gui/TextGrid.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

const QColor DifferenceColour(255, 236, 160);

QString wrapped(const QString &caption, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    for (const QString &word : caption.split(u' ')) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + u' ' + word) <= width)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

} // namespace

void SetUpTextGrid(QTableWidget &grid)
{
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.verticalHeader()->setVisible(false);
    grid.verticalHeader()->setDefaultSectionSize(18);
    grid.setWordWrap(false);
}

void FillTextGrid(QTableWidget &grid, const QStringList &columns,
                  const std::vector<QStringList> &rows, int width, int textColumns)
{
    grid.clear();
    grid.setColumnCount(int(columns.size()));
    grid.setRowCount(int(rows.size()));

    constexpr int Padding = 12;
    const QFontMetrics header = grid.horizontalHeader()->fontMetrics();
    const QFontMetrics body = grid.fontMetrics();
    std::vector<int> widths;
    int total = 0;
    for (int column = 0; column < columns.size(); ++column) {
        int needed = 0;
        for (const QString &word : columns[column].split(u' '))
            needed = std::max(needed, header.horizontalAdvance(word));
        for (const QStringList &row : rows)
            needed = std::max(needed, body.horizontalAdvance(row.value(column)));
        widths.push_back(needed + Padding);
        total += needed + Padding;
    }
    const int inner = width - 2 * grid.frameWidth();
    const int extra = columns.isEmpty() ? 0 : std::max(0, inner - total) / int(columns.size());
    for (int column = 0; column < columns.size(); ++column) {
        const int columnWidth = widths[std::size_t(column)] + extra;
        grid.setColumnWidth(column, columnWidth);
        auto *item = new QTableWidgetItem(wrapped(columns[column], header, columnWidth - Padding));
        item->setToolTip(columns[column]);
        grid.setHorizontalHeaderItem(column, item);
    }
    for (int row = 0; row < int(rows.size()); ++row) {
        const QStringList &cells = rows[std::size_t(row)];
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column < textColumns ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                        : (Qt::AlignRight | Qt::AlignVCenter));
            grid.setItem(row, column, item);
        }
    }
}

void MarkGridRow(QTableWidget &grid, int row, bool marked, const QString &toolTip)
{
    for (int column = 0; column < grid.columnCount(); ++column) {
        QTableWidgetItem *item = grid.item(row, column);
        if (!item)
            continue;
        QFont font = item->font();
        font.setBold(marked);
        item->setFont(font);
        item->setBackground(marked ? QBrush(DifferenceColour) : QBrush());
        item->setToolTip(marked ? toolTip : QString());
    }
}
