// SPDX-License-Identifier: MIT

// Справки о доходах into the windows, from the menu and the command line:
// one fills the table, the year window and the tax period and is set
// against the computation in the payslip window; a file of several people
// asks whose year; two справки of one person's year open the year across
// employers; amounts typed are replaced only when the user says so; files
// refused are named and the others opened; a choice or a dialog cancelled
// change nothing.

#include "forms/Edition.h"
#include "forms/StatementPages.h"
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
#include "tax/common/Sentences.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/LawRules.h"
#include "tests/gui/GuiTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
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
    QCOMPARE(Form1->Label1->text(),
             u"Суммы из справки о доходах «%1»"_s.arg(QFileInfo(file).fileName()));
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
    void oneStatementAsksBeforeReplacingTypedAmounts_data();
    void oneStatementAsksBeforeReplacingTypedAmounts();
    void aPersonChosenFromAFileOfSeveral();
    void twoStatementsOfAYearAcrossEmployers_data();
    void twoStatementsOfAYearAcrossEmployers();
    void statementPageFollowsTheCorrectedYear();
    void onePersonsStatementsTogether();
    void refusedFilesNamedTheOthersOpened();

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

void TestStatementMenu::oneStatementAsksBeforeReplacingTypedAmounts_data()
{
    QTest::addColumn<TOpening>("opening");
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::newRow("menu, Нет keeps them") << TOpening::Menu << TQuestionAnswer::No;
    QTest::newRow("menu, Да replaces them") << TOpening::Menu << TQuestionAnswer::Yes;
    QTest::newRow("command line, Нет") << TOpening::CommandLine << TQuestionAnswer::No;
    QTest::newRow("command line, Да") << TOpening::CommandLine << TQuestionAnswer::Yes;
}

