// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class TForm6;
struct TTaxpayerYear;

// The file commands of monthtax, one file a kind of file: salary files
// (SalaryFileCommands.cpp), year files (YearFileCommands.cpp) and справки о
// доходах (StatementCommands.cpp). Each adds its items to the income entry
// submenu N7 and keeps its dialogs in the main window.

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
void PutYearIntoWindows(const TTaxpayerYear &year, const QString &fileName);
// The file is read and checked whole before anything changes.
void ReadYearIntoWindows(const QString &fileName);
// Saves the year model of the law year chosen; false when nothing was saved.
bool SaveYearFile(TForm6 &mainWindow);
// The year window's details applied or typed since the last year file was
// read or saved.
bool YearDetailsChangedSinceFile();

// Справки о доходах: "Ввод данных из справки о доходах".
void AddStatementCommands(TForm6 &mainWindow, QMenu &N7);
// The files are read and checked whole before anything changes.
void ReadStatementsIntoWindows(const QStringList &fileNames);
