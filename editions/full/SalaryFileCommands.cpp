// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"

#include <QAction>
#include <QMenu>

namespace {

// The main window's handlers of the salary file commands.
class TSalaryFileCommands final : public QObject {
public:
    explicit TSalaryFileCommands(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("SalaryFileCommands"));
        OpenDialog1 = new TOpenDialog(&mainWindow);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->Filter = QStringLiteral("файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*");
        SaveDialog1 = new TSaveDialog(&mainWindow);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->Filter = OpenDialog1->Filter;
        SaveDialog1->DefaultExt = QStringLiteral("ndfl");
    }

    // The table is emptied only once a file is chosen: a cancelled dialog
    // changes nothing.
    void N9Click()
    {
        if (!OpenDialog1->Execute())
            return;
        ReadSalaryIntoWindows(OpenDialog1->FileName);
    }

    void N11Click() { SaveTable(); }

    // False when the save dialog was cancelled.
    bool SaveTable()
    {
        if (!SaveDialog1->Execute())
            return false;
        WriteSalaryFile(SaveDialog1->FileName, IncomeTable());
        IncomeTable().MarkAsFile(SaveDialog1->FileName);
        return true;
    }

private:
    TOpenDialog *OpenDialog1 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
};

} // namespace

void AddSalaryFileCommands(TForm6 &mainWindow, QMenu &N7)
{
    auto *commands = new TSalaryFileCommands(mainWindow);

    QAction *N9 = N7.addAction(QStringLiteral("Ввод сумм доходов из файла"));
    N9->setObjectName(QStringLiteral("N9"));
    ConnectHandler(N9, &QAction::triggered, commands, &TSalaryFileCommands::N9Click);

    QAction *N11 = N7.addAction(QStringLiteral("Сохранение сумм доходов в файл"));
    N11->setObjectName(QStringLiteral("N11"));
    ConnectHandler(N11, &QAction::triggered, commands, &TSalaryFileCommands::N11Click);
}

// What was read is the file's, not the user's, even when the read failed.
void ReadSalaryIntoWindows(const QString &fileName)
{
    TIncomeTable &table = IncomeTable();
    table.Clear();
    try {
        ReadSalaryFile(fileName, table);
    } catch (...) {
        table.MarkAsFile(QString());
        throw;
    }
    table.MarkAsFile(fileName);
    EntryWindow().predv(0);
}

bool SaveSalaryFile(TForm6 &mainWindow)
{
    auto *commands = static_cast<TSalaryFileCommands *>(mainWindow.findChild<QObject *>(
        QStringLiteral("SalaryFileCommands"), Qt::FindDirectChildrenOnly));
    return commands && commands->SaveTable();
}
