#include "forms/Edition.h"

void Edition::AddIncomeEntryMenu(TForm6 &, QMenu &) {}

void Edition::EntryWindowShown(TForm1 &) {}
