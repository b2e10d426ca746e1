// SPDX-License-Identifier: MIT

#include "forms/Edition.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "forms/Windows.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace {

// The user chose to see the table as it is at the next showing.
bool keepTableAtNextShowing = false;

// The main window's handler of the one income command.
class TIncomeEntryCommand final : public QObject {
public:
    explicit TIncomeEntryCommand(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("IncomeEntryCommand"));
    }

    // Every showing starts from the sample year, unless that would replace
    // amounts of the user's and the user says no.
    void N7Click()
    {
        TForm1 &entryWindow = EntryWindow();
        keepTableAtNextShowing = !entryWindow.SampleYearMayReplaceTable();
        CentreOnDesktop(entryWindow);
        entryWindow.exec();
    }
};

} // namespace

void Edition::AddIncomeEntryMenu(TForm6 &mainWindow, QMenu &workMenu)
{
    auto *command = new TIncomeEntryCommand(mainWindow);
    QAction *N7 = workMenu.addAction(QStringLiteral("Ввод сумм дох., получ. за нал. период"));
    N7->setObjectName(QStringLiteral("N7"));
    ConnectHandler(N7, &QAction::triggered, command, &TIncomeEntryCommand::N7Click);
}

// FormShow of the entry window: every showing starts again from the sample
// year, unless the user chose to keep the amounts of an earlier showing.
void Edition::EntryWindowShown(TForm1 &entryWindow)
{
    entryWindow.WidenCaptionColumns();
    if (!std::exchange(keepTableAtNextShowing, false))
        entryWindow.Table.FillSampleYear();
}

// Nothing is saved in this program: it closes as it always did.
bool Edition::MainWindowMayClose(TForm6 &)
{
    return true;
}

bool Edition::ReadsStatements()
{
    return false;
}

QString Edition::SettingsName()
{
    return QStringLiteral("monthtax-manual");
}

// Having no salary files, the program has nothing to open.
void Edition::ProgramArgumentsGiven(const QStringList &) {}
