// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <functional>

class TForm6;
class TOpenDialog;
class TSaveDialog;
struct TTaxpayerYear;

// The file commands of monthtax, one file a kind of file: salary files
// (SalaryFileCommands.cpp), year files (YearFileCommands.cpp), справки о
// доходах (StatementCommands.cpp) and declarations (DeclarationFileCommands.cpp). Each adds its
// items to the income entry submenu N7 and keeps its dialogs in the main window.

// An item `name` of N7 whose handler runs like every other handler.
template <typename Commands>
void AddIncomeCommand(QMenu &N7, const char *name, const QString &text, Commands *commands,
                      void (Commands::*handler)())
{
    QAction *item = N7.addAction(text);
    item->setObjectName(QLatin1StringView(name));
    ConnectHandler(item, &QAction::triggered, commands, handler);
}

// A kind of file that is read and saved: its two dialogs and what it does
// with a name chosen. Found in the main window by its object name.
class TFileCommands final : public QObject {
public:
    struct TKind {
        const char *Name;     // the commands' object name
        const char *OpenName; // the dialogs' object names
        const char *SaveName;
        QString Filter;
        QString Extension;
        std::function<void(const QString &fileName)> Read;
        // False when nothing was saved.
        std::function<bool(TSaveDialog &dialog)> Save;
    };

    TFileCommands(TForm6 &mainWindow, TKind kind);

    // Nothing changes until a file is chosen: a cancelled dialog changes nothing.
    void OpenClick();
    void SaveClick() { Save(); }
    bool Save() { return m_kind.Save(*m_saveDialog); }

    // The commands `name` of the main window, or null.
    static TFileCommands *Of(TForm6 &mainWindow, const char *name);

private:
    TKind m_kind;
    TOpenDialog *m_openDialog = nullptr;
    TSaveDialog *m_saveDialog = nullptr;
};

// Salary files: "Ввод сумм доходов из файла" and "Сохранение сумм доходов в файл".
void AddSalaryFileCommands(TForm6 &mainWindow, QMenu &N7);
// The table is emptied, the file read into it and the entry window shown; a
// failed read leaves only what was read before the failure.
void ReadSalaryIntoWindows(const QString &fileName);
// Saves the table through the save dialog; false when it was cancelled.
bool SaveSalaryFile(TForm6 &mainWindow);

// Year files: "Ввод сведений о годе из файла" and "Сохранение сведений о годе в файл".
void AddYearFileCommands(TForm6 &mainWindow, QMenu &N7);
// The table, the year window, the statuses of the grounds and the tax period
// take a year read whole from `fileName`, which the table is then marked as.
void PutYearIntoWindows(const TTaxpayerYear &year, const QString &fileName, TTableSource source);
// The file is read and checked whole before anything changes.
void ReadYearIntoWindows(const QString &fileName);
// Saves the year model of the law year chosen; false when nothing was saved.
bool SaveYearFile(TForm6 &mainWindow);
// The year window's details applied or typed since the last year file was
// read or saved.
bool YearDetailsChangedSinceFile();

// Declaration files: "Ввод декларации из файла" and "Сохранение декларации в файл".
void AddDeclarationFileCommands(TForm6 &mainWindow, QMenu &N7);
// The declaration window takes a declaration read and checked whole.
void ReadDeclarationIntoWindow(const QString &fileName);
// Saves the declaration window's declaration; false when nothing was saved.
bool SaveDeclarationFile(TForm6 &mainWindow);
// The declaration window holds work not read from or saved to a file.
bool DeclarationChangedSinceFile();

// Справки о доходах: "Ввод данных из справки о доходах".
void AddStatementCommands(TForm6 &mainWindow, QMenu &N7);
// The files are read and checked whole before anything changes.
void ReadStatementsIntoWindows(const QStringList &fileNames);
