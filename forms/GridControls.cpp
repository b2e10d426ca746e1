// SPDX-License-Identifier: MIT

#include "forms/GridControls.h"

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/GridKeys.h"
#include "platform/gui/Placement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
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

namespace {

// A grid among the window's fields: Tab goes on to the next field, the
// arrows go from cell to cell, and a cell editor answers Return and the
// arrows as the income table's does.
class TFieldGrid final : public QTableWidget {
public:
    explicit TFieldGrid(QWidget *parent) : QTableWidget(parent) { setTabKeyNavigation(false); }

protected:
    // Ctrl+Tab, which the view ignores, leaves the grid as Tab does.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
            (event->modifiers() & Qt::ControlModifier)) {
            LeaveGrid(*this,
                      event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        const bool editing = QTableWidget::edit(index, trigger, event);
        // After the delegate's filter, so before it in the order keys take.
        if (QWidget *editor = editing ? indexWidget(index) : nullptr)
            editor->installEventFilter(this);
        return editing;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched != viewport()) {
            bool handled = false;
            Guarded([&] {
                const auto &key = *static_cast<QKeyEvent *>(event);
                if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
                    LeaveGrid(*this,
                              key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
                    handled = true;
                } else {
                    handled = GridEditorKey(*this, watched, key);
                }
            });
            if (handled)
                return true;
        }
        return QTableWidget::eventFilter(watched, event);
    }
};

} // namespace

QTableWidget *NewInputGrid(QWidget &parent, const char *name, const QRect &place,
                           const QStringList &headers, const QList<int> &widths)
{
    QTableWidget *grid = PlaceControl<TFieldGrid>(parent, name, place);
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
