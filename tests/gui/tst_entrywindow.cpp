// SPDX-License-Identifier: MIT

// The income entry window: preparing and showing it, its grid's editing and
// key filter, reset and apply.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "platform/gui/MessageBox.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Whether a caption is drawn whole in its header section, by the style's own
// measure of the room for the label.
bool captionFits(const QHeaderView *header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = header->orientation() == Qt::Horizontal
                      ? QRect(0, 0, header->sectionSize(section), header->height())
                      : QRect(0, 0, header->width(), header->sectionSize(section));
    const int room =
        header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    const QString caption =
        header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
    return header->fontMetrics().horizontalAdvance(caption) <= room;
}

// Presses and releases a key at the focused widget the way the X11 platform
// reports it: a character with its text, Enter, Backspace, Escape, Tab and
// Delete with their control character, other keys without text. Values below
// 0x10000 are characters, the rest Qt::Key codes.
void press(int keyOrCharacter, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    Qt::Key key = Qt::Key_unknown;
    QString text;
    if (keyOrCharacter < 0x10000) {
        const QChar character(keyOrCharacter);
        text = character;
        if (character.unicode() >= 0x20 && character.unicode() < 0x7f)
            key = Qt::Key(character.toUpper().unicode());
    } else {
        key = Qt::Key(keyOrCharacter);
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            text = QStringLiteral("\r");
            break;
        case Qt::Key_Backspace:
            text = QStringLiteral("\b");
            break;
        case Qt::Key_Escape:
            text = QStringLiteral("\x1b");
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            text = QStringLiteral("\t");
            break;
        case Qt::Key_Delete:
            text = QStringLiteral("\x7f");
            break;
        default:
            break;
        }
    }
    QTest::sendKeyEvent(QTest::Press, target, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
}

QLineEdit *openEditor()
{
    return qobject_cast<QLineEdit *>(
        Form1->StringGrid1->indexWidget(Form1->StringGrid1->currentIndex()));
}

void selectCell(int month, int kind)
{
    Form1->StringGrid1->setCurrentIndex(Form1->StringGrid1->model()->index(month - 1, kind - 1));
}

} // namespace

class TestEntryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowAndControls();
    void manualEntryPreparesTheWindow();
    void otherPreparationKeepsCellsAndWidths_data();
    void otherPreparationKeepsCellsAndWidths();
    void widthsStayAfterManualEntry();
    void scrollBarsOnlyWhereCellsDoNotFit();

    void apply_data();
    void apply();
    void closeButtonHidesWithoutTest();
    void resetEmptiesCalculationFieldsThenTable();

    void keyFilter_data();
    void keyFilter();
    void tabMovesThroughTheGridAndOut_data();
    void tabMovesThroughTheGridAndOut();
    void editorKeysOfASpreadsheet_data();
    void editorKeysOfASpreadsheet();
    void refusedKeyIsSeen_data();
    void refusedKeyIsSeen();
    void inputMethodText_data();
    void inputMethodText();
    void editsReachTableWhileTyping();
    void pasteGoesThroughTheKeyRules_data();
    void pasteGoesThroughTheKeyRules();

private:
    void showForEditing();

    QStringList m_messages;
};

void TestEntryWindow::init()
{
    CreateForms();
    m_messages.clear();
    SetMessageObserver([this](const QString &text) { m_messages << text; });
}

void TestEntryWindow::cleanup()
{
    SetMessageObserver(nullptr);
    DestroyForms();
}

void TestEntryWindow::showForEditing()
{
    Form1->predv(1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);
}

