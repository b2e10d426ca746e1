// SPDX-License-Identifier: MIT

#pragma once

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

// Destroys them again and resets the references (tests start each case fresh).
void DestroyForms();

// The whole program: application object, windows, message loop.
int RunProgram(int argc, char **argv);
