// SPDX-License-Identifier: MIT

#pragma once

class TForm2;
class TForm3;
class TForm5;
class TForm8;

// How CreateForms makes the windows beside the main one: all at once, or
// those that hold what the others read (the entry, deduction basis and tax
// period windows) at once and the others when first needed, as the program
// does.
enum class TFormsMade { AllAtOnce, WhenNeeded };

// Creates the windows hidden, once each, and sets Form1 ... Form8 (those
// made). The application object must exist.
void CreateForms(TFormsMade made = TFormsMade::AllAtOnce);

// What the previous run remembered (the tax period), taken up once the
// windows exist; the program does it at start-up, tests where they need it.
void RestoreRememberedChoices();

// The windows made when they are first needed, so that start-up does not wait
// for them (the program makes them here; CreateForms makes them all at once).
// From then on each follows what it listens to: the tax period, and for the
// calculation and the payslip check the year's inputs.
TForm2 &HelpWindow();
TForm3 &NonTaxableWindow();
TForm5 &CalculationWindow();
TForm8 &PayslipWindow();

// Destroys them again and resets the references (tests start each case fresh).
void DestroyForms();

// The whole program: application object, windows, message loop.
int RunProgram(int argc, char **argv);
