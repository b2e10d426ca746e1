// SPDX-License-Identifier: MIT

#include "forms/GridControls.h"

#include "platform/gui/Placement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

TChoiceDelegate::TChoiceDelegate(QObject *parent, TChoices choices)
    : QStyledItemDelegate(parent), m_choices(std::move(choices))
{}

QString TChoiceDelegate::TextOf(const QVariant &value) const
{
    for (const auto &[text, choice] : m_choices) {
        if (choice == value)
            return text;
    }
    return value.toString();
}

QWidget *TChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &index) const
{
    auto *combo = new QComboBox(parent);
    for (const auto &[text, value] : ChoicesFor ? ChoicesFor(index) : m_choices) {
        combo->addItem(text, value);
        if (TooltipOf)
            combo->setItemData(combo->count() - 1, TooltipOf(value), Qt::ToolTipRole);
    }
    // The names of income codes are long: the list shows them whole.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
    return combo;
}

void TChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    combo->setCurrentIndex(combo->findData(index.data(Qt::UserRole)));
}

void TChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    const auto *combo = static_cast<QComboBox *>(editor);
    if (combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentData(), Qt::UserRole);
    model->setData(index, combo->currentText(), Qt::DisplayRole);
    // A code's name is longer than its column.
    model->setData(index, combo->currentText(), Qt::ToolTipRole);
}

QTableWidget *NewInputGrid(QWidget &parent, const char *name, const QRect &place,
                           const QStringList &headers, const QList<int> &widths)
{
    auto *grid = PlaceControl<QTableWidget>(parent, name, place);
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    // The last column takes what is left, however little: no column is ever
    // scrolled out of sight.
    grid->horizontalHeader()->setDefaultSectionSize(60);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell is edited once asked for, not as soon as it becomes the current one.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    return grid;
}

QVariant CellData(const QTableWidget &grid, int row, int column, int role)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->data(role) : QVariant();
}
