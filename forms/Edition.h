// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class TForm1;
class TForm6;

// What monthtax and monthtax-manual do differently. The windows call these;
// each program links exactly one implementation from editions/.
namespace Edition {

// Adds the income entry command(s), item N7 and what hangs below it, to the
// main window's "Работа с системой" menu.
void AddIncomeEntryMenu(TForm6 &mainWindow, QMenu &workMenu);

// Runs each time the income entry window becomes visible.
void EntryWindowShown(TForm1 &entryWindow);

// Whether the main window may close now; monthtax asks first about amounts
// not saved in a salary file. Throws when a save chosen there fails.
bool MainWindowMayClose(TForm6 &mainWindow);

// Whether the program reads справки о доходах (and so can offer their incomes).
bool ReadsStatements();

// The name of the program's own settings file in the user's configuration
// folder: each program remembers its own choices.
QString SettingsName();

// Runs once at start-up, when all windows exist and the main window is shown,
// with the command line after the program's name (Qt's own options taken out).
// Errors go to the error display; the program goes on.
void ProgramArgumentsGiven(const QStringList &arguments);

} // namespace Edition
