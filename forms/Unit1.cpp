// SPDX-License-Identifier: MIT

#include "forms/Unit1.h"

#include "forms/AmountKeys.h"
#include "forms/Edition.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <optional>

TForm1 *Form1 = nullptr;

namespace {

constexpr int DefaultColumnWidth = 64;
constexpr int DefaultRowHeight = 24;

// The caption row and column: always one cell high (wide), whatever the
// length of the captions, which are cut where they do not fit.
class TCaptionHeader final : public QHeaderView {
public:
    TCaptionHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsMovable(false);
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(1);
        setDefaultSectionSize(orientation == Qt::Horizontal ? DefaultColumnWidth
                                                            : DefaultRowHeight);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QHeaderView::sizeHint();
        return orientation() == Qt::Horizontal ? QSize(hint.width(), DefaultRowHeight)
                                               : QSize(DefaultColumnWidth, hint.height());
    }
};

// The grid's key handling, run like every other handler: a failure is shown
// and the key goes no further. Left to Qt's key delivery, it would unwind
// through Qt's own frames before the application's last net caught it.
bool guardedGridKey(TForm1 &form, QObject *target, QEvent *event)
{
    bool filtered = true;
    Guarded([&] { filtered = form.FilterGridKey(target, event); });
    return filtered;
}

// The cell editor writes every change to the table as it is typed, and its
// keys pass the form's filter before the editor or the delegate see them.
class TCellDelegate final : public QStyledItemDelegate {
public:
    explicit TCellDelegate(TForm1 *form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            TIncomeTable *table = &m_form->Table;
            const QPersistentModelIndex cell(index);
            connect(line, &QLineEdit::textEdited, line, [table, cell](const QString &text) {
                if (cell.isValid())
                    Guarded([&] { table->SetCell(cell.row() + 1, cell.column() + 1, text); });
            });
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The table hands our own change back; setting the same text again
        // would move the caret to the end and drop the selection.
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        return guardedGridKey(*m_form, object, event) ||
               QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TForm1 *m_form;
};

// The characters a key press types, if any. Keys that act rather than type
// (Delete, which X11 reports as DEL, and chords with Ctrl such as paste) type
// none; Enter and Escape are characters even where no text comes with them.
std::optional<QString> typedText(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Delete ||
        (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0)
        return std::nullopt;
    if (!key.text().isEmpty())
        return key.text();
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return std::nullopt;
    }
}

} // namespace

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form1",
                    QStringLiteral("Ввод сумм доходов, полученных за налоговый период"),
                    QSize(748, 422), TWindowSizing::Fixed);

    StringGrid1 = PlaceControl<QTableView>(*this, "StringGrid1", {0, 0, 748, 345});
    StringGrid1->setHorizontalHeader(new TCaptionHeader(Qt::Horizontal, StringGrid1));
    StringGrid1->setVerticalHeader(new TCaptionHeader(Qt::Vertical, StringGrid1));
    StringGrid1->setCornerButtonEnabled(false);
    StringGrid1->setModel(&Table);
    StringGrid1->setItemDelegate(new TCellDelegate(this));
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setEditTriggers(
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setWordWrap(false);
    StringGrid1->setCurrentIndex(StringGrid1->model()->index(0, 0));
    StringGrid1->installEventFilter(this);

    Button1 = PlaceButton(*this, "Button1", QStringLiteral("Сброс данных"), {216, 389, 121, 25});
    Button2 = PlaceButton(*this, "Button2", QStringLiteral("Применить"), {424, 389, 129, 25});

    Label1 = PlaceLabel(*this, "Label1", QStringLiteral("Ввод данных осуществляется вручную"),
                        {264, 360}, TLabelWeight::Bold);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);

    Label2 = PlaceControl<QLabel>(*this, "Label2", {8, 352, 200, 62});
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A band without a function, kept for the look of the strip below the grid.
    Splitter2 = PlaceControl<QFrame>(*this, "Splitter2", {0, 345, 3, 77});
    Splitter2->setCursor(Qt::SplitHCursor);

    setTabOrder(StringGrid1, Button1);
    setTabOrder(Button1, Button2);
    StringGrid1->setFocus();

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

TForm1::~TForm1()
{
    // The grid goes before the table it shows, its editor closed first so
    // that it hands nothing to a view being taken apart.
    StringGrid1->reset();
    delete StringGrid1;
}

void TForm1::predv(int msg)
{
    // The captions are the table's header data, so they are always in place.
    if (msg == 1) {
        WidenCaptionColumns();
        Table.FillSampleYear();
        Table.MarkAsFile(QString());
    }
    if (!isVisible())
        CentreOnDesktop(*this);
    show();
    raise();
    activateWindow();
}

