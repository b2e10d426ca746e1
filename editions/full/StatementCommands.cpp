// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/ReplaceQuestion.h"
#include "forms/StatementInput.h"
#include "forms/Unit6.h"
#include "forms/Unit8.h"
#include "forms/Windows.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QMenu>

namespace {

// The main window's handler of the справка command.
class TStatementCommands final : public QObject {
public:
    explicit TStatementCommands(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("StatementCommands"));
        // The tax service's XML, or the ZIP the taxpayer's personal account
        // gives; several of one person's справки at once make the year across
        // employers.
        OpenDialog3 = new TOpenDialog(&mainWindow);
        OpenDialog3->setObjectName(QStringLiteral("OpenDialog3"));
        OpenDialog3->Filter =
            QStringLiteral("справки о доходах (*.xml;*.zip)|*.xml;*.zip|все файлы|*.*");
        OpenDialog3->AllowMultiSelect = true;
    }

    // Nothing changes until every file chosen has been read and checked.
    void N16Click()
    {
        if (!OpenDialog3->Execute())
            return;
        ReadStatementsIntoWindows(OpenDialog3->Files);
    }

private:
    TOpenDialog *OpenDialog3 = nullptr;
};

} // namespace

void AddStatementCommands(TForm6 &mainWindow, QMenu &N7)
{
    AddIncomeCommand(N7, "N16", QStringLiteral("Ввод данных из справки о доходах"),
                     new TStatementCommands(mainWindow), &TStatementCommands::N16Click);
}

// One справка fills the windows as a year file does, and the payslip window
// sets the справка's own figures against the computation, with what was
// assumed; several справки of one person's year show that year across the
// employers and leave the windows, which hold one employer's year, as they
// are.
void ReadStatementsIntoWindows(const QStringList &fileNames)
{
    const std::optional<TStatementsForWindows> read = ReadStatementsForWindows(fileNames);
    if (!read)
        return;
    // The files refused are named whatever becomes of the others.
    const auto nameRefused = [&read] {
        if (!read->Refused.isEmpty())
            throw EStatementError(RefusedFilesText(read->Refused, true));
    };
    if (read->Check) {
        if (!FileMayReplaceWork(read->FileName))
            return nameRefused();
        PutYearIntoWindows(read->Check->Mapped.Year, read->FileName, TTableSource::Statement);
        PayslipWindow().ShowStatementCheck(read->FileName, read->Statement, *read->Check);
    } else {
        PayslipWindow().ShowYearAcross(*read->Across, read->EmployerVerdicts);
    }
    StatementsRead().SetStatements(read->Checked);
    ShowModeless(PayslipWindow());
    nameRefused();
}