void TestEntryWindow::windowAndControls()
{
    QCOMPARE(Form1->windowTitle(), u"Ввод сумм доходов, полученных за налоговый период");
    checkFixedToolWindow(*Form1, QSize(748, 422));

    QTableView *grid = Form1->StringGrid1;
    QCOMPARE(grid->geometry(), QRect(0, 0, 748, 345));
    QCOMPARE(grid->model(), &Form1->Table);
    QCOMPARE(grid->horizontalHeader()->defaultSectionSize(), 64);
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 24);
    for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        QVERIFY(!header->sectionsMovable());
        QVERIFY(!header->sectionsClickable()); // a caption click selects nothing
    }
    QVERIFY(!grid->isCornerButtonEnabled());

    Form1->predv(0);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(grid->verticalHeader()->width(), 64);
    QCOMPARE(grid->horizontalHeader()->height(), 24);
    QCOMPARE(grid->rowHeight(11), 24);
    QCOMPARE(Form1->focusWidget(), grid);

    QCOMPARE(Form1->Button1->text(), u"Сброс данных");
    QCOMPARE(Form1->Button1->geometry(), QRect(216, 389, 121, 25));
    QCOMPARE(Form1->Button2->text(), u"Применить");
    QCOMPARE(Form1->Button2->geometry(), QRect(424, 389, 129, 25));
    QList<QWidget *> tabOrder;
    for (QWidget *widget = grid; tabOrder.size() < 3; widget = widget->nextInFocusChain()) {
        if (widget == grid || widget == Form1->Button1 || widget == Form1->Button2)
            tabOrder << widget;
    }
    QCOMPARE(tabOrder, (QList<QWidget *>{grid, Form1->Button1, Form1->Button2}));

    QLabel *label = Form1->Label1;
    QCOMPARE(label->text(), u"Ввод данных осуществляется вручную");
    QCOMPARE(label->pos(), QPoint(264, 360));
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(label->width() >= label->sizeHint().width()); // never cut
    QCOMPARE(label->font().family(), QApplication::font().family());
    QCOMPARE(Form1->Splitter2->geometry(), QRect(0, 345, 3, 77));
}

void TestEntryWindow::manualEntryPreparesTheWindow()
{
    Form1->Table.SetCell(1, 1, QStringLiteral("7"));
    Form1->predv(1);

    QVERIFY(Form1->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(columnWidths(), Wide);

    // Every caption is shown whole once the columns are widened.
    const QAbstractItemModel *model = Form1->StringGrid1->model();
    QHeaderView *columns = Form1->StringGrid1->horizontalHeader();
    QHeaderView *months = Form1->StringGrid1->verticalHeader();
    for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind) {
        QCOMPARE(model->headerData(kind - 1, Qt::Horizontal), TIncomeTable::KindCaption(kind));
        QVERIFY2(captionFits(columns, kind - 1), qPrintable(TIncomeTable::KindCaption(kind)));
    }
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        QCOMPARE(model->headerData(month - 1, Qt::Vertical), TIncomeTable::MonthCaption(month));
        QVERIFY2(captionFits(months, month - 1), qPrintable(TIncomeTable::MonthCaption(month)));
    }

    // Chosen again, it refills the sample year over the user's changes.
    Form1->Table.SetCell(3, 2, QStringLiteral("1"));
    Form1->Table.SetCell(12, 7, QString());
    Form1->predv(1);
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(Form1->isVisible());
}

void TestEntryWindow::otherPreparationKeepsCellsAndWidths_data()
{
    QTest::addColumn<int>("msg");
    QTest::newRow("after a file read") << 0;
    QTest::newRow("any other value") << 2;
    QTest::newRow("negative") << -1;
}

void TestEntryWindow::otherPreparationKeepsCellsAndWidths()
{
    QFETCH(int, msg);
    Form1->Table.SetCell(1, 1, QStringLiteral("7"));
    Form1->predv(msg);

    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(Form1->Table.Cell(1, 1), u"7");
    QCOMPARE(Form1->Table.EmptyCellCount(), 83);
    QCOMPARE(columnWidths(), Narrow);

    // Before the first manual entry, the long captions of columns 4 to 7
    // are cut; the others and the months are whole.
    QHeaderView *columns = Form1->StringGrid1->horizontalHeader();
    for (int kind = 1; kind <= 3; ++kind)
        QVERIFY(captionFits(columns, kind - 1));
    for (int kind = 4; kind <= 7; ++kind)
        QVERIFY(!captionFits(columns, kind - 1));
    for (int month = 1; month <= TIncomeTable::Months; ++month)
        QVERIFY(captionFits(Form1->StringGrid1->verticalHeader(), month - 1));
}

