// SPDX-License-Identifier: MIT

#include "forms/Startup.h"

#include "assets/Assets.h"
#include "forms/Edition.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"

namespace {

// The first window is the main one and owns the others: they have no
// taskbar button of their own and go when it goes.
void createMainForm()
{
    UseWindowLook();
    UseRussianQtTexts();
    Form6 = new TForm6;
}

void createOtherForms()
{
    QApplication::setWindowIcon(ProgramIcon());
    // The year window is made on first use; what it applies lives from now.
    YearDetails = new TYearDetailsStore(Form6);
    YearDetails->setObjectName(QStringLiteral("YearDetails"));
    Form1 = new TForm1(Form6);
    Form2 = new TForm2(Form6);
    Form3 = new TForm3(Form6);
    Form4 = new TForm4(Form6);
    Form5 = new TForm5(Form6);
    Form7 = new TForm7(Form6);
    Form8 = new TForm8(Form6);

    // Figures are never shown for inputs other than their own.
    WatchYearInput(Form5, [] { Form5->InputsChanged(); });
    WatchYearInput(Form8, [] { Form8->InputsChanged(); });
}

} // namespace

void CreateForms()
{
    createMainForm();
    createOtherForms();
}

void RestoreRememberedChoices()
{
    Form7->RestorePeriod();
}

void DestroyForms()
{
    delete Form6; // owns the others
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
    Form10 = nullptr;
    YearDetails = nullptr;
}

int RunProgram(int argc, char **argv)
{
    TApplication application(argc, argv);
    // The main window goes on screen before the hidden windows are made, so
    // that the user does not wait for them; they are all there before the
    // first input is handled.
    createMainForm();
    Form6->show();
    TApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    createOtherForms();
    Guarded([] { RestoreRememberedChoices(); });
    Edition::ProgramArgumentsGiven(TApplication::arguments().mid(1));
    const int result = TApplication::exec();
    DestroyForms();
    return result;
}
