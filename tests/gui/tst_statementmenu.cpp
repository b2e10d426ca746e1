// SPDX-License-Identifier: MIT

// Справки о доходах into the windows, from the menu and the command line:
// one fills the table, the year window and the tax period and is set
// against the computation in the payslip window; a file of several people
// asks whose year; two справки of one person's year open the year across
// employers; a file refused, a choice or a dialog cancelled change nothing.

#include "forms/Edition.h"
#include "forms/Unit1.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "income/IncomeStatement.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/LawRules.h"
#include "tests/gui/GuiTestSupport.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Checks = QStringLiteral(MONTHTAX_TEST_DATA "/statement/check/");
const QString ChildYear = Checks + u"child-two-employers-2024-a.xml"_s;
const QString SecondEmployer = Checks + u"child-two-employers-2024-b.xml"_s;
const QString SixPeople = Checks + u"causes-2025.xml"_s;

// How a test opens справки: through N16 and its dialog, or as a file
// manager starts the program with them.
enum class TOpening { Menu, CommandLine };

void open(TOpening opening, const QStringList &files)
{
    if (opening == TOpening::Menu) {
        TOpenDialog::SetNextResults(files);
        triggerAction(menuItem("N16"));
    } else {
        Edition::ProgramArgumentsGiven(files);
    }
}

// The check of the справка at `index` of a file, as the windows should show it.
TStatementCheck checkOf(const QString &file, qsizetype index)
{
    const TIncomeStatement statement = ReadIncomeStatements(file).at(index);
    return CheckStatement(statement, ResolveLawYear(BuiltInRules(), statement.TaxYear),
                          BuiltInRules());
}

QStringList tableCells()
{
    QStringList cells;
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            cells << Form1->Table.Cell(month, kind);
    }
    return cells;
}

QStringList cellsOf(const TTaxpayerYear &year)
{
    const TYearInWindows windows = YearInWindows(year);
    return QStringList(windows.Cells.begin(), windows.Cells.end());
}

// The windows as a справка left them, against its own check.
void verifyWindowsHold(const TStatementCheck &check, const QString &file)
{
    QCOMPARE(tableCells(), cellsOf(check.Mapped.Year));
    QCOMPARE(Form7->Period().LawYear, std::optional(check.Mapped.Year.Year));
    QCOMPARE(YearDetails->Details(), YearInWindows(check.Mapped.Year).Details);
    QCOMPARE(Form1->Table.FileName(), file);
    QVERIFY(Form1->isVisible());
    QVERIFY(Form9 && Form9->isVisible());
    QVERIFY(Form8->isVisible());
    QCOMPARE(Form8->PageControl1->currentWidget(), Form8->TabSheet3);
    // The windows compute the year the справка was checked against.
    const TYearCalculation year = CalculateCurrentYear();
    QCOMPARE(std::get<TLawYearResults>(year.Results).YearTax, check.Results.YearTax);
}

} // namespace

Q_DECLARE_METATYPE(TOpening)

class TestStatementMenu final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theDialogTakesSeveralFiles();
    void oneStatementFillsTheWindows_data();
    void oneStatementFillsTheWindows();
    void aPersonChosenFromAFileOfSeveral();
    void twoStatementsOfAYearAcrossEmployers_data();
    void twoStatementsOfAYearAcrossEmployers();
    void refusedOrCancelledChangesNothing();

private:
    QStringList m_errors;
    QStringList m_choiceItems;
    std::optional<qsizetype> m_choice;
};

void TestStatementMenu::init()
{
    createFormsCollectingErrors(m_errors);
    m_choiceItems.clear();
    m_choice.reset();
    SetChoiceObserver([this](const QString &, const QStringList &items) {
        m_choiceItems = items;
        return m_choice;
    });
    Form1->Table.FillSampleYear();
}

void TestStatementMenu::cleanup()
{
    SetChoiceObserver(nullptr);
    destroyFormsAndErrorCollection();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void TestStatementMenu::theDialogTakesSeveralFiles()
{
    const auto *dialog = Form6->findChild<TOpenDialog *>(u"OpenDialog3"_s);
    QVERIFY(dialog);
    QVERIFY(dialog->AllowMultiSelect);
    QVERIFY(dialog->Filter.startsWith(u"справки о доходах (*.xml;*.zip)|*.xml;*.zip|"_s));
}

void TestStatementMenu::oneStatementFillsTheWindows_data()
{
    QTest::addColumn<TOpening>("opening");
    QTest::newRow("menu") << TOpening::Menu;
    QTest::newRow("command line") << TOpening::CommandLine;
}

// A child's deduction (code 126) for eight months of 40 000 a month in 2024.
void TestStatementMenu::oneStatementFillsTheWindows()
{
    QFETCH(TOpening, opening);
    open(opening, {ChildYear});
    QVERIFY(m_choiceItems.isEmpty());
    const TStatementCheck check = checkOf(ChildYear, 0);
    QVERIFY(check.Agrees);
    verifyWindowsHold(check, ChildYear);
    QCOMPARE(Form1->Table.Cell(12, 1), u"40000"_s);
    QCOMPARE(YearDetails->Details().Children.size(), std::size_t(1));
    QCOMPARE(check.Results.YearTax, 6094400);
}

// Of six people the second is chosen; a cancelled choice changes nothing.
void TestStatementMenu::aPersonChosenFromAFileOfSeveral()
{
    open(TOpening::Menu, {SixPeople});
    QCOMPARE(m_choiceItems.size(), 6);
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(!Form8->isVisible());

    m_choice = 1;
    open(TOpening::Menu, {SixPeople});
    QVERIFY2(m_choiceItems[1].startsWith(u"Гусев Ефим"_s), qPrintable(m_choiceItems[1]));
    QVERIFY2(m_choiceItems[1].contains(u"2025 год"_s), qPrintable(m_choiceItems[1]));
    verifyWindowsHold(checkOf(SixPeople, 1), SixPeople);
}

void TestStatementMenu::twoStatementsOfAYearAcrossEmployers_data()
{
    oneStatementFillsTheWindows_data();
}

// The windows hold one employer's year: they stay as they are.
void TestStatementMenu::twoStatementsOfAYearAcrossEmployers()
{
    QFETCH(TOpening, opening);
    open(opening, {ChildYear, SecondEmployer});
    QVERIFY(m_choiceItems.isEmpty());
    QVERIFY(Form8->isVisible());
    QCOMPARE(Form8->PageControl1->currentWidget(), Form8->TabSheet2);
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(!Form7->Period().LawYear);
    QVERIFY(!Form9);
}

void TestStatementMenu::refusedOrCancelledChangesNothing()
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(u"broken.xml"_s);
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Файл><Документ");
    file.close();

    open(TOpening::Menu, {ChildYear, broken});
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(broken), qPrintable(m_errors[0]));
    m_errors.clear();

    TOpenDialog::SetNextResults({});
    triggerAction(menuItem("N16"));

    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(!Form7->Period().LawYear);
    QVERIFY(!Form8->isVisible());
    QVERIFY(!Form9);
}

QTEST_MAIN(TestStatementMenu)

#include "tst_statementmenu.moc"
