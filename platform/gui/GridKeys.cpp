// SPDX-License-Identifier: MIT

#include "platform/gui/GridKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool takesTabFocus(const QWidget &widget, const QAbstractItemView &grid)
{
    return (widget.focusPolicy() & Qt::TabFocus) != 0 && widget.isEnabled() &&
           widget.isVisibleTo(grid.window()) && widget.window() == grid.window() &&
           !grid.isAncestorOf(&widget);
}

} // namespace

void CloseGridEditor(QAbstractItemView &grid, QObject *editor)
{
    auto *widget = qobject_cast<QWidget *>(editor);
    if (!widget)
        return;
    QAbstractItemDelegate *delegate = grid.itemDelegateForIndex(grid.currentIndex());
    Q_EMIT delegate->commitData(widget);
    Q_EMIT delegate->closeEditor(widget, QAbstractItemDelegate::NoHint);
}

void LeaveGrid(QAbstractItemView &grid, bool forward)
{
    const QModelIndex current = grid.currentIndex();
    if (QWidget *editor = current.isValid() ? grid.indexWidget(current) : nullptr)
        CloseGridEditor(grid, editor);
    QWidget *next = &grid;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next != &grid && !takesTabFocus(*next, grid));
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool GridTabKey(QAbstractItemView &grid, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab)
        return false;
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    const QAbstractItemModel *model = grid.model();
    const QModelIndex current = grid.currentIndex();
    const int columns = model->columnCount();
    const int cells = model->rowCount() * columns;
    int cell =
        current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
    cell += forward ? 1 : -1;
    if ((key.modifiers() & Qt::ControlModifier) || cell < 0 || cell >= cells) {
        LeaveGrid(grid, forward);
        return true;
    }
    grid.setCurrentIndex(model->index(cell / columns, cell % columns));
    return true;
}

bool GridEditorKey(QAbstractItemView &grid, QObject *editor, const QKeyEvent &key)
{
    const QModelIndex current = grid.currentIndex();
    if (!editor || !current.isValid())
        return false;
    const auto *line = qobject_cast<QLineEdit *>(editor);
    const bool list = qobject_cast<QComboBox *>(editor) != nullptr;
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const auto moveTo = [&grid, &current](int row, int column) {
        grid.setCurrentIndex(current.siblingAtRow(row).siblingAtColumn(column));
    };
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CloseGridEditor(grid, editor);
        if (current.row() + 1 < grid.model()->rowCount())
            moveTo(current.row() + 1, current.column());
        return true;
    case Qt::Key_Right:
        if (!plain ||
            (!list &&
             (!line || line->hasSelectedText() || line->cursorPosition() < line->text().size())) ||
            current.column() + 1 >= grid.model()->columnCount())
            return false;
        CloseGridEditor(grid, editor);
        moveTo(current.row(), current.column() + 1);
        return true;
    case Qt::Key_Left:
        if (!plain || (!list && (!line || line->hasSelectedText() || line->cursorPosition() > 0)) ||
            current.column() == 0)
            return false;
        CloseGridEditor(grid, editor);
        moveTo(current.row(), current.column() - 1);
        return true;
    default:
        return false;
    }
}
