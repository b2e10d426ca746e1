// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/ReplaceQuestion.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit9.h"
#include "forms/Windows.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "income/IncomeTable.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/WindowFrame.h"
#include "tax/law/YearFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// The year window's details as the last year file read or saved holds them,
// to tell whether closing would lose some; nothing but the default before.
TYearDetails yearFileDetails;

// Beside the file the incomes came from, under its name; or named by the year.
QString yearFileName(int year)
{
    const QString &source = IncomeTable().FileName();
    if (!source.isEmpty()) {
        const QFileInfo file(source);
        return file.dir().filePath(file.completeBaseName() + QStringLiteral(".json"));
    }
    return QStringLiteral("НДФЛ за %1 год.json").arg(year);
}

// The year model of the law year chosen, as the calculation takes it.
// False when nothing was saved: no law year, or the dialog cancelled.
bool saveYear(TSaveDialog &dialog)
{
    const std::optional<int> lawYear = ChosenPeriod().LawYear;
    if (!lawYear) {
        ShowMessage(QStringLiteral("Сведения о годе сохраняются для года закона, а выбраны "
                                   "формулы программы: выберите год в «Налоговый период»."));
        return false;
    }
    TForm9 *yearWindow = YearWindowIfMade();
    if (yearWindow && !yearWindow->OfferToApply(QStringLiteral("Применить их перед сохранением?")))
        return false;
    // A cell that is no amount is named before a file name is asked for.
    const TTaxpayerYear year = CurrentTaxpayerYear(*lawYear);
    dialog.FileName = yearFileName(*lawYear);
    if (!dialog.Execute())
        return false;
    const QString &fileName = dialog.FileName;
    SaveFileInRussian(fileName, [&] { WriteYearFile(fileName, year); });
    ReportSavedInStatusLine(fileName);
    IncomeTable().MarkAsFile(fileName, TTableSource::YearFile);
    yearFileDetails = YearDetails->Details();
    return true;
}

} // namespace

void AddYearFileCommands(TForm6 &mainWindow, QMenu &N7)
{
    // Nothing changes until the whole file has been read and checked.
    auto *commands = new TFileCommands(
        mainWindow, {"YearFileCommands", "OpenDialog2", "SaveDialog4",
                     QStringLiteral("сведения о годе (*.json)|*.json|все файлы|*.*"),
                     QStringLiteral("json"), ReadYearIntoWindows, saveYear});
    AddIncomeCommand(N7, "N14", QStringLiteral("Ввод сведений о годе из файла"), commands,
                     &TFileCommands::OpenClick);
    AddIncomeCommand(N7, "N15", QStringLiteral("Сохранение сведений о годе в файл"), commands,
                     &TFileCommands::SaveClick);
}

void PutYearIntoWindows(const TTaxpayerYear &year, const QString &fileName, TTableSource source)
{
    const TYearInWindows windows = YearInWindows(year);
    PeriodWindow().ChoosePeriod(TTaxPeriod{year.Year});
    TIncomeTable &table = IncomeTable();
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            table.SetCell(month, kind,
                          windows.Cells[std::size_t((month - 1) * TIncomeTable::Kinds + kind - 1)]);
    }
    table.MarkAsFile(fileName, source);
    GroundsWindow().SetStatuses(windows.Veteran, windows.Chernobyl);
    YearDetails->SetDetails(windows.Details);
    yearFileDetails = windows.Details;
    YearWindow().ShowDetails(windows.Details);
    EntryWindow().predv(0);
    ShowModeless(YearWindow());
}

void ReadYearIntoWindows(const QString &fileName)
{
    const TTaxpayerYear year = ReadYearFile(fileName, WindowRules());
    if (FileMayReplaceWork(fileName))
        PutYearIntoWindows(year, fileName, TTableSource::YearFile);
}

bool SaveYearFile(TForm6 &mainWindow)
{
    TFileCommands *commands = TFileCommands::Of(mainWindow, "YearFileCommands");
    return commands && commands->Save();
}

// The year window's details live in no salary file: only a year file keeps
// them, and with them the table.
bool YearDetailsChangedSinceFile()
{
    const TForm9 *yearWindow = YearWindowIfMade();
    return YearDetails->Details() != yearFileDetails ||
           (yearWindow && yearWindow->HasUnappliedChanges());
}
