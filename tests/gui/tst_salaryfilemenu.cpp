// SPDX-License-Identifier: MIT

// The main window's income commands of the full program: manual entry,
// reading a salary file through the open dialog into the entry window or
// named on the command line (as a file manager starts the program), and
// saving the table through the save dialog.

#include "forms/Edition.h"
#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "income/SalaryFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/SalaryFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString DataDir = QStringLiteral(MONTHTAX_TEST_DATA "/gui/");
const QString SampleYearFile = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");

} // namespace

class TestSalaryFileMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuItems();
    void openDialogSettings();
    void manualEntry();
    void manualEntryAsksBeforeReplacing_data();
    void manualEntryAsksBeforeReplacing();

    void sampleYearFile();
    void shortFile();
    void cancelKeepsTheTable_data();
    void cancelKeepsTheTable();
    void failedOpen_data();
    void failedOpen();
    void fileReadKeepsManualWidths();
    void fileArgument_data();
    void fileArgument();
    void failedFileArgument();

    void saveDialogSettings();
    void saveDialogAddsTheExtension_data();
    void saveDialogAddsTheExtension();
    void saveDialogAsksBeforeReplacing_data();
    void saveDialogAsksBeforeReplacing();
    void saveAndReadBack();
    void saveCancelled();
    void failedSave_data();
    void failedSave();

    void exitAsksAboutUnsavedAmounts_data();
    void exitAsksAboutUnsavedAmounts();
    void exitWithNothingToLose_data();
    void exitWithNothingToLose();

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
    SetQuestionObserver(nullptr);
    destroyFormsAndErrorCollection();
}

void TestSalaryFileMenu::menuItems()
{
    auto *work = Form6->findChild<QMenu *>(QStringLiteral("N6"));
    QVERIFY(work);
    QAction *N7 = work->actions().value(0);
    QVERIFY(N7);
    QCOMPARE(N7->objectName(), u"N7");
    QCOMPARE(N7->iconText(), u"Ввод сумм дох., получ. за нал. период");
    QVERIFY(N7->menu());

    const QList<QAction *> entries = N7->menu()->actions();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries[0]->objectName(), u"N5");
    QCOMPARE(entries[0]->iconText(), u"Ввод сумм доходов вручную");
    QCOMPARE(entries[1]->objectName(), u"N9");
    QCOMPARE(entries[1]->iconText(), u"Ввод сумм доходов из файла");
    QCOMPARE(entries[2]->objectName(), u"N11");
    QCOMPARE(entries[2]->iconText(), u"Сохранение сумм доходов в файл");
    // The year file's commands follow the salary file's.
    QCOMPARE(entries[3]->objectName(), u"N14");
    QCOMPARE(entries[3]->iconText(), u"Ввод сведений о годе из файла");
    QCOMPARE(entries[4]->objectName(), u"N15");
    QCOMPARE(entries[4]->iconText(), u"Сохранение сведений о годе в файл");
    QCOMPARE(entries[5]->objectName(), u"N16");
    QCOMPARE(entries[5]->iconText(), u"Ввод данных из справки о доходах");
    // The declaration's after the справки.
    QCOMPARE(entries[6]->objectName(), u"N18");
    QCOMPARE(entries[6]->iconText(), u"Ввод декларации из файла");
    QCOMPARE(entries[7]->objectName(), u"N19");
    QCOMPARE(entries[7]->iconText(), u"Сохранение декларации в файл");
    for (const QAction *item : entries + QList<QAction *>{N7}) {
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

void TestSalaryFileMenu::manualEntryAsksBeforeReplacing_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::newRow("yes: the sample year") << TQuestionAnswer::Yes;
    QTest::newRow("no: the table as it is") << TQuestionAnswer::No;
}

// Reopening manual entry to correct one cell must not cost the other 83.
void TestSalaryFileMenu::manualEntryAsksBeforeReplacing()
{
    QFETCH(TQuestionAnswer, answer);
    QStringList questions;
    SetQuestionObserver([&](const QString &text) {
        questions << text;
        return answer;
    });
    triggerAction(menuItem("N5")); // an empty table: filled without a question
    QCOMPARE(questions, QStringList());
    Form1->close();
    triggerAction(menuItem("N5")); // the sample year: the same
    QCOMPARE(questions, QStringList());
    Form1->close();

    Form1->Table.SetCell(2, 1, QStringLiteral("95000"));
    triggerAction(menuItem("N5"));

    QCOMPARE(questions, QStringList{QStringLiteral("В таблице доходов есть ваши суммы.\n"
                                                   "Заменить их суммами примера?")});
    QVERIFY(Form1->isVisible());
    QCOMPARE(columnWidths(), Wide);
    QCOMPARE(isSampleYear(Form1->Table), answer == TQuestionAnswer::Yes);
    QCOMPARE(Form1->Table.Cell(2, 1),
             answer == TQuestionAnswer::Yes ? QStringLiteral("180000") : QStringLiteral("95000"));
    QVERIFY(m_errors.isEmpty());
}

