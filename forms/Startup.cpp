// SPDX-License-Identifier: MIT

#include "forms/Startup.h"

#include "assets/Assets.h"
#include "forms/Edition.h"
#include "forms/StatementInput.h"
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
#include "forms/Windows.h"
#include "forms/YearDetails.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"
#include "tax/law/LawRules.h"

#include <QAction>

namespace {

TStatementsRead *Statements = nullptr;

// Runs `changed` of `window` after each change of the table, the grounds,
// the period or the year's details.
template <class TWindow> void watchYearInput(TWindow *window, void (TWindow::*changed)())
{
    ConnectHandler(&Form1->Table, &QAbstractItemModel::dataChanged, window, changed);
    ConnectHandler(Form4, &TForm4::BasisChanged, window, changed);
    ConnectHandler(Form7, &TForm7::PeriodChanged, window, changed);
    ConnectHandler(YearDetails, &TYearDetailsStore::Changed, window, changed);
}

// Shows `window` the period chosen now and each one chosen later.
template <class TWindow> void followPeriod(TWindow *window)
{
    window->ShowTaxPeriod(Form7->Period());
    QObject::connect(Form7, &TForm7::PeriodChanged, window,
                     [window] { window->ShowTaxPeriod(Form7->Period()); });
}

// The first window is the main one and owns the others: they have no
// taskbar button of their own and go when it goes.
void createMainForm()
{
    UseWindowLook();
    UseRussianQtTexts();
    Form6 = new TForm6;
}

// The windows that hold what the others read (the table, the grounds, the
// period, the year's details); the others are made when first needed.
void createHoldingForms()
{
    QApplication::setWindowIcon(ProgramIcon());
    // The year window is made on first use; what it applies lives from now.
    YearDetails = new TYearDetailsStore(Form6);
    YearDetails->setObjectName(QStringLiteral("YearDetails"));
    Form1 = new TForm1(Form6);
    Form4 = new TForm4(Form6);
    Form7 = new TForm7(Form6);
}

} // namespace

bool OtherWindowsMade()
{
    return Form1 != nullptr;
}

TForm1 &EntryWindow()
{
    return *Form1;
}

// Who listens to what: each window learns, when it is made, of the changes
// it follows.
TForm2 &HelpWindow()
{
    if (Form2)
        return *Form2;
    Form2 = new TForm2(Form6);
    followPeriod(Form2);
    return *Form2;
}

TForm3 &NonTaxableWindow()
{
    if (!Form3)
        Form3 = new TForm3(Form6);
    return *Form3;
}

TForm4 &GroundsWindow()
{
    return *Form4;
}

TForm5 &CalculationWindow()
{
    if (Form5)
        return *Form5;
    Form5 = new TForm5(Form6);
    // The period's caption, formulas and rules, before anything that
    // compares inputs hears of the change.
    followPeriod(Form5);
    // "Сброс данных" of the entry window empties the figures too.
    QObject::connect(Form1, &TForm1::ResetClicked, Form5, &TForm5::Button2Click);
    QObject::connect(Form5, &TForm5::NonTaxableFigured, Form5, [](int month, const QString &value) {
        NonTaxableWindow().ShowNonTaxable(month, value);
    });
    QObject::connect(Form5, &TForm5::PeriodTaxShown, Form6->N2, &QAction::setEnabled);
    QObject::connect(Form6, &TForm6::WorkMenuOpening, Form5, &TForm5::TabSheet1MouseMove);
    // Figures are never shown for inputs other than their own.
    watchYearInput(Form5, &TForm5::InputsChanged);
    return *Form5;
}

TForm6 &MainWindow()
{
    return *Form6;
}

TForm7 &PeriodWindow()
{
    return *Form7;
}

TForm8 &PayslipWindow()
{
    if (Form8)
        return *Form8;
    Form8 = new TForm8(Form6);
    watchYearInput(Form8, &TForm8::InputsChanged);
    return *Form8;
}

// Made at its first use; from then on it follows the grounds, the period and
// the details applied.
TForm9 &YearWindow()
{
    if (Form9)
        return *Form9;
    Form9 = new TForm9(Form6);
    ConnectHandler(Form4, &TForm4::BasisChanged, Form9, &TForm9::GroundsChanged);
    ConnectHandler(Form7, &TForm7::PeriodChanged, Form9, &TForm9::PeriodChanged);
    ConnectHandler(YearDetails, &TYearDetailsStore::Changed, Form9, &TForm9::DetailsApplied);
    return *Form9;
}

TForm9 *YearWindowIfMade()
{
    return Form9;
}

// Made at its first use; it follows the справки read, whose incomes it offers.
TForm10 &DeclarationWindow()
{
    if (Form10)
        return *Form10;
    Form10 = new TForm10(Form6);
    ConnectHandler(&StatementsRead(), &TStatementsRead::Changed, Form10,
                   &TForm10::StatementsReadChanged);
    return *Form10;
}

TStatementsRead &StatementsRead()
{
    if (!Statements) {
        Statements = new TStatementsRead(Form6);
        Statements->setObjectName(QStringLiteral("StatementsRead"));
    }
    return *Statements;
}

TForm10 *DeclarationWindowIfMade()
{
    return Form10;
}

TIncomeTable &IncomeTable()
{
    return Form1->Table;
}

TDeductionBasis DeductionGrounds()
{
    return Form4->Basis();
}

const TTaxPeriod &ChosenPeriod()
{
    return Form7->Period();
}

const TLawRules &WindowRules()
{
    return BuiltInRules();
}

void CreateForms(TFormsMade made)
{
    createMainForm();
    createHoldingForms();
    if (made == TFormsMade::WhenNeeded)
        return;
    HelpWindow();
    NonTaxableWindow();
    CalculationWindow();
    PayslipWindow();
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
    Statements = nullptr;
    YearDetails = nullptr;
}

int RunProgram(int argc, char **argv)
{
    TApplication application(argc, argv);
    // The main window goes on screen before the hidden windows are made, so
    // that the user does not wait for them; those that hold what the others
    // read are there before the first input is handled, the others are made
    // when first needed.
    createMainForm();
    Form6->show();
    TApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    createHoldingForms();
    Guarded([] { RestoreRememberedChoices(); });
    Edition::ProgramArgumentsGiven(TApplication::arguments().mid(1));
    const int result = TApplication::exec();
    DestroyForms();
    return result;
}
