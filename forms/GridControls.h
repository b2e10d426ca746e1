// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QTableWidget;
class QWidget;

// What the windows' grids of inputs share: a cell chosen from a list, the
// grid itself, and a cell's value.

// A cell chosen from a list: the value in Qt::UserRole, its text shown. The
// list may depend on the row (ChoicesFor); each choice may carry a tooltip.
class TChoiceDelegate final : public QStyledItemDelegate {
public:
    using TChoices = std::vector<std::pair<QString, QVariant>>;

    TChoiceDelegate(QObject *parent, TChoices choices);

    void SetChoices(TChoices choices) { m_choices = std::move(choices); }
    // The choices of a cell's editor, in place of the fixed ones.
    std::function<TChoices(const QModelIndex &)> ChoicesFor;
    // A choice's tooltip in the list, by its value.
    std::function<QString(const QVariant &)> TooltipOf;

    // The text of a value; the value itself for one not in the list.
    QString TextOf(const QVariant &value) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    TChoices m_choices;
};

// A grid of inputs with its headers and column widths; the last column
// takes what is left. Tab goes on to the window's next field, the arrows
// from cell to cell, and a cell editor answers Return and the arrows as the
// income table's does.
QTableWidget *NewInputGrid(QWidget &parent, const char *name, const QRect &place,
                           const QStringList &headers, const QList<int> &widths);

// A cell's value, whatever the cell holds; nothing for a cell without an item.
QVariant CellData(const QTableWidget &grid, int row, int column, int role);