void TestSalaryFileMenu::sampleYearFile()
{
    const QString file = SampleYearFile;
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

void TestSalaryFileMenu::cancelKeepsTheTable_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("entry window hidden") << false;
    QTest::newRow("entry window open") << true;
}

// The table is emptied only once a file is chosen: cancelling the dialog
// keeps every amount typed.
void TestSalaryFileMenu::cancelKeepsTheTable()
{
    QFETCH(bool, windowOpen);
    Form1->Table.FillSampleYear();
    Form1->Table.SetCell(4, 2, QStringLiteral("95000"));
    const QStringList typed = CellsInFileOrder(Form1->Table);
    if (windowOpen)
        Form1->predv(0);
    TOpenDialog::SetNextResult(std::nullopt);

    menuItem("N9")->trigger();

    QCOMPARE(CellsInFileOrder(Form1->Table), typed);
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

void TestSalaryFileMenu::saveDialogSettings()
{
    auto *SaveDialog1 = Form6->findChild<TSaveDialog *>(QStringLiteral("SaveDialog1"));
    QVERIFY(SaveDialog1);
    QCOMPARE(SaveDialog1->Filter, u"файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*");
    QCOMPARE(SaveDialog1->DefaultExt, u"ndfl");

    QFileDialog dialog;
    SaveDialog1->Configure(dialog);
    const QStringList filters{QStringLiteral("файлы зарплаты (*.ndfl)"),
                              QStringLiteral("все файлы (*)")};
    QCOMPARE(dialog.nameFilters(), filters);
    QCOMPARE(dialog.selectedNameFilter(), filters[0]);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

void TestSalaryFileMenu::saveDialogAddsTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("no extension") << QStringLiteral("зарплата") << QStringLiteral("зарплата.ndfl");
    QTest::newRow("its extension") << QStringLiteral("year.ndfl") << QStringLiteral("year.ndfl");
    QTest::newRow("another extension") << QStringLiteral("year.txt") << QStringLiteral("year.txt");
}

void TestSalaryFileMenu::saveDialogAddsTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    auto *SaveDialog1 = Form6->findChild<TSaveDialog *>(QStringLiteral("SaveDialog1"));
    QVERIFY(SaveDialog1);
    QFileDialog dialog;
    SaveDialog1->Configure(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder.path());
    dialog.selectFile(typed);
    QCOMPARE(dialog.selectedFiles(), QStringList{folder.filePath(chosen)});
}

void TestSalaryFileMenu::saveDialogAsksBeforeReplacing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("replace") << QMessageBox::Yes << true;
    QTest::newRow("do not replace") << QMessageBox::No << false;
}

void TestSalaryFileMenu::saveDialogAsksBeforeReplacing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, accepted);
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("year.ndfl"));
    QVERIFY(WriteBytes(existing, "old"));
    auto *SaveDialog1 = Form6->findChild<TSaveDialog *>(QStringLiteral("SaveDialog1"));
    QVERIFY(SaveDialog1);
    QFileDialog dialog;
    SaveDialog1->Configure(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(folder.path());
    dialog.selectFile(QStringLiteral("year"));
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QString question;
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
    QVERIFY(answerModal([buttons] { buttons->button(QDialogButtonBox::Save)->click(); },
                        [&](QWidget *modal) {
                            auto *box = qobject_cast<QMessageBox *>(modal);
                            QVERIFY(box);
                            question = box->text();
                            box->button(answer)->click();
                        }));

    QVERIFY2(question.contains(QStringLiteral("year.ndfl")), qPrintable(question));
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(FileBytes(existing), QByteArray("old"));
}

