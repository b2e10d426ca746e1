// SPDX-License-Identifier: MIT

// A failure in a handler of any window, modal or not, under the program's own
// application object: the error is shown once, the rest of the handler is
// skipped, what it had done stays done, a modal window stays open, and the
// program goes on. Handlers that cannot fail by themselves are made to fail
// by a hook of the test inside the same dispatch: a slot on a signal that the
// handler causes (its own guard catches the failure), or an event filter on
// an event that it sends (the application object's notify() is the net).
// Hooks sit where only Qt frames with nothing to clean up lie between the
// throw and the catch, as Qt's widgets are built without exception support;
// the sanitizer build reports anything such an unwinding leaves behind.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "tax/common/Summary.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Injected = u"Injected failure"_s;
const QString InjectedShown = u"Injected failure."_s;

class EInjected final : public EAppError {
public:
    using EAppError::EAppError;
};

// Fails the first event of one type that reaches its object, before the
// object sees it.
class TFailingFilter final : public QObject {
public:
    TFailingFilter(QObject *target, QEvent::Type type) : m_type(type)
    {
        target->installEventFilter(this);
    }

    int Failures = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type && Failures == 0) {
            ++Failures;
            throw EInjected(Injected);
        }
        return false;
    }

private:
    QEvent::Type m_type;
};

// Fails the first emission of a signal, in a slot that runs after the
// program's own.
class TFailingSlot final : public QObject {
public:
    template <typename Sender, typename Signal> TFailingSlot(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] {
            if (Failures == 0) {
                ++Failures;
                throw EInjected(Injected);
            }
        });
    }

    int Failures = 0;
};

QStringList fieldTexts(const auto &fields)
{
    QStringList texts;
    for (const QLineEdit *field : fields)
        texts << field->text();
    return texts;
}

void setFieldTexts(const auto &fields, const QString &text)
{
    for (QLineEdit *field : fields)
        field->setText(text);
}

QString modalName()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal->objectName() : u"none"_s;
}

QAction *menuItem(const QString &name)
{
    return Form6->findChild<QAction *>(name);
}

} // namespace

class TestHandlerExceptions : public QObject {
    Q_OBJECT

    QStringList m_errors;
    QStringList m_messages;
    int m_moves = 0;

    // Each move goes to a new point: Qt drops a move to where the pointer is.
    // It is sent to the window, as the platform does, so that it also reaches
    // a control of a modal window.
    void moveOver(QWidget *widget)
    {
        ++m_moves;
        QWidget *window = widget->window();
        QTest::mouseMove(window->windowHandle(),
                         widget->mapTo(window, QPoint(4 + m_moves % 3, 4 + m_moves % 2)));
    }

    // The income entry window, modeless, active, its grid focused.
    static void openEntryWindow()
    {
        menuItem(u"N5"_s)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(QApplication::focusWidget(), Form1->StringGrid1);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(qobject_cast<TApplication *>(QCoreApplication::instance())); }

    void init()
    {
        m_errors.clear();
        m_messages.clear();
        ErrorDisplay::SetObserver([this](const QString &text) { m_errors << text; });
        SetMessageObserver([this](const QString &text) { m_messages << text; });
        CreateForms();
        Form6->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form6));
    }

    void cleanup()
    {
        DestroyForms();
        ErrorDisplay::SetObserver({});
        SetMessageObserver({});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    }

    // Form5, modal: the calculation stops at the first bad cell.
    void calculationWithABadCell_data();
    void calculationWithABadCell();
    // Form5, modal: printing with no printer on the system.
    void printingWithoutAPrinter();
    // Form6: a salary file that cannot be opened.
    void salaryFileThatCannotBeOpened();
    // Form1: the reset fails after it has emptied the fields and the table.
    void entryWindowResetFails();
    // Form1: the grid's key handling fails while it moves to the next cell
    // or hands a typed digit to the table.
    void entryWindowKeyFails_data();
    void entryWindowKeyFails();
    // Form6, Form4 and Form5: the enabling rules fail inside the change of
    // an enabled state they make. Form4's RadioButton1Click has no such
    // place: it only calls QAbstractButton::setChecked, whose frames keep a
    // guard that an exception passing through would leave behind.
    void enablingRuleFails_data();
    void enablingRuleFails();
    // Every window opened from the menu: its showing fails.
    void showingFails_data();
    void showingFails();
};

