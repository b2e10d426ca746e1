// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tax/common/TableAmounts.h"

#include <QAction>
#include <QMenu>

namespace {

// A salary file holds amounts: a cell that is none (pasted text, a file
// read with letters in it) is named, and nothing is written.
void refuseCellsNotAmounts(const TIncomeTable &table)
{
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind) {
            const QString &cell = table.Cell(month, kind);
            try {
                if (!cell.isEmpty())
                    ParseCell(table, month, kind);
            } catch (const EConvertError &) {
                throw EConvertError(
                    QStringLiteral("Сумму «%1» за %2 нельзя записать в файл: «%3» — не сумма в "
                                   "целых рублях")
                        .arg(TIncomeTable::KindCaption(kind),
                             TIncomeTable::MonthCaption(month).toLower(), cell.left(40)),
                    month, kind);
            }
        }
    }
}

} // namespace

void AddSalaryFileCommands(TForm6 &mainWindow, QMenu &N7)
{
    auto *commands = new TFileCommands(
        mainWindow,
        {"SalaryFileCommands", "OpenDialog1", "SaveDialog1",
         QStringLiteral("файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*"), QStringLiteral("ndfl"),
         // The table is emptied only once a file is chosen.
         ReadSalaryIntoWindows, [](TSaveDialog &dialog) {
             if (!dialog.Execute())
                 return false;
             const TIncomeTable &table = IncomeTable();
             // A character the file cannot carry is named first, as it always was.
             const QByteArray bytes = SalaryFileBytes(table);
             refuseCellsNotAmounts(table);
             WriteFileWhole(dialog.FileName, bytes);
             ReportSavedInStatusLine(dialog.FileName);
             IncomeTable().MarkAsFile(dialog.FileName);
             return true;
         }});
    AddIncomeCommand(N7, "N9", QStringLiteral("Ввод сумм доходов из файла"), commands,
                     &TFileCommands::OpenClick);
    AddIncomeCommand(N7, "N11", QStringLiteral("Сохранение сумм доходов в файл"), commands,
                     &TFileCommands::SaveClick);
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
    TFileCommands *commands = TFileCommands::Of(mainWindow, "SalaryFileCommands");
    return commands && commands->Save();
}
