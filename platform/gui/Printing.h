#pragma once

#include <QStringList>

class QWidget;

// Asks for a printer and the number of copies (a dialog owned by `owner`) and
// prints the lines as one job in Arial 10 pt; cancelling prints nothing.
void PrintLinesWithDialog(QWidget *owner, const QStringList &lines);
