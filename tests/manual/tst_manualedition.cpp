// SPDX-License-Identifier: MIT

// What monthtax-manual does differently: one income command that shows the
// entry window modal, and an entry window that starts from the sample year on
// every showing.

#include "forms/Edition.h"
#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "tax/common/TableAmounts.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// Chooses N7 and runs `whileOpen` inside the modal showing it starts; the
// window is closed by `whileOpen` or, failing that, afterwards.
void withEntryWindowOpen(const std::function<void()> &whileOpen)
{
    QVERIFY(answerModal([] { triggerAction(menuItem("N7")); }, [&](QWidget *) { whileOpen(); }));
    QVERIFY(!Form1->isVisible());
}

} // namespace

class TestManualEdition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuHasOneIncomeCommand();
    void entryWindowIsModal();
    void sampleYearOnEveryOpening_data();
    void sampleYearOnEveryOpening();
    void resetAndCloseLeaveEmptyTable();
    void modalWindowBlocksMenu();
    void argumentsIgnored();
    void taxPeriodWindow();
    void periodRememberedInItsOwnSettings();
    void exitAsksNothing();
    void payslipWindow();

private:
    QStringList m_errors;
};

void TestManualEdition::init()
{
    createFormsCollectingErrors(m_errors);
    showWindow(Form6);
}

void TestManualEdition::cleanup()
{
    SetQuestionObserver(nullptr);
    destroyFormsAndErrorCollection();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void TestManualEdition::menuHasOneIncomeCommand()
{
    QVERIFY(!menuItem("N5"));
    QVERIFY(!menuItem("N9"));
    QVERIFY(!menuItem("N11"));
    QVERIFY(!Form6->findChild<QObject *>(QStringLiteral("OpenDialog1")));
    // The income table's save dialog; the explanation page of the
    // calculation window has a save dialog of its own for its table.
    QVERIFY(
        !Form6->findChild<QObject *>(QStringLiteral("SaveDialog1"), Qt::FindDirectChildrenOnly));

    QAction *N7 = menuItem("N7");
    QVERIFY(N7);
    QVERIFY(!N7->menu()); // a command, not a submenu
    QCOMPARE(N7->iconText(), QStringLiteral("Ввод сумм дох., получ. за нал. период"));

    auto *N6 = Form6->findChild<QMenu *>(QStringLiteral("N6"));
    QVERIFY(N6);
    QCOMPARE(itemNames(N6),
             (QStringList{QStringLiteral("N7"), QStringLiteral("N8"), QStringLiteral("N10"),
                          QStringLiteral("N12"), QStringLiteral("N13"), QStringLiteral("N17"),
                          QStringLiteral("N4"), QStringLiteral("N2"), QStringLiteral("N3")}));
    // The declaration window offers no справки, which this program does not read,
    // but takes the year it computes.
    triggerAction(menuItem("N17"));
    QVERIFY(Form10);
    QVERIFY(!Form10->Button10->isVisibleTo(Form10));
    QVERIFY(Form10->Button11->isVisibleTo(Form10));
}

void TestManualEdition::entryWindowIsModal()
{
    withEntryWindowOpen([] {
        QVERIFY(Form1->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), Form1);
    });
}

void TestManualEdition::sampleYearOnEveryOpening_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::newRow("replace the amounts") << TQuestionAnswer::Yes;
    QTest::newRow("keep the amounts") << TQuestionAnswer::No;
}

// Every opening fills the sample year, but amounts of the user's only go when
// the user answers yes.
void TestManualEdition::sampleYearOnEveryOpening()
{
    QFETCH(TQuestionAnswer, answer);
    QStringList questions;
    SetQuestionObserver([&](const QString &text) {
        questions << text;
        return answer;
    });
    withEntryWindowOpen([&] {
        QVERIFY(isSampleYear(Form1->Table));
        QCOMPARE(columnWidths(), Wide);
        Form1->Table.SetCell(1, 1, QStringLiteral("5"));
        Form1->Table.SetCell(12, 7, QStringLiteral("7"));
        Form1->Button2->click(); // complete, so the window closes
    });
    QCOMPARE(questions, QStringList());                     // an empty table is filled without one
    QCOMPARE(Form1->Table.Cell(1, 1), QStringLiteral("5")); // kept until the next opening

    withEntryWindowOpen([&] {
        QCOMPARE(isSampleYear(Form1->Table), answer == TQuestionAnswer::Yes);
        QCOMPARE(columnWidths(), Wide);
    });
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].contains(QStringLiteral("Заменить их суммами примера?")),
             qPrintable(questions[0]));
    QCOMPARE(Form1->Table.Cell(1, 1),
             answer == TQuestionAnswer::Yes ? QStringLiteral("180000") : QStringLiteral("5"));

    // The sample year itself is refilled without a question.
    Form1->Table.FillSampleYear();
    withEntryWindowOpen([] { QVERIFY(isSampleYear(Form1->Table)); });
    QCOMPARE(questions.size(), 1);
}

