// The main window's income commands of the full program: manual entry, and
// reading a salary file through the open dialog into the entry window.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString DataDir = QStringLiteral(MONTHTAX_TEST_DATA "/gui/");

} // namespace

class TestSalaryFileMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuItems();
    void openDialogSettings();
    void manualEntry();

    void sampleYearFile();
    void shortFile();
    void cancelLeavesTableEmpty_data();
    void cancelLeavesTableEmpty();
    void failedOpen_data();
    void failedOpen();
    void fileReadKeepsManualWidths();

private:
    QStringList m_errors;
    QStringList m_messages;
};

void TestSalaryFileMenu::init()
{
    createFormsCollectingErrors(m_errors);
    m_messages.clear();
    SetMessageObserver([this](const QString &text) { m_messages << text; });
}

void TestSalaryFileMenu::cleanup()
{
    SetMessageObserver(nullptr);
    destroyFormsAndErrorCollection();
}

void TestSalaryFileMenu::menuItems()
{
    auto *work = Form6->findChild<QMenu *>(QStringLiteral("N6"));
    QVERIFY(work);
    QAction *N7 = work->actions().value(0);
    QVERIFY(N7);
    QCOMPARE(N7->objectName(), u"N7");
    QCOMPARE(N7->text(), u"Ввод сумм дох., получ. за нал. период");
    QVERIFY(N7->menu());

    const QList<QAction *> entries = N7->menu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->objectName(), u"N5");
    QCOMPARE(entries[0]->text(), u"Ввод сумм доходов вручную");
    QCOMPARE(entries[1]->objectName(), u"N9");
    QCOMPARE(entries[1]->text(), u"Ввод сумм доходов из файла");
    for (const QAction *item : {N7, entries[0], entries[1]}) {
        QVERIFY(item->isEnabled());
        QVERIFY(item->shortcut().isEmpty());
    }
}

void TestSalaryFileMenu::openDialogSettings()
{
    auto *OpenDialog1 = Form6->findChild<TOpenDialog *>(QStringLiteral("OpenDialog1"));
    QVERIFY(OpenDialog1);
    QCOMPARE(OpenDialog1->Filter, u"файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*");

    QFileDialog dialog;
    OpenDialog1->Configure(dialog);
    const QStringList filters{QStringLiteral("файлы зарплаты (*.ndfl)"),
                              QStringLiteral("все файлы (*)")};
    QCOMPARE(dialog.nameFilters(), filters);
    QCOMPARE(dialog.selectedNameFilter(), filters[0]);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // A typed name need not exist: the reader reports a missing file.
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog.defaultSuffix(), QString());
}

void TestSalaryFileMenu::manualEntry()
{
    menuItem("N5")->trigger();
    QVERIFY(Form1->isVisible());
    QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(columnWidths(), Wide);
    QVERIFY(m_errors.isEmpty());
}

void TestSalaryFileMenu::sampleYearFile()
{
    const QString file = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");
    QCOMPARE(QFileInfo(file).size(), 358); // 84 lines with CR LF
    TOpenDialog::SetNextResult(file);

    menuItem("N9")->trigger();

    QVERIFY(m_errors.isEmpty());
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(Form1->isVisible());
    // No manual entry came first: the long captions stay cut.
    QCOMPARE(columnWidths(), Narrow);

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!Form1->isVisible());
}

void TestSalaryFileMenu::shortFile()
{
    TOpenDialog::SetNextResult(DataDir + QStringLiteral("short-83.ndfl"));

    menuItem("N9")->trigger();

    QVERIFY(m_errors.isEmpty());
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->Table.EmptyCellCount(), 1);
    QCOMPARE(Form1->Table.Cell(12, TIncomeKind::BereavementAid), QString());
    QCOMPARE(Form1->Table.Cell(11, TIncomeKind::BereavementAid), u"0");
    QCOMPARE(Form1->Table.Cell(5, TIncomeKind::BereavementAid), u"135000");

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].startsWith(u"Заполните все доходы!"));
    QVERIFY(Form1->isVisible());
}

void TestSalaryFileMenu::cancelLeavesTableEmpty_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("entry window hidden") << false;
    QTest::newRow("entry window open") << true;
}

void TestSalaryFileMenu::cancelLeavesTableEmpty()
{
    QFETCH(bool, windowOpen);
    Form1->Table.FillSampleYear();
    if (windowOpen)
        Form1->predv(0);
    TOpenDialog::SetNextResult(std::nullopt);

    menuItem("N9")->trigger();

    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    QCOMPARE(Form1->isVisible(), windowOpen);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void TestSalaryFileMenu::failedOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");

    const QString missing = QDir::tempPath() + QStringLiteral("/monthtax-no-such-file.ndfl");
    const QString noFolder = QDir::tempPath() + QStringLiteral("/monthtax-no-such-folder/a.ndfl");
    QTest::newRow("missing file") << missing << QStringLiteral("The specified file was not found.");
    QTest::newRow("missing folder")
        << noFolder << QStringLiteral("Invalid file name - %1.").arg(noFolder);
}

void TestSalaryFileMenu::failedOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QVERIFY(!QFileInfo::exists(file));
    Form1->Table.FillSampleYear();
    TOpenDialog::SetNextResult(file);

    menuItem("N9")->trigger();

    QCOMPARE(m_errors, QStringList{error});
    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    QVERIFY(!Form1->isVisible());
}

void TestSalaryFileMenu::fileReadKeepsManualWidths()
{
    menuItem("N5")->trigger();
    Form1->close();
    TOpenDialog::SetNextResult(DataDir + QStringLiteral("short-83.ndfl"));

    menuItem("N9")->trigger();

    QVERIFY(Form1->isVisible());
    QCOMPARE(columnWidths(), Wide);
    QCOMPARE(Form1->Table.EmptyCellCount(), 1); // the file's cells, not the sample year
}

QTEST_MAIN(TestSalaryFileMenu)
#include "tst_salaryfilemenu.moc"