void TForm1::WidenCaptionColumns()
{
    // Grid columns 4 to 7 are the view's columns 3 to 6.
    StringGrid1->setColumnWidth(3, 150);
    StringGrid1->setColumnWidth(4, 300);
    StringGrid1->setColumnWidth(5, 500);
    StringGrid1->setColumnWidth(6, 500);
}

bool TForm1::SampleYearMayReplaceTable() const
{
    return !Table.HoldsOwnAmounts() ||
           AskYesNo(QStringLiteral("В таблице доходов есть ваши суммы.\n"
                                   "Заменить их суммами примера?")) == TQuestionAnswer::Yes;
}

void TForm1::Button1Click()
{
    Q_EMIT ResetClicked();
    Table.Clear();
}

void TForm1::Button2Click()
{
    if (!Table.IsComplete()) {
        ShowMessage(QStringLiteral("Заполните все доходы!\r\n"
                                   " Там, где доход отсутствует - укажите - \"0\""));
        return;
    }
    close();
}

bool TForm1::FilterGridKey(QObject *target, QEvent *event)
{
    // An input method hands over composed text without key presses; its
    // characters pass the same filter.
    if (event->type() == QEvent::InputMethod) {
        auto &input = *static_cast<QInputMethodEvent *>(event);
        if (!TIncomeTable::IsAcceptedText(input.commitString())) {
            refused(input.commitString());
            input.setCommitString(QString());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        moveToNextCell(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (target != StringGrid1 && editorKey(target, key))
        return true;
    const std::optional<QString> typed = typedText(key);
    if (!typed)
        return false;
    const QModelIndex current = StringGrid1->currentIndex();
    const bool cellNotEdited =
        target == StringGrid1 && current.isValid() && !StringGrid1->indexWidget(current);
    if (!TIncomeTable::IsAcceptedText(*typed)) {
        // A refused character that prints still opens the editor, its text
        // all selected, and changes nothing; Enter and Escape open nothing.
        if (typed->front().isPrint()) {
            refused(*typed);
            if (cellNotEdited)
                StringGrid1->edit(current);
        }
        return true;
    }
    if (current != m_hintCell)
        Label2->clear();
    // The view leaves Backspace alone; on a cell not being edited it opens
    // the editor, all selected, and so empties the cell.
    if (cellNotEdited && key.key() == Qt::Key_Backspace) {
        StringGrid1->edit(current);
        if (QWidget *editor = StringGrid1->indexWidget(current))
            QCoreApplication::sendEvent(editor, event);
        return true;
    }
    return false;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && guardedGridKey(*this, watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { Edition::EntryWindowShown(*this); });
}

// As a spreadsheet's cell editor: Return commits and goes one month down,
// staying on December; an arrow at the end of the text goes to the cell
// beside. Elsewhere the keys are the editor's.
bool TForm1::editorKey(QObject *target, const QKeyEvent &key)
{
    auto *editor = qobject_cast<QLineEdit *>(target);
    const QModelIndex current = StringGrid1->currentIndex();
    if (!editor || !current.isValid())
        return false;
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const auto moveTo = [this, &current](int row, int column) {
        StringGrid1->setCurrentIndex(current.siblingAtRow(row).siblingAtColumn(column));
    };
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.row() + 1 < TIncomeTable::Months)
            moveTo(current.row() + 1, current.column());
        else
            closeEditor(editor);
        return true;
    case Qt::Key_Right:
        if (!plain || editor->hasSelectedText() ||
            editor->cursorPosition() < editor->text().size() ||
            current.column() + 1 >= TIncomeTable::Kinds)
            return false;
        moveTo(current.row(), current.column() + 1);
        return true;
    case Qt::Key_Left:
        if (!plain || editor->hasSelectedText() || editor->cursorPosition() > 0 ||
            current.column() == 0)
            return false;
        moveTo(current.row(), current.column() - 1);
        return true;
    default:
        return false;
    }
}

void TForm1::closeEditor(QWidget *editor)
{
    QAbstractItemDelegate *delegate = StringGrid1->itemDelegate();
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TForm1::refused(const QString &text)
{
    SignalRefusedKey(*Label2, text);
    m_hintCell = StringGrid1->currentIndex();
}

void TForm1::moveToNextCell(bool forward)
{
    constexpr int Cells = TIncomeTable::Months * TIncomeTable::Kinds;
    const QModelIndex current = StringGrid1->currentIndex();
    int cell = current.isValid() ? current.row() * TIncomeTable::Kinds + current.column()
                                 : (forward ? -1 : Cells);
    cell = (cell + (forward ? 1 : -1) + Cells) % Cells;
    StringGrid1->setCurrentIndex(
        StringGrid1->model()->index(cell / TIncomeTable::Kinds, cell % TIncomeTable::Kinds));
}