void TestSalaryFileMenu::saveAndReadBack()
{
    TOpenDialog::SetNextResult(SampleYearFile);
    menuItem("N9")->trigger();
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("год.ndfl"));

    // As read, the table saves to the very bytes it came from.
    TSaveDialog::SetNextResult(saved);
    triggerAction(menuItem("N11"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(FileBytes(saved), FileBytes(SampleYearFile));

    // Corrected in the grid, saved over the old file, and read again.
    Form1->Table.SetCell(2, 3, QStringLiteral("4500"));
    Form1->Table.SetCell(12, 7, QString());
    const QStringList corrected = CellsInFileOrder(Form1->Table);
    TSaveDialog::SetNextResult(saved);
    triggerAction(menuItem("N11"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(CellsInFileOrder(Form1->Table), corrected);

    TOpenDialog::SetNextResult(saved);
    menuItem("N9")->trigger();
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(CellsInFileOrder(Form1->Table), corrected);
    QCOMPARE(FileBytes(saved).size(), 358 + 3 - 1); // "4500" for "0", December's last empty
}

void TestSalaryFileMenu::saveCancelled()
{
    Form1->Table.FillSampleYear();
    QTemporaryDir folder;
    TSaveDialog::SetNextResult(std::nullopt);

    triggerAction(menuItem("N11"));

    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(m_errors, QStringList());
    QVERIFY(isSampleYear(Form1->Table));
}

void TestSalaryFileMenu::failedSave_data()
{
    QTest::addColumn<QString>("name");  // in a fresh folder that holds year.ndfl
    QTest::addColumn<QString>("bad");   // a cell's text, for January's bonus
    QTest::addColumn<QString>("error"); // %1: the file's full name

    QTest::newRow("name of a folder")
        << QStringLiteral("folder.ndfl") << QString() << QStringLiteral("File access denied.");
    QTest::newRow("folder gone since the dialog") << QStringLiteral("gone/year.ndfl") << QString()
                                                  << QStringLiteral("Invalid file name - %1.");
    QTest::newRow("a character windows-1251 lacks")
        << QStringLiteral("year.ndfl") << QStringLiteral("12ä")
        << QStringLiteral("Сумму «Премия» за январь нельзя записать в файл: символ «ä» (U+00E4) "
                          "не записывается в кодировке windows-1251.");
    // Pasted before pastes were refused, or read so from a file: named too.
    QTest::newRow("a cell that is no amount")
        << QStringLiteral("year.ndfl") << QStringLiteral("5x00")
        << QStringLiteral("Сумму «Премия» за январь нельзя записать в файл: «5x00» — не сумма в "
                          "целых рублях.");
}

void TestSalaryFileMenu::failedSave()
{
    QFETCH(QString, name);
    QFETCH(QString, bad);
    QFETCH(QString, error);
    if (SalaryFileCodePage() != "windows-1251" && !bad.isEmpty())
        QSKIP("the locale names another code page");
    QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("year.ndfl"));
    QVERIFY(WriteBytes(old, "old bytes"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.ndfl")));
    const QStringList before =
        QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    Form1->Table.FillSampleYear();
    if (!bad.isEmpty())
        Form1->Table.SetCell(1, 2, bad);
    const QStringList cells = CellsInFileOrder(Form1->Table);
    const QString target = folder.filePath(name);
    TSaveDialog::SetNextResult(target);

    triggerAction(menuItem("N11"));

    QCOMPARE(m_errors,
             QStringList{error.contains(QStringLiteral("%1")) ? error.arg(target) : error});
    QCOMPARE(FileBytes(old), QByteArray("old bytes"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    QCOMPARE(CellsInFileOrder(Form1->Table), cells);
}

void TestSalaryFileMenu::exitAsksAboutUnsavedAmounts_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::addColumn<QString>("saveTo"); // the save dialog's answer: a file, a folder, nothing
    QTest::addColumn<bool>("byMenu");    // "Выход", or the caption's close button
    QTest::addColumn<bool>("closed");

    const QString file = QStringLiteral("file");
    QTest::newRow("save") << TQuestionAnswer::Save << file << true << true;
    QTest::newRow("save, by the close button") << TQuestionAnswer::Save << file << false << true;
    QTest::newRow("save, the dialog cancelled")
        << TQuestionAnswer::Save << QString() << true << false;
    QTest::newRow("save fails") << TQuestionAnswer::Save << QStringLiteral("folder") << true
                                << false;
    QTest::newRow("don't save") << TQuestionAnswer::Discard << QString() << true << true;
    QTest::newRow("cancel") << TQuestionAnswer::Cancel << QString() << true << false;
    QTest::newRow("cancel, by the close button")
        << TQuestionAnswer::Cancel << QString() << false << false;
}

// Amounts typed since the last save or read are saved through the salary
// file's save, dropped, or kept with the program running.
void TestSalaryFileMenu::exitAsksAboutUnsavedAmounts()
{
    QFETCH(TQuestionAnswer, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, byMenu);
    QFETCH(bool, closed);
    showWindow(Form6);
    TOpenDialog::SetNextResult(SampleYearFile);
    triggerAction(menuItem("N9"));
    Form1->Table.SetCell(4, 2, QStringLiteral("15000")); // typed after the read
    const QStringList typed = CellsInFileOrder(Form1->Table);
    QStringList questions;
    SetQuestionObserver([&](const QString &text) {
        questions << text;
        return answer;
    });
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("год.ndfl"));
    if (answer == TQuestionAnswer::Save)
        TSaveDialog::SetNextResult(saveTo.isEmpty()      ? std::nullopt
                                   : saveTo == u"folder" ? std::optional(folder.path())
                                                         : std::optional(saved));

    if (byMenu)
        triggerAction(menuItem("N3"));
    else
        Form6->close();

    QCOMPARE(questions, QStringList{QStringLiteral("Суммы доходов изменены и не сохранены в файл.\n"
                                                   "Сохранить их перед выходом?")});
    QCOMPARE(Form6->isVisible(), !closed);
    QCOMPARE(CellsInFileOrder(Form1->Table), typed);
    const bool written = answer == TQuestionAnswer::Save && saveTo == u"file";
    QCOMPARE(QFileInfo::exists(saved), written);
    if (written) {
        TIncomeTable readBack;
        ReadSalaryFile(saved, readBack);
        QCOMPARE(CellsInFileOrder(readBack), typed);
    }
    QCOMPARE(m_errors, saveTo == u"folder" ? QStringList{QStringLiteral("File access denied.")}
                                           : QStringList());
}

void TestSalaryFileMenu::exitWithNothingToLose_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("empty") << QStringLiteral("empty");
    QTest::newRow("the sample year") << QStringLiteral("sample");
    QTest::newRow("as read from a file") << QStringLiteral("read");
    QTest::newRow("typed, then saved") << QStringLiteral("saved");
    QTest::newRow("typed, then set back") << QStringLiteral("set back");
}

void TestSalaryFileMenu::exitWithNothingToLose()
{
    QFETCH(QString, table);
    showWindow(Form6);
    QTemporaryDir folder;
    if (table == u"sample")
        triggerAction(menuItem("N5"));
    if (table == u"read" || table == u"set back") {
        TOpenDialog::SetNextResult(SampleYearFile);
        triggerAction(menuItem("N9"));
    }
    if (table == u"set back") {
        Form1->Table.SetCell(1, 1, QStringLiteral("5"));
        Form1->Table.SetCell(1, 1, QStringLiteral("180000"));
    }
    if (table == u"saved") {
        Form1->Table.FillSampleYear();
        Form1->Table.SetCell(1, 1, QStringLiteral("5"));
        TSaveDialog::SetNextResult(folder.filePath(QStringLiteral("год.ndfl")));
        triggerAction(menuItem("N11"));
    }
    int questions = 0;
    SetQuestionObserver([&](const QString &) {
        ++questions;
        return TQuestionAnswer::Cancel;
    });

    triggerAction(menuItem("N3"));

    QCOMPARE(questions, 0);
    QVERIFY(!Form6->isVisible());
    QVERIFY(m_errors.isEmpty());
}

void TestSalaryFileMenu::fileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("emptyCells");

    const QString sample = SampleYearFile;
    const QString shortFile = DataDir + QStringLiteral("short-83.ndfl");
    QTest::newRow("sample year") << QStringList{sample} << 0;
    QTest::newRow("relative name") << QStringList{QDir::current().relativeFilePath(shortFile)} << 1;
    QTest::newRow("further arguments ignored")
        << QStringList{shortFile, sample, QStringLiteral("--no-such-option")} << 1;
}

void TestSalaryFileMenu::fileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, emptyCells);
    showWindow(Form6);

    Edition::ProgramArgumentsGiven(arguments);

    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->Table.EmptyCellCount(), emptyCells);
    if (emptyCells == 0)
        QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(columnWidths(), Narrow);
    QVERIFY(Form6->isVisible());

    // Without a file the program starts as usual.
    Form1->close();
    Edition::ProgramArgumentsGiven({});
    QVERIFY(!Form1->isVisible());
    QCOMPARE(Form1->Table.EmptyCellCount(), emptyCells);
}