// Amounts typed since the table was read or saved are replaced by a справка
// only when the user says so; "Нет" leaves every window as it was.
void TestStatementMenu::oneStatementAsksBeforeReplacingTypedAmounts()
{
    QFETCH(TOpening, opening);
    QFETCH(TQuestionAnswer, answer);
    QStringList questions;
    SetQuestionObserver([&](const QString &text) {
        questions << text;
        return answer;
    });
    Form1->Table.SetCell(5, 2, u"7000"_s);
    open(opening, {ChildYear});
    SetQuestionObserver(nullptr);
    QCOMPARE(questions,
             QStringList{u"В таблице доходов есть ваши суммы, не сохраненные в файл.\n"
                         u"Заменить их данными файла «child-two-employers-2024-a.xml»?"_s});
    if (answer == TQuestionAnswer::Yes) {
        verifyWindowsHold(checkOf(ChildYear, 0), ChildYear);
        return;
    }
    QCOMPARE(Form1->Table.Cell(5, 2), u"7000"_s);
    QVERIFY(!Form7->Period().LawYear);
    QVERIFY(!Form8->isVisible());
    QVERIFY(!Form9);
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

// An assumption corrected in the year window after the справка was read
// (the child's months) checks the справка again against the corrected year;
// while the windows hold no year of its law the page says its figures are of
// the year before.
void TestStatementMenu::statementPageFollowsTheCorrectedYear()
{
    open(TOpening::Menu, {ChildYear});
    TStatementCheckPage *page = Form8->TabSheet3;
    const QString computedBefore = page->StringGrid3->item(2, 2)->text(); // deductions
    QVERIFY(!page->Memo3->toPlainText().contains(u"исправленным в окнах"_s));

    TYearDetails details = YearDetails->Details();
    QCOMPARE(details.Children.size(), std::size_t(1));
    details.OwnChildren = true;
    details.Children[0].ToMonth = 4; // the right ends in April
    YearDetails->SetDetails(details);

    TYearCalculation expected = CalculateCurrentYear();
    QVERIFY2(page->StringGrid3->item(2, 2)->text() != computedBefore, qPrintable(computedBefore));
    QVERIFY(page->Memo3->toPlainText().contains(
        u"Допущение: Расчет сделан по сведениям, исправленным в окнах программы после чтения "
        u"справки."_s));
    const TKopecks tax = std::get<TLawYearResults>(expected.Results).YearTax;
    QCOMPARE(page->StringGrid3->item(4, 2)->text(),
             u"%1,%2"_s.arg(RoublesText(tax / 100)).arg(tax % 100, 2, 10, QChar(u'0')));
    QVERIFY(!page->Label20->text().contains(u"сделан до изменения"_s));

    ChoosePeriod(u"Формулы программы (классический расчет)"_s);
    QVERIFY2(page->Label20->text().contains(u"Расчет на странице сделан до изменения сведений в "
                                            u"окнах"_s),
             qPrintable(page->Label20->text()));
    ChoosePeriod(u"2024 год"_s);
    QVERIFY(!page->Label20->text().contains(u"сделан до изменения"_s));
}

// One person's справки stand together: after one справка of one person,
// two of another's empty the page of the first, and the year across
// employers gives each employer's справка its own verdict.
void TestStatementMenu::onePersonsStatementsTogether()
{
    m_choice = 1;
    open(TOpening::Menu, {SixPeople});
    QVERIFY(Form8->TabSheet3->StatementYear());

    open(TOpening::Menu, {ChildYear, SecondEmployer});
    QVERIFY(!Form8->TabSheet3->StatementYear());
    QCOMPARE(Form8->TabSheet3->StringGrid3->rowCount(), 0);
    QVERIFY(Form8->TabSheet3->Label20->text().startsWith(u"Справки человека, чей год открыт"_s));
    const QStringList lines = Form8->TabSheet2->Memo2->toPlainText().split(u'\n');
    QCOMPARE(lines.value(0), u"Справка каждого работодателя по отдельности:"_s);
    for (const auto &[file, line] : {std::pair{ChildYear, 1}, std::pair{SecondEmployer, 2}}) {
        const TIncomeStatement statement = ReadIncomeStatements(file).at(0);
        QCOMPARE(lines.value(line), u"%1: %2"_s.arg(StatementEmployerText(statement.Employer),
                                                    checkOf(file, 0).Explanation));
    }
}

// Of several files chosen together, every file refused is named, in one
// message, and the others are opened; with every file refused, or the dialog
// cancelled, nothing changes.
void TestStatementMenu::refusedFilesNamedTheOthersOpened()
{
    QTemporaryDir folder;
    QStringList broken;
    for (const QString &name : {u"broken.xml"_s, u"empty.xml"_s}) {
        broken << folder.filePath(name);
        QFile file(broken.back());
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (name == u"broken.xml"_s)
            file.write("<?xml version=\"1.0\"?>\n<Файл><Документ");
        file.close();
    }

    open(TOpening::Menu, {broken[0], broken[1]});
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith(u"Не прочитан ни один из выбранных файлов (2):\n"_s),
             qPrintable(m_errors[0]));
    for (const QString &file : broken)
        QVERIFY2(m_errors[0].contains(file), qPrintable(m_errors[0]));
    m_errors.clear();
    QVERIFY(isSampleYear(Form1->Table));
    QVERIFY(!Form7->Period().LawYear);
    QVERIFY(!Form8->isVisible());
    QVERIFY(!Form9);

    TOpenDialog::SetNextResults({});
    triggerAction(menuItem("N16"));
    QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(m_errors, QStringList());

    open(TOpening::Menu, {broken[0], ChildYear, broken[1]});
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith(u"Не прочитаны файлы, остальные открыты (2):\n"_s),
             qPrintable(m_errors[0]));
    for (const QString &file : broken)
        QVERIFY2(m_errors[0].contains(file), qPrintable(m_errors[0]));
    QVERIFY(!m_errors[0].contains(ChildYear));
    m_errors.clear();
    verifyWindowsHold(checkOf(ChildYear, 0), ChildYear);
}

QTEST_MAIN(TestStatementMenu)

#include "tst_statementmenu.moc"
