// SPDX-License-Identifier: MIT

#include "editions/full/FileCommands.h"

#include "forms/Unit10.h"
#include "forms/Windows.h"
#include "platform/WholeFile.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/WindowFrame.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundRules.h"

namespace {

// The declaration the window holds, checked whole before a file name is
// asked for. False when nothing was saved: no window yet, a fault, or the
// dialog cancelled.
bool saveDeclaration(TSaveDialog &dialog)
{
    TForm10 *window = DeclarationWindowIfMade();
    if (!window) {
        ShowMessage(QStringLiteral("Декларация еще не заполнена: откройте «Налоговые вычеты и "
                                   "декларация»."));
        return false;
    }
    QStringList faults;
    int incomeYear = 0;
    const std::optional<TDeclaration> declaration = window->ReadControls(faults, incomeYear);
    if (!declaration) {
        ShowMessage(
            QStringLiteral("Декларация не сохранена, исправьте:\n%1").arg(faults.join(u'\n')));
        return false;
    }
    dialog.FileName = window->FileName().isEmpty()
                          ? QStringLiteral("Декларация за %1 год.json").arg(incomeYear)
                          : window->FileName();
    if (!dialog.Execute())
        return false;
    const QString &fileName = dialog.FileName;
    SaveFileInRussian(fileName, [&] { WriteDeclarationFile(fileName, *declaration); });
    window->MarkAsFile(fileName);
    return true;
}

} // namespace

void AddDeclarationFileCommands(TForm6 &mainWindow, QMenu &N7)
{
    // Nothing changes until the whole file has been read and checked.
    auto *commands = new TFileCommands(
        mainWindow, {"DeclarationFileCommands", "OpenDialog4", "SaveDialog5",
                     QStringLiteral("декларации (*.json)|*.json|все файлы|*.*"),
                     QStringLiteral("json"), ReadDeclarationIntoWindow, saveDeclaration});
    AddIncomeCommand(N7, "N18", QStringLiteral("Ввод декларации из файла"), commands,
                     &TFileCommands::OpenClick);
    AddIncomeCommand(N7, "N19", QStringLiteral("Сохранение декларации в файл"), commands,
                     &TFileCommands::SaveClick);
}

// The declaration's last year is the year of its sheets.
void ReadDeclarationIntoWindow(const QString &fileName)
{
    const TDeclaration declaration =
        ReadDeclarationFile(fileName, WindowRules(), BuiltInRefundRules());
    TForm10 &window = DeclarationWindow();
    window.ShowDeclaration(
        declaration, declaration.Input.Years.empty() ? 0 : declaration.Input.Years.back().Year,
        QStringLiteral("из файла"));
    window.MarkAsFile(fileName);
    ShowModeless(window);
}

bool SaveDeclarationFile(TForm6 &mainWindow)
{
    TFileCommands *commands = TFileCommands::Of(mainWindow, "DeclarationFileCommands");
    return commands && commands->Save();
}

bool DeclarationChangedSinceFile()
{
    const TForm10 *window = DeclarationWindowIfMade();
    return window && window->HasUnsavedChanges();
}