void TestEntryWindow::widthsStayAfterManualEntry()
{
    Form1->predv(1);
    Form1->close();
    Form1->predv(0);
    QCOMPARE(columnWidths(), Wide);
    QVERIFY(Form1->isVisible());
}

void TestEntryWindow::scrollBarsOnlyWhereCellsDoNotFit()
{
    QTableView *grid = Form1->StringGrid1;
    Form1->predv(0);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QVERIFY(!grid->verticalScrollBar()->isVisible());

    Form1->predv(1);
    QTRY_VERIFY(grid->horizontalScrollBar()->isVisible());
    QVERIFY(!grid->verticalScrollBar()->isVisible());
}

void TestEntryWindow::apply_data()
{
    QTest::addColumn<QString>("emptied"); // cell "month,kind" emptied after the sample year
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("complete");

    QTest::newRow("sample year") << QString() << false << true;
    QTest::newRow("after reset") << QString() << true << false;
    QTest::newRow("December's last cell empty") << QStringLiteral("12,7") << false << false;
    QTest::newRow("January's first cell empty") << QStringLiteral("1,1") << false << false;
}

void TestEntryWindow::apply()
{
    QFETCH(QString, emptied);
    QFETCH(bool, reset);
    QFETCH(bool, complete);

    Form1->predv(1);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (!emptied.isEmpty()) {
        const QStringList cell = emptied.split(u',');
        Form1->Table.SetCell(cell[0].toInt(), cell[1].toInt(), QString());
    }
    if (reset)
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    const QList<int> widths = columnWidths();

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);

    if (complete) {
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!Form1->isVisible());
        QVERIFY(isSampleYear(Form1->Table));
        return;
    }
    const QString expected = QStringLiteral("Заполните все доходы!\r\n"
                                            " Там, где доход отсутствует - укажите - \"0\"");
    QCOMPARE(expected.size(), 66);
    QCOMPARE(m_messages, QStringList{expected});
    QVERIFY(Form1->isVisible());
    QCOMPARE(columnWidths(), widths);
    QCOMPARE(Form1->Table.EmptyCellCount(), reset ? 84 : 1);
}

void TestEntryWindow::closeButtonHidesWithoutTest()
{
    Form1->predv(0);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(Form1->close());
    QVERIFY(!Form1->isVisible());
    QVERIFY(m_messages.isEmpty());
}

void TestEntryWindow::resetEmptiesCalculationFieldsThenTable()
{
    QStringList changes;
    for (int field = 1; field <= 13; ++field) {
        Form5->Edit[field - 1]->setText(QString::number(field * 100));
        connect(Form5->Edit[field - 1], &QLineEdit::textChanged, this,
                [&changes, field] { changes << QStringLiteral("Edit%1").arg(field); });
    }
    for (QLineEdit *field : Form3->Edit)
        field->setText(QStringLiteral("4000"));
    connect(&Form1->Table, &QAbstractItemModel::dataChanged, this,
            [&changes] { changes << QStringLiteral("table"); });

    Form1->predv(1);
    changes.clear();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QStringList expected;
    for (int field = 1; field <= 13; ++field)
        expected << QStringLiteral("Edit%1").arg(field);
    expected << QStringLiteral("table");
    QCOMPARE(changes, expected);
    for (const QLineEdit *field : Form5->Edit)
        QVERIFY(field->text().isEmpty());
    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    for (const QLineEdit *field : Form3->Edit)
        QCOMPARE(field->text(), u"4000");
    QVERIFY(Form1->isVisible());
    QCOMPARE(columnWidths(), Wide);
}

