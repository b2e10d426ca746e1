// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit9.h"
#include "forms/Windows.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "income/IncomeTable.h"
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

// The main window's handlers of the year file commands.
class TYearFileCommands final : public QObject {
public:
    explicit TYearFileCommands(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("YearFileCommands"));
        OpenDialog2 = new TOpenDialog(&mainWindow);
        OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
        OpenDialog2->Filter = QStringLiteral("сведения о годе (*.json)|*.json|все файлы|*.*");
        SaveDialog4 = new TSaveDialog(&mainWindow);
        SaveDialog4->setObjectName(QStringLiteral("SaveDialog4"));
        SaveDialog4->Filter = OpenDialog2->Filter;
        SaveDialog4->DefaultExt = QStringLiteral("json");
    }

    // Nothing changes until the whole file has been read and checked.
    void N14Click()
    {
        if (!OpenDialog2->Execute())
            return;
        ReadYearIntoWindows(OpenDialog2->FileName);
    }

    void N15Click() { SaveYear(); }

    // The year model of the law year chosen, as the calculation takes it.
    // False when nothing was saved: no law year, or the dialog cancelled.
    bool SaveYear()
    {
        const std::optional<int> lawYear = ChosenPeriod().LawYear;
        if (!lawYear) {
            ShowMessage(QStringLiteral("Сведения о годе сохраняются для года закона, а выбраны "
                                       "формулы программы: выберите год в «Налоговый период»."));
            return false;
        }
        TForm9 *yearWindow = YearWindowIfMade();
        if (yearWindow &&
            !yearWindow->OfferToApply(QStringLiteral("Применить их перед сохранением?")))
            return false;
        // A cell that is no amount is named before a file name is asked for.
        const TTaxpayerYear year = CurrentTaxpayerYear(*lawYear);
        SaveDialog4->FileName = yearFileName(*lawYear);
        if (!SaveDialog4->Execute())
            return false;
        WriteYearFile(SaveDialog4->FileName, year);
        IncomeTable().MarkAsFile(SaveDialog4->FileName);
        yearFileDetails = YearDetails->Details();
        return true;
    }

private:
    TOpenDialog *OpenDialog2 = nullptr;
    TSaveDialog *SaveDialog4 = nullptr;
};

} // namespace

void AddYearFileCommands(TForm6 &mainWindow, QMenu &N7)
{
    auto *commands = new TYearFileCommands(mainWindow);

    QAction *N14 = N7.addAction(QStringLiteral("Ввод сведений о годе из файла"));
    N14->setObjectName(QStringLiteral("N14"));
    ConnectHandler(N14, &QAction::triggered, commands, &TYearFileCommands::N14Click);

    QAction *N15 = N7.addAction(QStringLiteral("Сохранение сведений о годе в файл"));
    N15->setObjectName(QStringLiteral("N15"));
    ConnectHandler(N15, &QAction::triggered, commands, &TYearFileCommands::N15Click);
}

void PutYearIntoWindows(const TTaxpayerYear &year, const QString &fileName)
{
    const TYearInWindows windows = YearInWindows(year);
    PeriodWindow().ChoosePeriod(TTaxPeriod{year.Year});
    TIncomeTable &table = IncomeTable();
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            table.SetCell(month, kind,
                          windows.Cells[std::size_t((month - 1) * TIncomeTable::Kinds + kind - 1)]);
    }
    table.MarkAsFile(fileName);
    GroundsWindow().SetStatuses(windows.Veteran, windows.Chernobyl);
    YearDetails->SetDetails(windows.Details);
    yearFileDetails = windows.Details;
    YearWindow().ShowDetails(windows.Details);
    EntryWindow().predv(0);
    ShowModeless(YearWindow());
}

void ReadYearIntoWindows(const QString &fileName)
{
    PutYearIntoWindows(ReadYearFile(fileName, WindowRules()), fileName);
}

bool SaveYearFile(TForm6 &mainWindow)
{
    auto *commands = static_cast<TYearFileCommands *>(mainWindow.findChild<QObject *>(
        QStringLiteral("YearFileCommands"), Qt::FindDirectChildrenOnly));
    return commands && commands->SaveYear();
}

// The year window's details live in no salary file: only a year file keeps
// them, and with them the table.
bool YearDetailsChangedSinceFile()
{
    const TForm9 *yearWindow = YearWindowIfMade();
    return YearDetails->Details() != yearFileDetails ||
           (yearWindow && yearWindow->HasUnappliedChanges());
}
