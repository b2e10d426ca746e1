// SPDX-License-Identifier: MIT

#include "forms/Edition.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QMenu>

namespace {

// The main window's handler of the one income command.
class TIncomeEntryCommand final : public QObject {
public:
    explicit TIncomeEntryCommand(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("IncomeEntryCommand"));
    }

    void N7Click()
    {
        CentreOnDesktop(*Form1);
        Form1->exec();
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
// year, so amounts typed in an earlier showing are gone.
void Edition::EntryWindowShown(TForm1 &entryWindow)
{
    entryWindow.WidenCaptionColumns();
    entryWindow.Table.FillSampleYear();
}

// Having no salary files, the program has nothing to open.
void Edition::ProgramArgumentsGiven(const QStringList &) {}