void TestEntryWindow::keyFilter_data()
{
    QTest::addColumn<bool>("editing"); // the editor is open, caret after the text
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("editorOpen");

    // A refused character that prints opens the editor, its text all
    // selected, and changes nothing.
    const QString kept = QStringLiteral("180000");
    QTest::newRow("digit replaces the amount")
        << false << QList<int>{'5'} << QStringLiteral("5") << true;
    QTest::newRow("digits") << false << QList<int>{'4', '0', '2'} << QStringLiteral("402") << true;
    QTest::newRow("backspace empties the cell")
        << false << QList<int>{Qt::Key_Backspace} << QString() << true;
    QTest::newRow("minus") << false << QList<int>{'-'} << kept << true;
    QTest::newRow("plus") << false << QList<int>{'+'} << kept << true;
    QTest::newRow("comma and point") << false << QList<int>{',', '.'} << kept << true;
    QTest::newRow("latin letter") << false << QList<int>{'a'} << kept << true;
    QTest::newRow("cyrillic letter") << false << QList<int>{u'ж'} << kept << true;
    QTest::newRow("arabic-indic digit") << false << QList<int>{0x0663} << kept << true;
    QTest::newRow("space") << false << QList<int>{' '} << kept << true;
    QTest::newRow("Enter") << false << QList<int>{Qt::Key_Return} << kept << false;
    QTest::newRow("keypad Enter") << false << QList<int>{Qt::Key_Enter} << kept << false;
    QTest::newRow("Escape") << false << QList<int>{Qt::Key_Escape} << kept << false;
    QTest::newRow("Delete") << false << QList<int>{Qt::Key_Delete} << kept << false;
    QTest::newRow("F2 opens the editor") << false << QList<int>{Qt::Key_F2} << kept << true;
    QTest::newRow("rejected then accepted")
        << false << QList<int>{'-', '7', '-', '1'} << QStringLiteral("71") << true;

    QTest::newRow("editing: digit") << true << QList<int>{'5'} << QStringLiteral("1800005") << true;
    QTest::newRow("editing: backspace")
        << true << QList<int>{Qt::Key_Backspace} << QStringLiteral("18000") << true;
    QTest::newRow("editing: minus") << true << QList<int>{'-'} << kept << true;
    QTest::newRow("editing: comma, letters, space")
        << true << QList<int>{',', 'x', u'ж', ' '} << kept << true;
    QTest::newRow("editing: Escape keeps the text")
        << true << QList<int>{'1', Qt::Key_Escape} << QStringLiteral("1800001") << true;
    QTest::newRow("editing: Delete is not filtered")
        << true << QList<int>{Qt::Key_Home, Qt::Key_Delete} << QStringLiteral("80000") << true;
    QTest::newRow("editing: arrows move the caret")
        << true << QList<int>{Qt::Key_Left, Qt::Key_Left, '9'} << QStringLiteral("1800900") << true;
}

void TestEntryWindow::keyFilter()
{
    QFETCH(bool, editing);
    QFETCH(QList<int>, keys);
    QFETCH(QString, cell);
    QFETCH(bool, editorOpen);

    showForEditing();
    selectCell(4, 1);
    if (editing) {
        press(Qt::Key_F2);
        QVERIFY(openEditor());
        press(Qt::Key_End);
    }
    for (int key : keys)
        press(key);
    QCoreApplication::processEvents(); // what the editor or the view queued

    QCOMPARE(Form1->Table.Cell(4, 1), cell);
    QLineEdit *editor = openEditor();
    QCOMPARE(editor != nullptr, editorOpen);
    if (editor)
        QCOMPARE(editor->text(), cell);
    // An editor that opened on the cell and took nothing shows it selected.
    if (editor && !editing && cell == u"180000")
        QCOMPARE(editor->selectedText(), cell);
    QCOMPARE(Form1->StringGrid1->currentIndex().row(), 3);
    QVERIFY(Form1->isVisible());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(Form1->Table.EmptyCellCount(), cell.isEmpty() ? 1 : 0);
}