void TestHandlerExceptions::calculationWithABadCell_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("newTaxFields");
    QTest::addColumn<int>("newNonTaxableFields");

    // Columns 1 to 5 are read month by month for the taxes; 6 and 7 only
    // after the period total, for the non-taxable sums.
    QTest::newRow("March salary") << 3 << 1 << 2 << 0;
    QTest::newRow("December medicine") << 12 << 5 << 11 << 0;
    QTest::newRow("July sanatorium voucher") << 7 << 6 << 13 << 6;
    QTest::newRow("January bereavement aid") << 1 << 7 << 13 << 0;
}

void TestHandlerExceptions::calculationWithABadCell()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(int, newTaxFields);
    QFETCH(int, newNonTaxableFields);

    Form1->Table.FillSampleYear();
    const QString good = Form1->Table.Cell(month, kind);
    Form1->Table.SetCell(month, kind, u"12a"_s);
    setFieldTexts(Form5->Edit, u"old"_s);
    setFieldTexts(Form3->Edit, u"old"_s);

    QStringList taxesAfterFailure;
    QStringList nonTaxableAfterFailure;
    QStringList taxesAfterFix;
    QStringList nonTaxableAfterFix;
    QString modalAfterFailure;
    QVERIFY(answerModal([] { Form6->N4->trigger(); },
                        [&](QWidget *) {
                            QVERIFY(QTest::qWaitForWindowExposed(Form5));
                            QTest::mouseClick(Form5->Button1, Qt::LeftButton);
                            modalAfterFailure = modalName();
                            taxesAfterFailure = fieldTexts(Form5->Edit);
                            nonTaxableAfterFailure = fieldTexts(Form3->Edit);

                            // The window goes on working once the cell is right.
                            Form1->Table.SetCell(month, kind, good);
                            QTest::mouseClick(Form5->Button1, Qt::LeftButton);
                            taxesAfterFix = fieldTexts(Form5->Edit);
                            nonTaxableAfterFix = fieldTexts(Form3->Edit);
                        }));

    QCOMPARE(m_errors, QStringList{u"''12a'' is not a valid integer value."_s});
    QCOMPARE(modalAfterFailure, u"Form5"_s);
    QVERIFY(!Form5->isVisible());

    QVERIFY(!taxesAfterFix.contains(u"old"_s));
    QVERIFY(!nonTaxableAfterFix.contains(u"old"_s));
    QStringList expectedTaxes = taxesAfterFix.mid(0, newTaxFields);
    while (expectedTaxes.size() < 13)
        expectedTaxes << u"old"_s;
    QStringList expectedNonTaxable = nonTaxableAfterFix.mid(0, newNonTaxableFields);
    while (expectedNonTaxable.size() < 12)
        expectedNonTaxable << u"old"_s;
    QCOMPARE(taxesAfterFailure, expectedTaxes);
    QCOMPARE(nonTaxableAfterFailure, expectedNonTaxable);
}

void TestHandlerExceptions::printingWithoutAPrinter()
{
    Form1->Table.FillSampleYear();
    QString modalAfterFailure;
    QString summaryAfterFailure;
    QStringList taxes;
    QVERIFY(answerModal([] { Form6->N4->trigger(); },
                        [&](QWidget *) {
                            QVERIFY(QTest::qWaitForWindowExposed(Form5));
                            QTest::mouseClick(Form5->Button1, Qt::LeftButton);
                            taxes = fieldTexts(Form5->Edit);
                            QTest::mouseClick(Form5->Button3, Qt::LeftButton);
                            modalAfterFailure = modalName();
                            summaryAfterFailure = Form5->Memo1->toPlainText();

                            // Each press fails again, and the window goes on.
                            QTest::mouseClick(Form5->Button3, Qt::LeftButton);
                            QTest::mouseClick(Form5->Button2, Qt::LeftButton);
                        }));

    const QString noPrinter = u"There is no default printer currently selected."_s;
    QCOMPARE(m_errors, QStringList(2, noPrinter));
    QCOMPARE(modalAfterFailure, u"Form5"_s);
    // The summary was laid out before the printer was asked for.
    std::array<QString, 13> texts;
    for (int field = 0; field < 13; ++field)
        texts[field] = taxes.at(field);
    QCOMPARE(summaryAfterFailure, BuildSummaryLines(texts).join(u'\n'));
    QCOMPARE(fieldTexts(Form5->Edit), QStringList(13, QString()));
}

