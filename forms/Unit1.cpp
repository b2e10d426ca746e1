// SPDX-License-Identifier: MIT

#include "forms/Unit1.h"

#include "forms/AmountKeys.h"
#include "forms/Edition.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/GridKeys.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"

#include <QCoreApplication>
#include <QFileInfo>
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

#include <algorithm>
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

// How many characters of a text a key could not type.
qsizetype refusedCount(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar character) {
        return !TIncomeTable::IsAcceptedKey(character.unicode());
    });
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
            TForm1 *form = m_form;
            const QPersistentModelIndex cell(index);
            // What reaches the editor other than by a typed key (a paste by
            // key, by its menu or by the middle button, a drop) passes the
            // rule of typed keys: a change that brings a character a key
            // could not type is taken back, with the hint. A cell read from
            // a file with such characters can still be edited.
            connect(line, &QLineEdit::textEdited, line, [form, line, cell](const QString &text) {
                if (!cell.isValid())
                    return;
                Guarded([&] {
                    const QString &held = form->Table.Cell(cell.row() + 1, cell.column() + 1);
                    if (refusedCount(text) > refusedCount(held)) {
                        const int at = std::min(line->cursorPosition(), int(held.size()));
                        line->setText(held);
                        line->setCursorPosition(at);
                        form->RefuseText(text);
                        return;
                    }
                    form->Table.SetCell(cell.row() + 1, cell.column() + 1, text);
                });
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

    connect(&Table, &QAbstractItemModel::dataChanged, this, [this] {
        if (Table.Source() != TTableSource::Typed)
            Guarded([this] { showSource(); });
    });
    connect(&Table, &TIncomeTable::FileMarked, this, [this] { Guarded([this] { showSource(); }); });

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

// Typing is the design's line; amounts of a file name it, and say when they
// were changed since.
void TForm1::showSource()
{
    if (Table.Source() == TTableSource::Typed) {
        Label1->setWordWrap(false);
        Label1->setText(QStringLiteral("Ввод данных осуществляется вручную"));
        Label1->adjustSize();
        Label1->move(264, 360);
        return;
    }
    QString text =
        QStringLiteral("Суммы из ") +
        TableSourceText(Table.Source(),
                        QStringLiteral("«%1»").arg(QFileInfo(Table.FileName()).fileName()));
    if (Table.ChangedSinceFile())
        text += QStringLiteral(", изменены после чтения или сохранения");
    Label1->setWordWrap(true);
    Label1->setText(text);
    Label1->setGeometry(216, 350, 524, 36);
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
            RefuseText(input.commitString());
            input.setCommitString(QString());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (GridTabKey(*StringGrid1, key))
        return true;
    if (target != StringGrid1 && GridEditorKey(*StringGrid1, target, key))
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
            RefuseText(*typed);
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

void TForm1::RefuseText(const QString &text)
{
    SignalRefusedKey(*Label2, text);
    m_hintCell = StringGrid1->currentIndex();
}
