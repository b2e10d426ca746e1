// SPDX-License-Identifier: MIT

#include "forms/Edition.h"

#include "forms/StatementInput.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "income/SalaryFile.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/WindowFrame.h"
#include "tax/law/LawRules.h"
#include "tax/law/YearFile.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace {

// The year window's details as the last year file read or saved holds them,
// to tell whether closing would lose some; nothing but the default before.
TYearDetails yearFileDetails;

// What the file command does once it has a name: the table is emptied, so a
// failed read leaves only what was read before the failure. What was read is
// the file's, not the user's, even when the read failed.
void readIntoEntryWindow(const QString &fileName)
{
    Form1->Table.Clear();
    try {
        ReadSalaryFile(fileName, Form1->Table);
    } catch (...) {
        Form1->MarkTableAsFile(QString());
        throw;
    }
    Form1->MarkTableAsFile(fileName);
    Form1->predv(0);
}

// The table, the year window, the statuses of the grounds and the tax period
// take a year read whole from `fileName`, which the table is then marked as.
void putYearIntoWindows(const TTaxpayerYear &year, const QString &fileName)
{
    const TYearInWindows windows = YearInWindows(year);
    Form7->ChoosePeriod(TTaxPeriod{year.Year});
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            Form1->Table.SetCell(
                month, kind,
                windows.Cells[std::size_t((month - 1) * TIncomeTable::Kinds + kind - 1)]);
    }
    Form1->MarkTableAsFile(fileName);
    Form4->CheckBox3->setChecked(windows.Veteran);
    Form4->CheckBox4->setChecked(windows.Chernobyl);
    YearDetails->SetDetails(windows.Details);
    yearFileDetails = windows.Details;
    YearWindow().ShowDetails(windows.Details);
    Form1->predv(0);
    ShowModeless(YearWindow());
}

// What the year file command does once it has a name: the file is read and
// checked whole before anything changes.
void readYearIntoWindows(const QString &fileName)
{
    putYearIntoWindows(ReadYearFile(fileName, BuiltInRules()), fileName);
}

// What the справка command does once files are chosen: they are read and
// checked whole before anything changes. One справка fills the windows as a
// year file does, and the payslip window sets the справка's own figures
// against the computation, with what was assumed; several справки of one
// person's year show that year across the employers and leave the windows,
// which hold one employer's year, as they are.
void readStatementsIntoWindows(const QStringList &fileNames)
{
    const std::optional<TStatementsForWindows> read = ReadStatementsForWindows(fileNames);
    if (!read)
        return;
    if (read->Check) {
        putYearIntoWindows(read->Check->Mapped.Year, read->FileName);
        Form8->ShowStatementCheck(read->FileName, read->Statement, *read->Check);
    } else {
        Form8->ShowYearAcross(*read->Across);
    }
    ShowModeless(*Form8);
}

enum class TFileKind { Salary, Year, Statement };

// What a file is by its first bytes, as the command line tells them. A file
// that cannot be read is left to the salary file reader, whose messages name
// what is wrong.
TFileKind fileKindOf(const QString &fileName)
{
    QByteArray head;
    try {
        ReadRegularFile(fileName, [&head](const char *data, std::size_t size) {
            head.append(data, qsizetype(std::min<std::size_t>(size, 4096)));
            return head.size() < 4096;
        });
    } catch (const EAppError &) {
        return TFileKind::Salary;
    }
    if (LooksLikeIncomeStatement(head))
        return TFileKind::Statement;
    return LooksLikeYearFile(head) ? TFileKind::Year : TFileKind::Salary;
}

// The main window's handlers of the income commands.
class TIncomeEntryCommands final : public QObject {
public:
    TIncomeEntryCommands(TForm6 &mainWindow, TOpenDialog &openDialog, TSaveDialog &saveDialog,
                         TOpenDialog &yearOpenDialog, TSaveDialog &yearSaveDialog,
                         TOpenDialog &statementOpenDialog)
        : QObject(&mainWindow), OpenDialog1(openDialog), SaveDialog1(saveDialog),
          OpenDialog2(yearOpenDialog), SaveDialog4(yearSaveDialog), OpenDialog3(statementOpenDialog)
    {
        setObjectName(QStringLiteral("IncomeEntryCommands"));
    }

    // The sample year replaces the user's own amounts only if the user says so.
    void N5Click()
    {
        if (Form1->SampleYearMayReplaceTable()) {
            Form1->predv(1);
            return;
        }
        Form1->WidenCaptionColumns();
        Form1->predv(0);
    }

