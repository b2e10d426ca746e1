// SPDX-License-Identifier: MIT

#include "forms/Edition.h"

#include "editions/full/FileCommands.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "forms/Windows.h"
#include "income/IncomeStatement.h"
#include "income/IncomeTable.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tax/law/YearFile.h"
#include "tax/refund/DeclarationFile.h"

#include <QAction>
#include <QByteArray>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

enum class TFileKind { Salary, Year, Statement, Declaration };

// What a file is by its first bytes, as the command line tells them. A file
// that cannot be read is left to the salary file reader, whose messages name
// what is wrong.
TFileKind fileKindOf(const QString &fileName)
{
    QByteArray head;
    try {
        ReadRegularFile(fileName, [&head](const char *data, std::size_t size) {
            head.append(data, qsizetype(std::min<std::size_t>(size, 4096)));
            return head.size() < 4096;
        });
    } catch (const EAppError &) {
        return TFileKind::Salary;
    }
    if (LooksLikeIncomeStatement(head))
        return TFileKind::Statement;
    if (LooksLikeDeclarationFile(head))
        return TFileKind::Declaration;
    return LooksLikeYearFile(head) ? TFileKind::Year : TFileKind::Salary;
}

// The main window's handler of manual entry.
class TManualEntryCommand final : public QObject {
public:
    explicit TManualEntryCommand(TForm6 &mainWindow) : QObject(&mainWindow)
    {
        setObjectName(QStringLiteral("ManualEntryCommand"));
    }

    // The sample year replaces the user's own amounts only if the user says so.
    void N5Click()
    {
        TForm1 &entryWindow = EntryWindow();
        if (entryWindow.SampleYearMayReplaceTable()) {
            entryWindow.predv(1);
            return;
        }
        entryWindow.WidenCaptionColumns();
        entryWindow.predv(0);
    }
};

} // namespace

// Item N7 and below it manual entry, then the commands of each kind of file.
void Edition::AddIncomeEntryMenu(TForm6 &mainWindow, QMenu &workMenu)
{
    QMenu *N7 = workMenu.addMenu(QStringLiteral("Ввод сумм дох., получ. за нал. период"));
    N7->setObjectName(QStringLiteral("N7"));
    N7->menuAction()->setObjectName(QStringLiteral("N7"));

    AddIncomeCommand(*N7, "N5", QStringLiteral("Ввод сумм доходов вручную"),
                     new TManualEntryCommand(mainWindow), &TManualEntryCommand::N5Click);

    AddSalaryFileCommands(mainWindow, *N7);
    AddYearFileCommands(mainWindow, *N7);
    AddStatementCommands(mainWindow, *N7);
    AddDeclarationFileCommands(mainWindow, *N7);
}

TFileCommands::TFileCommands(TForm6 &mainWindow, TKind kind)
    : QObject(&mainWindow), m_kind(std::move(kind))
{
    setObjectName(QLatin1StringView(m_kind.Name));
    m_openDialog = new TOpenDialog(&mainWindow);
    m_openDialog->setObjectName(QLatin1StringView(m_kind.OpenName));
    m_openDialog->Filter = m_kind.Filter;
    m_saveDialog = new TSaveDialog(&mainWindow);
    m_saveDialog->setObjectName(QLatin1StringView(m_kind.SaveName));
    m_saveDialog->Filter = m_kind.Filter;
    m_saveDialog->DefaultExt = m_kind.Extension;
}

void TFileCommands::OpenClick()
{
    if (m_openDialog->Execute())
        m_kind.Read(m_openDialog->FileName);
}

TFileCommands *TFileCommands::Of(TForm6 &mainWindow, const char *name)
{
    return static_cast<TFileCommands *>(
        mainWindow.findChild<QObject *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly));
}

void Edition::EntryWindowShown(TForm1 &) {}

bool Edition::MainWindowMayClose(TForm6 &mainWindow)
{
    if (!OtherWindowsMade())
        return true;
    // Each kind of work not in a file, asked about in turn: "Сохранить" saves
    // it, and closing stops when that save does not happen.
    const auto mayClose = [](bool changed, const QString &question, const auto &save) {
        if (!changed)
            return true;
        switch (AskSaveDiscardCancel(question)) {
        case TQuestionAnswer::Save:
            return save();
        case TQuestionAnswer::Discard:
            return true;
        default:
            return false;
        }
    };
    return mayClose(YearDetailsChangedSinceFile(),
                    QStringLiteral("Сведения о годе изменены и не сохранены в файл сведений о "
                                   "годе.\nСохранить их перед выходом?"),
                    [&] { return SaveYearFile(mainWindow); }) &&
           mayClose(DeclarationChangedSinceFile(),
                    QStringLiteral("Декларация изменена и не сохранена в файл.\n"
                                   "Сохранить ее перед выходом?"),
                    [&] { return SaveDeclarationFile(mainWindow); }) &&
           mayClose(IncomeTable().HasUnsavedAmounts(),
                    QStringLiteral("Суммы доходов изменены и не сохранены в файл.\n"
                                   "Сохранить их перед выходом?"),
                    [&] { return SaveSalaryFile(mainWindow); });
}

bool Edition::ReadsStatements()
{
    return true;
}

QString Edition::SettingsName()
{
    return QStringLiteral("monthtax");
}

// A file manager opens a salary file, a year file, a declaration or справки о
// доходах with their paths as the arguments: справки all together, as if chosen together
// in the dialog; of other files the first one, the rest ignored. The full
// name is what the dialog would have given, and what a message names.
void Edition::ProgramArgumentsGiven(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    QStringList fileNames;
    for (const QString &argument : arguments)
        fileNames << QFileInfo(argument).absoluteFilePath();
    Guarded([&] {
        switch (fileKindOf(fileNames.first())) {
        case TFileKind::Statement: {
            QStringList statements{fileNames.first()};
            for (const QString &fileName : fileNames.sliced(1)) {
                if (fileKindOf(fileName) == TFileKind::Statement)
                    statements << fileName;
            }
            ReadStatementsIntoWindows(statements);
            break;
        }
        case TFileKind::Year:
            ReadYearIntoWindows(fileNames.first());
            break;
        case TFileKind::Declaration:
            ReadDeclarationIntoWindow(fileNames.first());
            break;
        case TFileKind::Salary:
            ReadSalaryIntoWindows(fileNames.first());
            break;
        }
    });
}
