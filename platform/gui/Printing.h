// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

class QWidget;

// Asks for a printer, or a PDF file, and the number of copies (a dialog owned
// by `owner`) and prints the lines as one job in Arial 10 pt; cancelling
// prints nothing. The choice stays selected for the next print of the run.
// Throws EPrinter when there is no printer, when the chosen one cannot be
// opened, or when a print is already under way.
void PrintLinesWithDialog(QWidget *owner, const QStringList &lines);
