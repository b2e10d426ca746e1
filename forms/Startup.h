// SPDX-License-Identifier: MIT

#pragma once

// Creates the eight windows hidden, once each, in their fixed order, and sets
// Form1 ... Form8. The application object must exist.
void CreateForms();

// What the previous run remembered (the tax period), taken up once the
// windows exist; the program does it at start-up, tests where they need it.
void RestoreRememberedChoices();

// Destroys them again and resets the references (tests start each case fresh).
void DestroyForms();

// The whole program: application object, windows, message loop.
int RunProgram(int argc, char **argv);