// The message of the file command, from the error display; the table is
// emptied as the command empties it, and the program goes on.
void TestSalaryFileMenu::failedFileArgument()
{
    showWindow(Form6);
    Form1->Table.FillSampleYear();
    const QString missing = QStringLiteral("monthtax-no-such-file.ndfl");
    const QString noFolder = QStringLiteral("monthtax-no-such-folder/a.ndfl");
    QVERIFY(!QFileInfo::exists(missing) && !QFileInfo::exists(noFolder));

    Edition::ProgramArgumentsGiven({missing});
    QCOMPARE(m_errors, QStringList{QStringLiteral("The specified file was not found.")});
    QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    QVERIFY(!Form1->isVisible());

    // A message naming the path names it in full, as the dialog would give it.
    m_errors.clear();
    Edition::ProgramArgumentsGiven({noFolder});
    QCOMPARE(m_errors, QStringList{QStringLiteral("Invalid file name - %1.")
                                       .arg(QDir::current().absoluteFilePath(noFolder))});

    // The menu works as before.
    m_errors.clear();
    TOpenDialog::SetNextResult(SampleYearFile);
    menuItem("N9")->trigger();
    QVERIFY(m_errors.isEmpty());
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(Form1->isVisible());
}

QTEST_MAIN(TestSalaryFileMenu)
#include "tst_salaryfilemenu.moc"