void TestManualEdition::resetAndCloseLeaveEmptyTable()
{
    withEntryWindowOpen([] {
        Form1->Button1->click(); // "Сброс данных"
        Form1->close();          // the caption's close button
    });
    QCOMPARE(Form1->Table.EmptyCellCount(), TIncomeTable::Months * TIncomeTable::Kinds);

    // The calculation command follows at the next move over the picture.
    QWidget *picture = Form6->findChild<QWidget *>(QStringLiteral("Image1"));
    QVERIFY(picture);
    QTest::mouseMove(picture, picture->rect().center());
    QTest::mouseMove(picture, picture->rect().center() + QPoint(3, 3));
    QTRY_VERIFY(!menuItem("N4")->isEnabled());

    withEntryWindowOpen([] { QVERIFY(isSampleYear(Form1->Table)); });
}

void TestManualEdition::modalWindowBlocksMenu()
{
    withEntryWindowOpen([] {
        // A click on the menu bar of the blocked main window opens nothing.
        // Sent to the native window, so that it meets the modal blocking as a
        // real click does.
        QMenuBar *bar = Form6->menuBar();
        const QRect work = bar->actionGeometry(bar->actions().constFirst());
        const QPoint at = bar->mapTo(Form6, work.center());
        QTest::mouseClick(Form6->windowHandle(), Qt::LeftButton, {}, at);
        QTest::qWait(50);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(QApplication::activeModalWidget() == Form1);
    });
}

// Having no salary files, the program opens nothing it is given: a file
// manager may still pass one.
void TestManualEdition::argumentsIgnored()
{
    const QString sample = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");
    Edition::ProgramArgumentsGiven({sample});
    Edition::ProgramArgumentsGiven({QStringLiteral("no-such-file.ndfl")});

    QVERIFY(!Form1->isVisible());
    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    QVERIFY(Form6->isVisible());
}

// The same tax period window as the full program, reached the same way.
void TestManualEdition::taxPeriodWindow()
{
    ChoosePeriod(QStringLiteral("2025 год"));

    Form1->Table.FillSampleYear();
    Form5->Button1->click();
    QCOMPARE(Form5->windowTitle(), QStringLiteral("Расчет НДФЛ за 2025 год"));
    const TLawYearResults core = ComputeLawYear(ReadTableAmounts(Form1->Table), TDeductionBasis{},
                                                ResolveLawYear(BuiltInRules(), 2025));
    QCOMPARE(Form5->Edit[12]->text(), QString::number(core.YearWithholding / 100));
}

// In the user's configuration folder, apart from the full program's choice.
void TestManualEdition::periodRememberedInItsOwnSettings()
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        QSKIP("needs a configuration folder of the test's own (XDG_CONFIG_HOME)");
    const QString own = folder + QStringLiteral("/monthtax/monthtax-manual.ini");
    const QString full = folder + QStringLiteral("/monthtax/monthtax.ini");
    QFile::remove(own);
    QFile::remove(full);

    ChoosePeriod(QStringLiteral("2023 год"));

    QCOMPARE(QSettings(own, QSettings::IniFormat).value(QStringLiteral("TaxPeriod")).toString(),
             QStringLiteral("2023"));
    QVERIFY(!QFile::exists(full));
    DestroyForms();
    CreateForms();
    RestoreRememberedChoices();
    QCOMPARE(Form7->Period().LawYear, std::optional<int>(2023));
    QFile::remove(own);
}

// Nothing can be saved here: closing asks nothing, whatever was typed.
void TestManualEdition::exitAsksNothing()
{
    int questions = 0;
    SetQuestionObserver([&](const QString &) {
        ++questions;
        return TQuestionAnswer::Cancel;
    });
    withEntryWindowOpen([] {
        Form1->Table.SetCell(1, 1, QStringLiteral("5"));
        Form1->close();
    });
    triggerAction(menuItem("N3"));
    QVERIFY(!Form6->isVisible());
    QCOMPARE(questions, 0);
}

// The payslip check is the full program's: modeless, over the table typed in.
void TestManualEdition::payslipWindow()
{
    QAction *N12 = menuItem("N12");
    QVERIFY(N12 && N12->isEnabled());
    N12->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(Form8));
    QVERIFY(!Form8->isModal());
    QVERIFY(!QApplication::activeModalWidget());

    Form1->Table.FillSampleYear();
    QTest::keyClicks(Form8->Edit[0], QStringLiteral("23401"));
    Form8->Button1->click();
    QCOMPARE(Form8->StringGrid1->item(0, 1)->text(), QStringLiteral("23400"));
    QCOMPARE(Form8->StringGrid1->item(0, 3)->text(), QStringLiteral("1"));
    QVERIFY(Form8->Memo1->toPlainText().startsWith(QStringLiteral("Январь: ")));
}

QTEST_MAIN(TestManualEdition)
#include "tst_manualedition.moc"