    // The table is emptied only once a file is chosen: a cancelled dialog
    // changes nothing.
    void N9Click()
    {
        if (!OpenDialog1.Execute())
            return;
        readIntoEntryWindow(OpenDialog1.FileName);
    }

    void N11Click() { SaveTable(); }

    // Nothing changes until the whole file has been read and checked.
    void N14Click()
    {
        if (!OpenDialog2.Execute())
            return;
        readYearIntoWindows(OpenDialog2.FileName);
    }

    void N15Click() { SaveYear(); }

    // Nothing changes until every file chosen has been read and checked.
    void N16Click()
    {
        if (!OpenDialog3.Execute())
            return;
        readStatementsIntoWindows(OpenDialog3.Files);
    }

    // False when the save dialog was cancelled.
    bool SaveTable()
    {
        if (!SaveDialog1.Execute())
            return false;
        WriteSalaryFile(SaveDialog1.FileName, Form1->Table);
        Form1->MarkTableAsFile(SaveDialog1.FileName);
        return true;
    }

    // The year model of the law year chosen, as the calculation takes it.
    // False when nothing was saved: no law year, or the dialog cancelled.
    bool SaveYear()
    {
        const std::optional<int> lawYear = Form7->Period().LawYear;
        if (!lawYear) {
            ShowMessage(QStringLiteral("Сведения о годе сохраняются для года закона, а выбраны "
                                       "формулы программы: выберите год в «Налоговый период»."));
            return false;
        }
        if (Form9 && !Form9->OfferToApply(QStringLiteral("Применить их перед сохранением?")))
            return false;
        // A cell that is no amount is named before a file name is asked for.
        const TTaxpayerYear year = CurrentTaxpayerYear(*lawYear);
        SaveDialog4.FileName = yearFileName(*lawYear);
        if (!SaveDialog4.Execute())
            return false;
        const QString &fileName = SaveDialog4.FileName;
        SaveFileInRussian(fileName, [&] { WriteYearFile(fileName, year); });
        Form1->MarkTableAsFile(SaveDialog4.FileName);
        yearFileDetails = YearDetails->Details();
        return true;
    }

private:
    // Beside the file the incomes came from, under its name; or named by the year.
    static QString yearFileName(int year)
    {
        const QString &source = Form1->FileName;
        if (!source.isEmpty()) {
            const QFileInfo file(source);
            return file.dir().filePath(file.completeBaseName() + QStringLiteral(".json"));
        }
        return QStringLiteral("НДФЛ за %1 год.json").arg(year);
    }

    TOpenDialog &OpenDialog1;
    TSaveDialog &SaveDialog1;
    TOpenDialog &OpenDialog2;
    TSaveDialog &SaveDialog4;
    TOpenDialog &OpenDialog3;
};

} // namespace