// Tab goes from cell to cell; after the last cell (before the first) it
// leaves the grid for the next (previous) field, as Ctrl+Tab does at once,
// so that the buttons can be reached. A cell being edited keeps its text.
void TestEntryWindow::tabMovesThroughTheGridAndOut_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("nextMonth");
    QTest::addColumn<int>("nextKind");
    QTest::addColumn<QString>("focus"); // the field that has it after the key

    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab; // what Shift+Tab gives
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const QString grid = u"StringGrid1"_s;
    QTest::newRow("along the month") << 1 << 1 << tab << 0 << false << 1 << 2 << grid;
    QTest::newRow("to the next month") << 1 << 7 << tab << 0 << false << 2 << 1 << grid;
    QTest::newRow("back along the month") << 5 << 3 << backtab << shift << false << 5 << 2 << grid;
    QTest::newRow("back to the month before")
        << 2 << 1 << backtab << shift << false << 1 << 7 << grid;
    QTest::newRow("after December, out to the buttons")
        << 12 << 7 << tab << 0 << false << 12 << 7 << u"Button1"_s;
    QTest::newRow("before January, out backwards")
        << 1 << 1 << backtab << shift << false << 1 << 1 << u"Button2"_s;
    QTest::newRow("Shift with Tab") << 1 << 1 << tab << shift << false << 1 << 1 << u"Button2"_s;
    QTest::newRow("Ctrl+Tab leaves at once")
        << 6 << 3 << tab << ctrl << false << 6 << 3 << u"Button1"_s;
    QTest::newRow("Ctrl+Shift+Tab leaves backwards")
        << 6 << 3 << backtab << (ctrl | shift) << false << 6 << 3 << u"Button2"_s;
    QTest::newRow("editing, along the month") << 4 << 2 << tab << 0 << true << 4 << 3 << grid;
    QTest::newRow("editing, out after December")
        << 12 << 7 << tab << 0 << true << 12 << 7 << u"Button1"_s;
    QTest::newRow("editing, Ctrl+Tab") << 3 << 3 << tab << ctrl << true << 3 << 3 << u"Button1"_s;
}

void TestEntryWindow::tabMovesThroughTheGridAndOut()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, editing);
    QFETCH(int, nextMonth);
    QFETCH(int, nextKind);
    QFETCH(QString, focus);

    showForEditing();
    selectCell(month, kind);
    if (editing) {
        press('4');
        QVERIFY(openEditor());
    }
    press(key, Qt::KeyboardModifiers(modifiers));

    const QModelIndex current = Form1->StringGrid1->currentIndex();
    QCOMPARE(current.row() + 1, nextMonth);
    QCOMPARE(current.column() + 1, nextKind);
    QVERIFY(!openEditor());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    if (editing)
        QCOMPARE(Form1->Table.Cell(month, kind), u"4");

    // Back into the grid from the button before it, at the cell left.
    if (focus == u"Button1"_s) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);
        QCOMPARE(Form1->StringGrid1->currentIndex(), current);
    }
}

void TestEntryWindow::editorKeysOfASpreadsheet_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("toMonth");
    QTest::addColumn<int>("toKind");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<QStringList>("cells"); // "month,kind=text" after the keys

    // Every cell the rows start on holds 180000.
    const int f2 = Qt::Key_F2;
    const int home = Qt::Key_Home;
    const int end = Qt::Key_End;
    const int ret = Qt::Key_Return;
    const int left = Qt::Key_Left;
    const int right = Qt::Key_Right;
    QTest::newRow("Return commits and goes a month down")
        << 4 << 1 << QList<int>{f2, end, '5', ret} << 5 << 1 << false
        << QStringList{u"4,1=1800005"_s};
    QTest::newRow("keypad Enter too") << 4 << 1 << QList<int>{f2, end, '5', Qt::Key_Enter} << 5 << 1
                                      << false << QStringList{u"4,1=1800005"_s};
    QTest::newRow("amounts typed one after another go one under another")
        << 10 << 1 << QList<int>{'9', '5', ret, '1', '5', ret} << 12 << 1 << false
        << QStringList{u"10,1=95"_s, u"11,1=15"_s};
    QTest::newRow("December: Return commits and stays")
        << 12 << 1 << QList<int>{'9', '5', ret} << 12 << 1 << false << QStringList{u"12,1=95"_s};
    QTest::newRow("December: the next amount replaces, not appends")
        << 12 << 1 << QList<int>{'9', '5', ret, '1', '5'} << 12 << 1 << true
        << QStringList{u"12,1=15"_s};
    QTest::newRow("Right at the end goes to the next kind")
        << 4 << 1 << QList<int>{f2, end, right} << 4 << 2 << false << QStringList{u"4,1=180000"_s};
    QTest::newRow("Right inside the text moves the caret")
        << 4 << 1 << QList<int>{f2, home, right, '7'} << 4 << 1 << true
        << QStringList{u"4,1=1780000"_s};
    QTest::newRow("Right on the selected text ends the selection first")
        << 4 << 1 << QList<int>{f2, right, right} << 4 << 2 << false
        << QStringList{u"4,1=180000"_s};
    QTest::newRow("Left at the start goes to the kind before")
        << 4 << 2 << QList<int>{f2, home, left} << 4 << 1 << false << QStringList{u"4,2=180000"_s};
    QTest::newRow("Left at the first kind stays in the text")
        << 4 << 1 << QList<int>{f2, home, left, '7'} << 4 << 1 << true
        << QStringList{u"4,1=7180000"_s};
    QTest::newRow("Right at the last kind stays in the text")
        << 4 << 7 << QList<int>{f2, end, right, '7'} << 4 << 7 << true
        << QStringList{u"4,7=1800007"_s};
}

