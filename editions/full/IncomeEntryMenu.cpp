#include "forms/Edition.h"

#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "income/SalaryFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QMenu>

namespace {

// The main window's handlers of the two income commands.
class TIncomeEntryCommands final : public QObject {
public:
    TIncomeEntryCommands(TForm6 &mainWindow, TOpenDialog &openDialog)
        : QObject(&mainWindow), OpenDialog1(openDialog)
    {
        setObjectName(QStringLiteral("IncomeEntryCommands"));
    }

    void N5Click() { Form1->predv(1); }

    void N9Click()
    {
        // Emptied before the dialog opens, so a cancelled dialog leaves it empty.
        Form1->Table.Clear();
        if (!OpenDialog1.Execute())
            return;
        ReadSalaryFile(OpenDialog1.FileName, Form1->Table);
        Form1->predv(0);
    }

private:
    TOpenDialog &OpenDialog1;
};

} // namespace

void TForm1::predv(int msg)
{
    // The captions are the table's header data, so they are always in place.
    if (msg == 1) {
        WidenCaptionColumns();
        Table.FillSampleYear();
    }
    if (!isVisible())
        CentreOnDesktop(*this);
    show();
    raise();
    activateWindow();
}

void Edition::AddIncomeEntryMenu(TForm6 &mainWindow, QMenu &workMenu)
{
    auto *openDialog = new TOpenDialog(&mainWindow);
    openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog->Filter = QStringLiteral("файлы зарплаты (*.ndfl)|*.ndfl|все файлы|*.*");
    auto *commands = new TIncomeEntryCommands(mainWindow, *openDialog);

    QMenu *N7 = workMenu.addMenu(QStringLiteral("Ввод сумм дох., получ. за нал. период"));
    N7->setObjectName(QStringLiteral("N7"));
    N7->menuAction()->setObjectName(QStringLiteral("N7"));

    QAction *N5 = N7->addAction(QStringLiteral("Ввод сумм доходов вручную"));
    N5->setObjectName(QStringLiteral("N5"));
    ConnectHandler(N5, &QAction::triggered, commands, &TIncomeEntryCommands::N5Click);

    QAction *N9 = N7->addAction(QStringLiteral("Ввод сумм доходов из файла"));
    N9->setObjectName(QStringLiteral("N9"));
    ConnectHandler(N9, &QAction::triggered, commands, &TIncomeEntryCommands::N9Click);
}

void Edition::EntryWindowShown(TForm1 &) {}
