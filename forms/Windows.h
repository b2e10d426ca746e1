// SPDX-License-Identifier: MIT

#pragma once

#include "tax/calc/TaxPeriod.h"
#include "tax/common/DeductionBasis.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TIncomeTable;
class TStatementsRead;
struct TLawRules;

// The windows as the program puts them together (forms/Startup.cpp), and
// what they share. A window shows another through these and learns of its
// changes through the signals Startup connects; it never reaches into
// another window's controls. The entry, deduction basis and tax period
// windows exist once CreateForms has run; the others are made at their first
// use (CreateForms(TFormsMade::AllAtOnce) makes all but the year window).
// Whether CreateForms has made the windows beside the main one (the program
// shows the main window first).
bool OtherWindowsMade();
TForm1 &EntryWindow();
TForm2 &HelpWindow();
TForm3 &NonTaxableWindow();
TForm4 &GroundsWindow();
TForm5 &CalculationWindow();
TForm6 &MainWindow();
TForm7 &PeriodWindow();
TForm8 &PayslipWindow();
TForm9 &YearWindow();
// The year window if it has been made, or null.
TForm9 *YearWindowIfMade();
// The declaration window, made at its first use, and it if made, or null.
TForm10 &DeclarationWindow();
TForm10 *DeclarationWindowIfMade();

// The справки last read into the windows; none until the first are read.
TStatementsRead &StatementsRead();

// The one income table of the program, the entry window's grid's model.
TIncomeTable &IncomeTable();
// The deduction grounds as the deduction basis window's controls state them.
TDeductionBasis DeductionGrounds();
// What the calculation follows now, as chosen in the tax period window.
const TTaxPeriod &ChosenPeriod();

// The rules of the years the windows compute by: the program's built-in ones.
const TLawRules &WindowRules();
