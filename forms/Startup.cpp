#include "forms/Startup.h"

#include "assets/Assets.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/gui/Application.h"

void CreateForms()
{
    UseWindowLook();
    QApplication::setWindowIcon(ProgramIcon());

    // The first window is the main one and owns the others: they have no
    // taskbar button of their own and go when it goes.
    Form6 = new TForm6;
    Form1 = new TForm1(Form6);
    Form2 = new TForm2(Form6);
    Form3 = new TForm3(Form6);
    Form4 = new TForm4(Form6);
    Form5 = new TForm5(Form6);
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
}

int RunProgram(int argc, char **argv)
{
    TApplication application(argc, argv);
    CreateForms();
    Form6->show();
    const int result = TApplication::exec();
    DestroyForms();
    return result;
}