void Edition::AddIncomeEntryMenu(TForm6 &mainWindow, QMenu &workMenu)
{
    auto *openDialog = new TOpenDialog(&mainWindow);
    openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog->Filter = QStringLiteral("файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*");
    auto *saveDialog = new TSaveDialog(&mainWindow);
    saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog->Filter = openDialog->Filter;
    saveDialog->DefaultExt = QStringLiteral("ndfl");
    auto *yearOpenDialog = new TOpenDialog(&mainWindow);
    yearOpenDialog->setObjectName(QStringLiteral("OpenDialog2"));
    yearOpenDialog->Filter = QStringLiteral("сведения о годе (*.json)|*.json|все файлы|*.*");
    auto *yearSaveDialog = new TSaveDialog(&mainWindow);
    yearSaveDialog->setObjectName(QStringLiteral("SaveDialog4"));
    yearSaveDialog->Filter = yearOpenDialog->Filter;
    yearSaveDialog->DefaultExt = QStringLiteral("json");
    // The tax service's XML, or the ZIP the taxpayer's personal account gives;
    // several of one person's справки at once make the year across employers.
    auto *statementOpenDialog = new TOpenDialog(&mainWindow);
    statementOpenDialog->setObjectName(QStringLiteral("OpenDialog3"));
    statementOpenDialog->Filter =
        QStringLiteral("справки о доходах (*.xml;*.zip)|*.xml;*.zip|все файлы|*.*");
    statementOpenDialog->AllowMultiSelect = true;
    auto *commands = new TIncomeEntryCommands(mainWindow, *openDialog, *saveDialog, *yearOpenDialog,
                                              *yearSaveDialog, *statementOpenDialog);

    QMenu *N7 = workMenu.addMenu(QStringLiteral("Ввод сумм дох., получ. за нал. период"));
    N7->setObjectName(QStringLiteral("N7"));
    N7->menuAction()->setObjectName(QStringLiteral("N7"));

    QAction *N5 = N7->addAction(QStringLiteral("Ввод сумм доходов вручную"));
    N5->setObjectName(QStringLiteral("N5"));
    ConnectHandler(N5, &QAction::triggered, commands, &TIncomeEntryCommands::N5Click);

    QAction *N9 = N7->addAction(QStringLiteral("Ввод сумм доходов из файла"));
    N9->setObjectName(QStringLiteral("N9"));
    ConnectHandler(N9, &QAction::triggered, commands, &TIncomeEntryCommands::N9Click);

    QAction *N11 = N7->addAction(QStringLiteral("Сохранение сумм доходов в файл"));
    N11->setObjectName(QStringLiteral("N11"));
    ConnectHandler(N11, &QAction::triggered, commands, &TIncomeEntryCommands::N11Click);

    QAction *N14 = N7->addAction(QStringLiteral("Ввод сведений о годе из файла"));
    N14->setObjectName(QStringLiteral("N14"));
    ConnectHandler(N14, &QAction::triggered, commands, &TIncomeEntryCommands::N14Click);

    QAction *N15 = N7->addAction(QStringLiteral("Сохранение сведений о годе в файл"));
    N15->setObjectName(QStringLiteral("N15"));
    ConnectHandler(N15, &QAction::triggered, commands, &TIncomeEntryCommands::N15Click);

    QAction *N16 = N7->addAction(QStringLiteral("Ввод данных из справки о доходах"));
    N16->setObjectName(QStringLiteral("N16"));
    ConnectHandler(N16, &QAction::triggered, commands, &TIncomeEntryCommands::N16Click);
}

void Edition::EntryWindowShown(TForm1 &) {}

bool Edition::MainWindowMayClose()
{
    auto *commands = static_cast<TIncomeEntryCommands *>(
        Form6->findChild<QObject *>(QStringLiteral("IncomeEntryCommands")));
    if (!commands || !Form1)
        return true;
    // The year window's details live in no salary file: only a year file
    // keeps them, and with them the table.
    const bool yearChanged =
        YearDetails->Details() != yearFileDetails || (Form9 && Form9->HasUnappliedChanges());
    if (yearChanged) {
        switch (AskSaveDiscardCancel(QStringLiteral("Сведения о годе изменены и не сохранены в "
                                                    "файл сведений о годе.\n"
                                                    "Сохранить их перед выходом?"))) {
        case TQuestionAnswer::Save:
            if (!commands->SaveYear())
                return false;
            break;
        case TQuestionAnswer::Discard:
            break;
        default:
            return false;
        }
    }
    if (!Form1->HasUnsavedAmounts())
        return true;
    switch (AskSaveDiscardCancel(QStringLiteral("Суммы доходов изменены и не сохранены в файл.\n"
                                                "Сохранить их перед выходом?"))) {
    case TQuestionAnswer::Save:
        return commands->SaveTable();
    case TQuestionAnswer::Discard:
        return true;
    default:
        return false;
    }
}

QString Edition::SettingsName()
{
    return QStringLiteral("monthtax");
}

// A file manager opens a salary file, a year file or справки о доходах with
// their paths as the arguments: справки all together, as if chosen together
// in the dialog; of other files the first one, the rest ignored. The full
// name is what the dialog would have given, and what a message names.
void Edition::ProgramArgumentsGiven(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    QStringList fileNames;
    for (const QString &argument : arguments)
        fileNames << QFileInfo(argument).absoluteFilePath();
    Guarded([&] {
        switch (fileKindOf(fileNames.first())) {
        case TFileKind::Statement: {
            QStringList statements{fileNames.first()};
            for (const QString &fileName : fileNames.sliced(1)) {
                if (fileKindOf(fileName) == TFileKind::Statement)
                    statements << fileName;
            }
            readStatementsIntoWindows(statements);
            break;
        }
        case TFileKind::Year:
            readYearIntoWindows(fileNames.first());
            break;
        case TFileKind::Salary:
            readIntoEntryWindow(fileNames.first());
            break;
        }
    });
}