void TestEntryWindow::editorKeysOfASpreadsheet()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(QList<int>, keys);
    QFETCH(int, toMonth);
    QFETCH(int, toKind);
    QFETCH(bool, editorOpen);
    QFETCH(QStringList, cells);

    showForEditing();
    Form1->Table.SetCell(month, kind, u"180000"_s);
    selectCell(month, kind);
    for (int key : keys)
        press(key);
    QCoreApplication::processEvents();

    const QModelIndex current = Form1->StringGrid1->currentIndex();
    QCOMPARE(current.row() + 1, toMonth);
    QCOMPARE(current.column() + 1, toKind);
    QCOMPARE(openEditor() != nullptr, editorOpen);
    if (!editorOpen)
        QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);
    for (const QString &cell : cells) {
        const QStringList place = cell.section(u'=', 0, 0).split(u',');
        QCOMPARE(Form1->Table.Cell(place[0].toInt(), place[1].toInt()), cell.section(u'=', 1));
    }
    QVERIFY(Form1->isVisible());
    QVERIFY(m_messages.isEmpty());
}

void TestEntryWindow::refusedKeyIsSeen_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("hint");

    const QString digits = u"Сумма вводится в целых рублях, только цифрами."_s;
    const QString kopecks = u"Копейки здесь не вводятся: сумма — целые рубли, только цифры."_s;
    // The user's "95000,50": the comma is refused and said why, and the
    // hint stays while the digits after it go on in the same cell.
    QTest::newRow("a comma among the digits")
        << QList<int>{'9', '5', '0', '0', '0', ',', '5', '0'} << u"9500050"_s << kopecks;
    QTest::newRow("a point") << QList<int>{'1', '.'} << u"1"_s << kopecks;
    QTest::newRow("a letter on the cell") << QList<int>{u'р'} << u"180000"_s << digits;
    QTest::newRow("a minus") << QList<int>{'-'} << u"180000"_s << digits;
    QTest::newRow("a space") << QList<int>{'4', ' '} << u"4"_s << digits;
    QTest::newRow("typing in another cell takes the hint away")
        << QList<int>{'4', ',', Qt::Key_Tab, '5'} << u"4"_s << QString();
    QTest::newRow("Enter and Escape are not typing")
        << QList<int>{Qt::Key_Return, Qt::Key_Escape} << u"180000"_s << QString();
}

void TestEntryWindow::refusedKeyIsSeen()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, cell);
    QFETCH(QString, hint);

    showForEditing();
    QVERIFY(Form1->Label2->text().isEmpty());
    selectCell(4, 1);
    for (int key : keys)
        press(key);
    QCOMPARE(Form1->Table.Cell(4, 1), cell);
    QCOMPARE(Form1->Label2->text(), hint);
    QVERIFY(Form1->Label2->isVisible());
    QVERIFY(m_messages.isEmpty()); // a hint beside the grid, not a box to close
    const QStringList faults = WindowLayout::faults(Form1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Text an input method hands over is refused the same way.
    QInputMethodEvent event;
    event.setCommitString(u"1ж2"_s);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
    QCOMPARE(Form1->Label2->text(), u"Сумма вводится в целых рублях, только цифрами."_s);
}