void TestHandlerExceptions::salaryFileThatCannotBeOpened()
{
    const QString missing = QDir::tempPath() + u"/monthtax-no-such-salary-file.ndfl"_s;
    QVERIFY(!QFileInfo::exists(missing));
    Form1->Table.FillSampleYear();
    TOpenDialog::SetNextResult(missing);

    menuItem(u"N9"_s)->trigger();

    QCOMPARE(m_errors, QStringList{u"The specified file was not found."_s});
    QCOMPARE(Form1->Table.EmptyCellCount(), 84); // emptied before the dialog
    QVERIFY(!Form1->isVisible());                // the rest was skipped

    menuItem(u"N5"_s)->trigger();
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->Table.IsComplete());
    QCOMPARE(m_errors.size(), 1);
}

void TestHandlerExceptions::entryWindowResetFails()
{
    openEntryWindow();
    setFieldTexts(Form5->Edit, u"old"_s);
    TFailingSlot hook(&Form1->Table, &TIncomeTable::dataChanged);

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QCOMPARE(hook.Failures, 1);
    QCOMPARE(m_errors, QStringList{InjectedShown});
    QCOMPARE(fieldTexts(Form5->Edit), QStringList(13, QString()));
    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    QVERIFY(Form1->isVisible());

    // The window goes on: the grid takes digits, "Применить" checks the table.
    Form1->StringGrid1->setCurrentIndex(Form1->Table.index(0, 0));
    QTest::keyClick(Form1->StringGrid1, Qt::Key_5, Qt::NoModifier);
    QCOMPARE(Form1->Table.Cell(1, 1), u"5"_s);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    m_messages.clear();
    QCOMPARE(m_errors.size(), 1);
}

void TestHandlerExceptions::entryWindowKeyFails_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("key");
    // What fails: the move to the next cell, or the typed text reaching the
    // table; either is done when it fails.
    QTest::addColumn<bool>("failMove");
    QTest::addColumn<int>("currentKind");
    QTest::addColumn<QString>("typed"); // into month 2, bonus; none: as it was

    QTest::newRow("Tab on the grid") << false << int(Qt::Key_Tab) << true << 3 << QString();
    QTest::newRow("Tab in the cell editor") << true << int(Qt::Key_Tab) << true << 3 << QString();
    QTest::newRow("a digit into a cell") << false << int(Qt::Key_7) << false << 2 << u"7"_s;
}

void TestHandlerExceptions::entryWindowKeyFails()
{
    QFETCH(bool, editing);
    QFETCH(int, key);
    QFETCH(bool, failMove);
    QFETCH(int, currentKind);
    QFETCH(QString, typed);

    openEntryWindow();
    QTableView *grid = Form1->StringGrid1;
    const QString before = Form1->Table.Cell(2, 2);
    grid->setCurrentIndex(Form1->Table.index(1, 1));
    if (editing) {
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->indexWidget(grid->currentIndex()));
        QCOMPARE(QApplication::focusWidget(), grid->indexWidget(grid->currentIndex()));
    }
    std::optional<TFailingSlot> hook;
    if (failMove)
        hook.emplace(grid->selectionModel(), &QItemSelectionModel::currentChanged);
    else
        hook.emplace(&Form1->Table, &TIncomeTable::dataChanged);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(hook->Failures, 1);
    QCOMPARE(m_errors, QStringList{InjectedShown});
    QCOMPARE(grid->currentIndex(), Form1->Table.index(1, currentKind - 1));
    QCOMPARE(Form1->Table.Cell(2, 2), typed.isNull() ? before : typed);
    QVERIFY(Form1->isVisible());
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()) || grid->hasFocus());

    // The grid goes on: a digit goes into the cell, Tab moves on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QCOMPARE(Form1->Table.Cell(2, currentKind), typed + u'4');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), Form1->Table.index(1, currentKind));
    QCOMPARE(m_errors.size(), 1);
}

void TestHandlerExceptions::enablingRuleFails_data()
{
    // The item that opens the window (none: the main window), the control
    // moved over, the object whose change fails, and that change's event.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("modal");

    QTest::newRow("main window: picture")
        << QString() << u"Image1"_s << u"N4"_s << int(QEvent::ActionChanged) << u"none"_s;
    QTest::newRow("deduction basis: \"0\"") << u"N8"_s << u"RadioButton1"_s << u"CheckBox1"_s
                                            << int(QEvent::EnabledChange) << u"Form4"_s;
    QTest::newRow("calculation: results page")
        << u"N4"_s << u"TabSheet1"_s << u"Button3"_s << int(QEvent::EnabledChange) << u"Form5"_s;
}

