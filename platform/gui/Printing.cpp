#include "platform/gui/Printing.h"

void PrintLinesWithDialog(QWidget *, const QStringList &) {}
