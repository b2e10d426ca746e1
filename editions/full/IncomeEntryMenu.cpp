// SPDX-License-Identifier: MIT

#include "forms/Edition.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "income/SalaryFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>

namespace {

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

// The main window's handlers of the income commands.
class TIncomeEntryCommands final : public QObject {
public:
    TIncomeEntryCommands(TForm6 &mainWindow, TOpenDialog &openDialog, TSaveDialog &saveDialog)
        : QObject(&mainWindow), OpenDialog1(openDialog), SaveDialog1(saveDialog)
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

    // False when the save dialog was cancelled.
    bool SaveTable()
    {
        if (!SaveDialog1.Execute())
            return false;
        WriteSalaryFile(SaveDialog1.FileName, Form1->Table);
        Form1->MarkTableAsFile(SaveDialog1.FileName);
        return true;
    }

private:
    TOpenDialog &OpenDialog1;
    TSaveDialog &SaveDialog1;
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
    auto *commands = new TIncomeEntryCommands(mainWindow, *openDialog, *saveDialog);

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
}

void Edition::EntryWindowShown(TForm1 &) {}

bool Edition::MainWindowMayClose()
{
    auto *commands = static_cast<TIncomeEntryCommands *>(
        Form6->findChild<QObject *>(QStringLiteral("IncomeEntryCommands")));
    if (!commands || !Form1 || !Form1->HasUnsavedAmounts())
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

// A file manager opens a salary file with its path as the first argument;
// further ones are ignored. The full name is what the dialog would have given,
// and what a message about the path names.
void Edition::ProgramArgumentsGiven(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    const QString fileName = QFileInfo(arguments.first()).absoluteFilePath();
    Guarded([&] { readIntoEntryWindow(fileName); });
}