void TestEntryWindow::inputMethodText_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("cell");

    QTest::newRow("digits") << true << QStringLiteral("12") << QStringLiteral("18000012");
    QTest::newRow("a letter among digits")
        << true << QStringLiteral("1ж2") << QStringLiteral("180000");
    QTest::newRow("fullwidth digit")
        << true << QStringLiteral("\uFF11") << QStringLiteral("180000");
    QTest::newRow("not editing, letters")
        << false << QStringLiteral("ab") << QStringLiteral("180000");
}

void TestEntryWindow::inputMethodText()
{
    QFETCH(bool, editing);
    QFETCH(QString, commit);
    QFETCH(QString, cell);

    showForEditing();
    selectCell(9, 1);
    if (editing) {
        press(Qt::Key_F2);
        press(Qt::Key_End);
    }
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(QApplication::focusWidget(), &event);

    QCOMPARE(Form1->Table.Cell(9, 1), cell);
}

void TestEntryWindow::editsReachTableWhileTyping()
{
    showForEditing();
    selectCell(3, 3);
    QCOMPARE(Form1->Table.Cell(3, 3), u"13500");

    press('7');
    QCOMPARE(Form1->Table.Cell(3, 3), u"7");
    press('2');
    QCOMPARE(Form1->Table.Cell(3, 3), u"72");
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    QCOMPARE(Form1->Table.Cell(3, 3), QString());
    QVERIFY(!Form1->Table.IsComplete());

    // Typing in the middle of the text keeps the caret where it is, though
    // each change goes to the table and comes back.
    press('1');
    press('2');
    press(Qt::Key_Home);
    press('9');
    press('8');
    QCOMPARE(Form1->Table.Cell(3, 3), u"9812");
    QLineEdit *editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->cursorPosition(), 2);
    QVERIFY(Form1->Table.IsComplete());
}

// A paste, by key or from the editor's menu, passes the rule of typed keys:
// text a key could not type is refused with the hint, the cell as it was;
// digits are taken as typed ones are. A cell read from a file with a
// character a key could not type is still edited: the rule refuses only what
// a change brings into a cell of digits.
void TestEntryWindow::pasteGoesThroughTheKeyRules_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("hint");

    const QString digits = u"Сумма вводится в целых рублях, только цифрами."_s;
    const QString held = u"180000"_s;
    QTest::newRow("a letter among digits") << held << u"5x00"_s << true << held << digits;
    QTest::newRow("kopecks") << held << u"5,50"_s << true << held
                             << u"Копейки здесь не вводятся: сумма — целые рубли, только цифры."_s;
    QTest::newRow("a minus, from the menu") << held << u"-100"_s << false << held << digits;
    QTest::newRow("digits") << held << u"25"_s << true << u"18250000"_s << QString();
    QTest::newRow("digits, from the menu")
        << held << u"25"_s << false << u"18250000"_s << QString();
    QTest::newRow("a file's cell with a minus")
        << u"-5"_s << u"0"_s << true << u"-50"_s << QString();
}

void TestEntryWindow::pasteGoesThroughTheKeyRules()
{
    QFETCH(QString, held);
    QFETCH(QString, pasted);
    QFETCH(bool, byKey);
    QFETCH(QString, cell);
    QFETCH(QString, hint);

    showForEditing();
    Form1->Table.SetCell(6, 2, held);
    selectCell(6, 2);
    press(Qt::Key_F2);
    QLineEdit *editor = openEditor();
    QVERIFY(editor);
    editor->setCursorPosition(2);
    QApplication::clipboard()->setText(pasted);
    if (byKey)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_V, QStringLiteral("\x16"),
                            Qt::ControlModifier);
    else
        editor->paste(); // what the editor's menu runs
    QCOMPARE(editor->text(), cell);
    QCOMPARE(Form1->Table.Cell(6, 2), cell);
    QCOMPARE(Form1->Label2->text(), hint);
}

QTEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