void TestHandlerExceptions::enablingRuleFails()
{
    QFETCH(QString, item);
    QFETCH(QString, over);
    QFETCH(QString, failing);
    QFETCH(int, event);
    QFETCH(QString, modal);

    // Each rule turns its targets off for the data as they are now: an empty
    // table, "0" selected, an empty period field.
    Form4->RadioButton1->setChecked(true);
    QObject *target = nullptr;
    QWidget *control = nullptr;
    QString modalAfterFailure;
    bool offAfterFailure = false;
    bool onAfterChange = false;
    int errorsAfterFailure = 0;

    const auto inside = [&] {
        QWidget *window =
            item.isEmpty() ? static_cast<QWidget *>(Form6) : QApplication::activeModalWidget();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        control = window->findChild<QWidget *>(over);
        target = window->findChild<QObject *>(failing);
        QVERIFY(control);
        QVERIFY(target);
        const auto enabled = [&] {
            if (auto *action = qobject_cast<QAction *>(target))
                return action->isEnabled();
            return qobject_cast<QWidget *>(target)->isEnabled();
        };
        QVERIFY(enabled());
        TFailingFilter hook(target, QEvent::Type(event));

        moveOver(control);
        QCOMPARE(hook.Failures, 1);
        errorsAfterFailure = int(m_errors.size());
        offAfterFailure = !enabled();
        modalAfterFailure = modalName();

        // The rule goes on working when the data change.
        Form1->Table.FillSampleYear();
        Form4->RadioButton2->setChecked(true);
        Form5->Edit[12]->setText(u"1"_s);
        moveOver(control);
        onAfterChange = enabled();
    };
    if (item.isEmpty())
        inside();
    else
        QVERIFY(answerModal([&] { menuItem(item)->trigger(); }, [&](QWidget *) { inside(); }));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(errorsAfterFailure, 1);
    QCOMPARE(m_errors, QStringList{InjectedShown});
    QVERIFY(offAfterFailure);
    QVERIFY(onAfterChange);
    QCOMPARE(modalAfterFailure, modal);
}

void TestHandlerExceptions::showingFails_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("modal");

    QTest::newRow("income entry") << u"N5"_s << u"Form1"_s << false;
    QTest::newRow("help") << u"N1"_s << u"Form2"_s << false;
    QTest::newRow("non-taxable sums") << u"N2"_s << u"Form3"_s << true;
    QTest::newRow("deduction basis") << u"N8"_s << u"Form4"_s << true;
    QTest::newRow("calculation") << u"N4"_s << u"Form5"_s << true;
}

void TestHandlerExceptions::showingFails()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(bool, modal);

    QWidget *shown = Form6->findChild<QWidget *>(window);
    QVERIFY(shown);
    QAction *command = menuItem(item);
    command->setEnabled(true); // "N2" as the calculation window's rule would
    TFailingFilter hook(shown, QEvent::Show);

    if (modal) {
        QString modalWhileOpen;
        bool visibleWhileOpen = false;
        QVERIFY(answerModal([command] { command->trigger(); },
                            [&](QWidget *) {
                                visibleWhileOpen = shown->isVisible();
                                modalWhileOpen = modalName();
                            }));
        QVERIFY(visibleWhileOpen);
        QCOMPARE(modalWhileOpen, window);
    } else {
        command->trigger();
        QVERIFY(shown->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(modalName(), u"none"_s);
        shown->close();
    }
    QCOMPARE(hook.Failures, 1);
    QCOMPARE(m_errors, QStringList{InjectedShown});
    QVERIFY(!shown->isVisible());

    // The window opens again as usual.
    if (modal) {
        QVERIFY(answerModal([command] { command->trigger(); }, [](QWidget *) {}));
    } else {
        command->trigger();
        QVERIFY(shown->isVisible());
    }
    QCOMPARE(m_errors.size(), 1);
}

int main(int argc, char **argv)
{
    // No print system answers at this address, so there is no printer at all.
    qputenv("CUPS_SERVER", "/nonexistent/monthtax-test/cups.sock");
    TApplication application(argc, argv);
    TestHandlerExceptions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_handlerexceptions.moc"
