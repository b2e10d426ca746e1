// SPDX-License-Identifier: MIT

// The declaration window: made on first use from N17; the incomes, expenses
// and homes typed into its grids computed by the refund engine and worded by
// the describer the command line shares; every fault named in one message
// with nothing computed; a kind of expense the year's law does not have
// refused with the years it has it; the sheets copied figure by figure and
// whole; declaration files opened, saved and asked about on closing, and
// told apart from year files on the command line.

#include "forms/Edition.h"
#include "forms/GridControls.h"
#include "forms/StatementInput.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit6.h"
#include "forms/Windows.h"
#include "forms/YearChartDrawer.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tax/law/LawRules.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundPicture.h"
#include "tax/refund/RefundRules.h"
#include "tax/refund/RefundText.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString FamilyFile = QStringLiteral(MONTHTAX_TEST_DATA "/declaration/family-2024.json");

TDeclaration readDeclaration(const QString &fileName)
{
    return ReadDeclarationFile(fileName, BuiltInRules(), BuiltInRefundRules());
}

// The text a viewer finds, without line breaks, blanks and page numbers: the
// page breaks a long sentence wherever it must.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    static const QRegularExpression pageNumbers(u"^\\d+$"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression blanks(u"\\s+"_s);
    return QString::fromUtf8(process.readAllStandardOutput()).remove(pageNumbers).remove(blanks);
}

TDeclaration windowDeclaration()
{
    QStringList faults;
    int incomeYear = 0;
    const std::optional<TDeclaration> declaration = Form10->ReadControls(faults, incomeYear);
    if (!declaration)
        qWarning("%s", qPrintable(faults.join(u'\n')));
    return declaration.value_or(TDeclaration());
}

// A row typed cell by cell; a choice cell gets its value as a user's choice
// in the list would set it.
void typeRow(QTableWidget *grid, const QStringList &cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void chooseCell(QTableWidget *grid, int row, int column, const QString &text, int value)
{
    QTableWidgetItem *item = grid->item(row, column);
    item->setData(Qt::UserRole, value);
    item->setText(text);
}

void typeExpense(const QString &year, TExpenseKind kind, const QString &amount,
                 TRelation relation = TRelation::Self, const QString &whom = {})
{
    QTableWidget *grid = Form10->StringGrid1;
    typeRow(grid, {year, {}, {}, whom, amount});
    chooseCell(grid, grid->rowCount() - 1, TForm10::ExpenseKind, ExpenseKindText(kind), int(kind));
    chooseCell(grid, grid->rowCount() - 1, TForm10::ExpenseFor, RelationText(relation),
               int(relation));
}

// 2024 with an income of 1 000 000 taxed in full and a treatment, filed on
// 1 March 2025.
TDeclaration treatmentIn2024(TKopecks amount)
{
    TDeclaration declaration;
    TRefundYearInput year;
    year.Year = 2024;
    TRefundIncome income;
    income.Agent = u"ООО «Ромашка»"_s;
    income.AgentInn = u"7701234567"_s;
    income.Income = 1000000'00;
    income.TaxWithheld = 130000'00;
    year.Incomes.push_back(income);
    declaration.Input.Years.push_back(year);
    TRefundExpense treatment;
    treatment.Year = 2024;
    treatment.Amount = amount;
    declaration.Input.Expenses.push_back(treatment);
    declaration.FilingDate = QDate(2025, 3, 1);
    return declaration;
}

void chooseYearAndDate(int year, QDate filed)
{
    Form10->ComboBox1->setCurrentIndex(Form10->ComboBox1->findData(year));
    Form10->DateEdit1->setDate(filed);
}

} // namespace

class TestDeclarationWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void madeOnFirstUse();
    void treatmentAndFlatInOneYear();
    void pensionerCarriesBack();
    void everyFaultInOneMessage();
    void kindsOfTheYearsLaw();
    void incomesTakenFromStatementsAndTheYear();
    void sheetsCopied();
    void fileRoundTrip();
    void refusedFileChangesNothing();
    void exitAsksAboutTheDeclarationNotSaved_data();
    void exitAsksAboutTheDeclarationNotSaved();
    void declarationFromTheCommandLine();
    void chartOnFirstShowOfItsPage();
    void pdfReport();

private:
    void openWindow();

    QStringList m_errors;
    QStringList m_messages;
    QStringList m_questions;
    TQuestionAnswer m_answer = TQuestionAnswer::Cancel;
    std::optional<QTemporaryDir> m_folder;
};

void TestDeclarationWindow::init()
{
    createFormsCollectingErrors(m_errors);
    m_messages.clear();
    m_questions.clear();
    SetMessageObserver([this](const QString &text) { m_messages << text; });
    SetQuestionObserver([this](const QString &text) {
        m_questions << text;
        return m_answer;
    });
    m_folder.emplace();
}

void TestDeclarationWindow::cleanup()
{
    SetMessageObserver(nullptr);
    SetQuestionObserver(nullptr);
    destroyFormsAndErrorCollection();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void TestDeclarationWindow::openWindow()
{
    triggerAction(menuItem("N17"));
    QVERIFY(Form10);
    QVERIFY(QTest::qWaitForWindowExposed(Form10));
}

// Start-up does not make the window; N17 makes it once, modeless, beside the
// main window, with nothing cut or overlapping.
void TestDeclarationWindow::madeOnFirstUse()
{
    QVERIFY(!Form10);
    QCOMPARE(menuItem("N17")->iconText(), u"Налоговые вычеты и декларация"_s);
    openWindow();
    TForm10 *made = Form10;
    QCOMPARE(made->objectName(), u"Form10"_s);
    QCOMPARE(made->parent(), Form6);
    QVERIFY(!made->isModal());
    checkFixedToolWindow(*made, QSize(1000, 520));
    QCOMPARE(made->Button1->text(), u"Рассчитать"_s);
    for (QWidget *page :
         {made->TabSheet1, made->TabSheet2, made->TabSheet3, made->TabSheet4, made->TabSheet5}) {
        made->PageControl1->setCurrentWidget(page);
        const QStringList faults = WindowLayout::faults(made);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    QStringList titles;
    for (int page = 0; page < made->PageControl1->count(); ++page)
        titles << made->PageControl1->tabText(page);
    QCOMPARE(titles, (QStringList{u"Доходы"_s, u"Расходы"_s, u"Жилье"_s, u"Возврат по годам"_s,
                                  u"Листы декларации"_s, u"График"_s}));
    // The chart's page shown with nothing to draw loads no chart module.
    QVERIFY(!made->ChartView1);
    QVERIFY(!YearChartDrawerLoaded());
    made->close();
    openWindow();
    QCOMPARE(Form10, made);
}

// Treatment and a flat in 2024 on an income of 1 000 000: the social amount
// goes first and whole, the flat takes the rest of the base, and what it
// cannot use carries forward; the year's sheets follow the record.
void TestDeclarationWindow::treatmentAndFlatInOneYear()
{
    openWindow();
    chooseYearAndDate(2024, QDate(2025, 3, 1));
    typeRow(Form10->StringGrid3, {u"2024"_s, u"ООО «Ромашка»"_s, u"7701234567"_s, u"1000000"_s,
                                  u"130000"_s, u"введено"_s});
    typeExpense(u"2024"_s, TExpenseKind::Treatment, u"150000"_s);
    typeRow(Form10->StringGrid2,
            {u"Квартира"_s, {}, u"1"_s, u"15.06.2024"_s, u"3000000"_s, {}, {}, {}, {}});
    Form10->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(Form10->PageControl1->currentWidget(), Form10->TabSheet4);

    const QString text = Form10->Memo1->toPlainText();
    for (const QString &expected :
         {u"Декларация: за 2024 год, дата подачи 01.03.2025"_s,
          u"  социальный вычет, лечение: заявлено 150000,00, предоставлено 150000,00; уменьшил "
          "основную базу на 150000,00"_s,
          u"  имущественный вычет, покупка или строительство жилья («Квартира»): заявлено "
          "2000000,00, предоставлено 2000000,00; уменьшил основную базу на 850000,00; "
          "1150000,00 переходит на следующие годы"_s,
          u"  Итого за 2024 год к возврату: 130000."_s, u"Итого к возврату: 130000"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u"\n---\n"_s + text));
    // Social first: its line comes before the property's.
    QVERIFY(text.indexOf(u"социальный вычет"_s) < text.indexOf(u"имущественный вычет"_s));
    QVERIFY(Form10->Record());
    QCOMPARE(Form10->Record()->Refund, 130000'00);

    // What the employer gave on the tax office's notice is used already: the
    // base it left is 900 000, the flat reduces 750 000 of it and carries the
    // same 1 150 000.
    Form10->StringGrid2->setItem(0, TForm10::ObjectGiven, new QTableWidgetItem(u"2024: 100000"_s));
    QCOMPARE(windowDeclaration().Input.Objects.front().GivenByEmployers,
             (std::map<int, TKopecks>{{2024, 100000'00}}));
    Form10->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    const QString given = Form10->Memo1->toPlainText();
    QVERIFY2(given.contains(u"уменьшил основную базу на 750000,00; 1150000,00 переходит на "
                            "следующие годы"_s),
             qPrintable(given));

    // The kind chosen is the object's, shown again as chosen.
    chooseCell(Form10->StringGrid2, 0, TForm10::ObjectKind, u"квартира"_s,
               int(TPropertyKind::Flat));
    const TDeclaration flat = windowDeclaration();
    QCOMPARE(flat.Input.Objects.front().Kind, TPropertyKind::Flat);
    Form10->ShowDeclaration(flat, 2024);
    QCOMPARE(Form10->StringGrid2->item(0, TForm10::ObjectKind)->text(), u"квартира"_s);
    QCOMPARE(windowDeclaration().Input.Objects.front().Kind, TPropertyKind::Flat);
}

// A pensioner who bought a flat in 2025 with no taxed income that year
// carries the deduction back to the three years before.
void TestDeclarationWindow::pensionerCarriesBack()
{
    openWindow();
    chooseYearAndDate(2025, QDate(2026, 2, 2));
    Form10->CheckBox1->setChecked(true);
    for (const QString &year : {u"2022"_s, u"2023"_s, u"2024"_s})
        typeRow(Form10->StringGrid3,
                {year, u"АО «Завод»"_s, {}, u"600000"_s, u"78000"_s, u"введено"_s});
    typeRow(Form10->StringGrid2, {u"Дом"_s, {}, {}, u"2025"_s, u"2000000"_s, {}, {}, {}, {}});
    Form10->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    const QString text = Form10->Memo1->toPlainText();
    QVERIFY2(text.contains(u"(остаток 2025 года, перенесенный пенсионером назад)"_s),
             qPrintable(text));
    QVERIFY2(text.contains(u"Итого к возврату: 234000"_s), qPrintable(text));

    // Without the status nothing goes back: the balance waits for income.
    Form10->CheckBox1->setChecked(false);
    QVERIFY(!Form10->Label3->text().isEmpty());
    Form10->Button1->click();
    QVERIFY2(Form10->Memo1->toPlainText().contains(u"Итого к возврату: 0"_s),
             qPrintable(Form10->Memo1->toPlainText()));
}

// Every fault of every grid in one message, each with its place; nothing is
// computed and what was shown stays.
void TestDeclarationWindow::everyFaultInOneMessage()
{
    openWindow();
    chooseYearAndDate(2024, QDate(2025, 3, 1));
    typeRow(Form10->StringGrid3, {u"1999"_s, {}, u"12345"_s, u"сто"_s, u"-5"_s, u"введено"_s});
    typeExpense(u"2020"_s, TExpenseKind::Fitness, u"10000"_s);
    typeRow(Form10->StringGrid1, {u"2024"_s, {}, {}, {}, {}});
    typeRow(
        Form10->StringGrid2,
        {u"Квартира"_s, {}, u"3/2"_s, u"31.02.2024"_s, u"1000000"_s, u"2024 100"_s, {}, {}, {}});
    Form10->Button1->click();
    QCOMPARE(m_messages.size(), 1);
    const QStringList faults{
        u"Доходы, строка 1: год должен быть от 2009 до 2026, а не «1999»"_s,
        u"Доходы, строка 1: ИНН должен быть из 10 или 12 цифр, а не «12345»"_s,
        u"Доходы, строка 1: доход: «сто» — не сумма в рублях и копейках (например, 150000 или "
        "47781,58)"_s,
        u"Доходы, строка 1: удержанный налог: сумма не может быть отрицательной"_s,
        u"Расходы, строка 1: вычета «физкультурно-оздоровительные услуги» нет в законе 2020 года: "
        "он есть в 2022–2026 гг."_s,
        u"Расходы, строка 2: не выбран вид расходов"_s,
        u"Расходы, строка 2: не указано: сумма"_s,
        u"Жилье, строка 1: доля должна быть вида 1, 1/2 или 1/3, не больше 1, а не «3/2»"_s,
        u"Жилье, строка 1: дата возникновения права должна быть вида 15.06.2023 или годом, а не "
        "«31.02.2024»"_s,
        u"Жилье, строка 1: проценты по годам: «2024 100» — ожидается «ГОД: СУММА» через точку с "
        "запятой, год от 2009 до 2026"_s,
    };
    QCOMPARE(m_messages[0], u"Расчет не выполнен, исправьте:\n"_s + faults.join(u'\n'));
    QVERIFY(!Form10->Record());
    QVERIFY(Form10->Memo1->toPlainText().isEmpty());
}

// The list of kinds of a row is that of its year's law; a year changed under
// a chosen kind is caught by "Рассчитать".
void TestDeclarationWindow::kindsOfTheYearsLaw()
{
    openWindow();
    typeRow(Form10->StringGrid1, {u"2021"_s, {}, {}, {}, u"1000"_s});
    typeRow(Form10->StringGrid1, {u"2024"_s, {}, {}, {}, u"1000"_s});
    auto *delegate = dynamic_cast<TChoiceDelegate *>(
        Form10->StringGrid1->itemDelegateForColumn(TForm10::ExpenseKind));
    QVERIFY(delegate);
    const auto kinds = [&](int row) {
        const QModelIndex index = Form10->StringGrid1->model()->index(row, TForm10::ExpenseKind);
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(Form10->StringGrid1, QStyleOptionViewItem(), index));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
            // Each with what proves it.
            if (combo->itemData(i, Qt::ToolTipRole).toString().isEmpty())
                texts << u"без подсказки"_s;
        }
        return texts;
    };
    const QString fitness = ExpenseKindText(TExpenseKind::Fitness);
    QVERIFY(!kinds(0).contains(fitness));
    QVERIFY(kinds(1).contains(fitness));
    QVERIFY(!kinds(1).contains(u"без подсказки"_s));

    // The row's hint says what proves the kind chosen.
    Form10->StringGrid1->setCurrentCell(1, TForm10::ExpenseAmount);
    chooseCell(Form10->StringGrid1, 1, TForm10::ExpenseKind, fitness, int(TExpenseKind::Fitness));
    QCOMPARE(Form10->Label4->text(),
             u"Подтверждают: %1."_s.arg(ExpenseKindHint(TExpenseKind::Fitness)));
}

// The справки read into the program and the year it computes give their incomes
// with where each came from; taken again, they replace their rows and leave
// what was typed. Two employers' справки of 2025: 1 800 000 with 234 000
// withheld, 1 200 000 with 156 000.
void TestDeclarationWindow::incomesTakenFromStatementsAndTheYear()
{
    openWindow();
    QVERIFY(Form10->Button10->isVisible());
    QVERIFY(!Form10->Button10->isEnabled());
    QVERIFY(Form10->Button10->toolTip().contains(u"не открыты"_s));
    const QString checks = QStringLiteral(MONTHTAX_TEST_DATA "/statement/check/");
    TOpenDialog::SetNextResults(
        {checks + u"two-employers-2025-a.xml"_s, checks + u"two-employers-2025-b.xml"_s});
    triggerAction(menuItem("N16"));
    QVERIFY(Form10->Button10->isEnabled());

    QTableWidget *grid = Form10->StringGrid3;
    typeRow(grid, {u"2025"_s, u"ИП Петров"_s, {}, u"50000"_s, u"6500"_s});
    const auto rows = [grid] {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
            texts << cells.join(u'|');
        }
        return texts;
    };
    const QStringList taken = {u"2025|ИП Петров||50000|6500|"_s,
                               u"2025|ООО «Северный ветер»|7701123589|1800000|234000|справка № 3"_s,
                               u"2025|АО «Тихая гавань»|5003123458|1200000|156000|справка № 8"_s};
    Form10->Button10->click();
    QCOMPARE(rows(), taken);
    Form10->Button10->click();
    QCOMPARE(rows(), taken);
    const TDeclaration declaration = windowDeclaration();
    QCOMPARE(declaration.Input.Inn, u"770123456703"_s);
    QCOMPARE(declaration.Input.Years.back().Incomes.size(), std::size_t(3));

    // Another person's справка is refused whole: nothing is taken.
    QList<TIncomeStatement> others = StatementsRead().Statements();
    others.back().Person.Inn = u"500100732259"_s;
    StatementsRead().SetStatements(others);
    Form10->Button10->click();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.front().contains(u"другого человека (ИНН 500100732259, в декларации "
                                       "770123456703)"_s),
             qPrintable(m_errors.front()));
    m_errors.clear();
    QCOMPARE(rows(), taken);

    // The year computed under the declaration's year, the program's own
    // formulas chosen: 100 000 a month, no deduction, 13 %.
    for (int month = 1; month <= TIncomeTable::Months; ++month)
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind)
            Form1->Table.SetCell(month, kind, kind == 1 ? u"100000"_s : u"0"_s);
    chooseYearAndDate(2025, QDate(2026, 3, 1));
    Form10->Button11->click();
    QCOMPARE(rows().size(), 4);
    QCOMPARE(rows().back(), u"2025|||1200000|156000|расчет программы"_s);
    Form10->Button11->click();
    QCOMPARE(rows().size(), 4);
}

// Each figure of the income year's sheets is copied alone by its button, and
// the sheets whole as the describer words them.
void TestDeclarationWindow::sheetsCopied()
{
    openWindow();
    const TDeclaration declaration = treatmentIn2024(100000'50);
    Form10->ShowDeclaration(declaration, 2024);
    Form10->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));

    QTableWidget *sheets = Form10->StringGrid4;
    QVERIFY(sheets->rowCount() > 0);
    QCOMPARE(sheets->item(0, TForm10::SheetLine)->text(), u"Раздел 1"_s);
    QCOMPARE(sheets->item(0, TForm10::SheetFigure)->text(), u"сумма налога к возврату"_s);
    auto *copy = Form10->findChild<QToolButton *>(u"CopyFigure1"_s);
    QVERIFY(copy);
    copy->click();
    QCOMPARE(QApplication::clipboard()->text(), u"13000"_s);
    for (int row = 0; row < sheets->rowCount(); ++row)
        if (sheets->item(row, TForm10::SheetFigure)->text() == u"социальные"_s) {
            qobject_cast<QToolButton *>(sheets->cellWidget(row, TForm10::SheetCopy))->click();
            QCOMPARE(QApplication::clipboard()->text(), u"100000,50"_s);
        }

    Form10->Button8->click();
    const QString whole = QApplication::clipboard()->text();
    QVERIFY2(whole.startsWith(u"Листы декларации за 2024 год"_s), qPrintable(whole));
    for (const QString &line :
         {u"\nРаздел 1: сумма налога к возврату 13000, к уплате 0.\n"_s,
          u"\nПриложение 1: ООО «Ромашка», ИНН 7701234567: доход 1000000,00, налог удержан "
          "130000.\n"_s,
          u"\nПриложение 5: стандартные вычеты 0,00 (с предоставленными агентами), социальные "
          "100000,50, инвестиционные и ст. 219.2 0,00.\n"_s})
        QVERIFY2(whole.contains(line), qPrintable(whole));
}

// N18 opens a declaration into the window, which keeps what its grids do not
// show (the person's ИНН, an agent's КПП, a child's age), so that N19 saves
// the same declaration back; the incomes say they came from a file.
void TestDeclarationWindow::fileRoundTrip()
{
    const TDeclaration family = readDeclaration(FamilyFile);
    TOpenDialog::SetNextResult(FamilyFile);
    triggerAction(menuItem("N18"));
    QVERIFY(Form10 && Form10->isVisible());
    QCOMPARE(Form10->ComboBox1->currentData().toInt(), family.Input.Years.back().Year);
    QCOMPARE(Form10->StringGrid3->item(0, TForm10::IncomeFrom)->text(), u"из файла"_s);
    QVERIFY(!Form10->HasUnsavedChanges());
    QCOMPARE(windowDeclaration(), family);

    const QString saved = m_folder->filePath(u"декларация.json"_s);
    TSaveDialog::SetNextResult(saved);
    triggerAction(menuItem("N19"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(readDeclaration(saved), family);
    QCOMPARE(Form10->FileName(), saved);

    // A cancelled dialog writes nothing and keeps the work unsaved.
    Form10->StringGrid1->item(0, TForm10::ExpenseAmount)->setText(u"1"_s);
    QVERIFY(Form10->HasUnsavedChanges());
    TSaveDialog::SetNextResult(std::nullopt);
    triggerAction(menuItem("N19"));
    QCOMPARE(readDeclaration(saved), family);
    QVERIFY(Form10->HasUnsavedChanges());
}

// A file that is no declaration is refused whole with its name, and the
// window keeps what was typed.
void TestDeclarationWindow::refusedFileChangesNothing()
{
    openWindow();
    typeExpense(u"2024"_s, TExpenseKind::Treatment, u"5000"_s);
    const TDeclaration typed = windowDeclaration();
    const QString bad = m_folder->filePath(u"плохая.json"_s);
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "monthtax-declaration/1", "years": [{"year": 1990}]})");
    file.close();
    TOpenDialog::SetNextResult(bad);
    triggerAction(menuItem("N18"));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(bad), qPrintable(m_errors[0]));
    m_errors.clear();
    QCOMPARE(windowDeclaration(), typed);
    QVERIFY(Form10->HasUnsavedChanges());
}

void TestDeclarationWindow::exitAsksAboutTheDeclarationNotSaved_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::addColumn<bool>("dialogAnswered");
    QTest::addColumn<bool>("closed");
    QTest::newRow("save") << TQuestionAnswer::Save << true << true;
    QTest::newRow("save, the dialog cancelled") << TQuestionAnswer::Save << false << false;
    QTest::newRow("don't save") << TQuestionAnswer::Discard << false << true;
    QTest::newRow("cancel") << TQuestionAnswer::Cancel << false << false;
}

// Closing the program asks about declaration work not in a file, as about the
// year and the table; a window never opened or just read is not asked about.
void TestDeclarationWindow::exitAsksAboutTheDeclarationNotSaved()
{
    QFETCH(TQuestionAnswer, answer);
    QFETCH(bool, dialogAnswered);
    QFETCH(bool, closed);
    showWindow(Form6);
    openWindow();
    triggerAction(menuItem("N3"));
    QCOMPARE(m_questions, QStringList());

    showWindow(Form6);
    openWindow();
    typeExpense(u"2024"_s, TExpenseKind::Treatment, u"5000"_s);
    m_answer = answer;
    const QString file = m_folder->filePath(u"д.json"_s);
    TSaveDialog::SetNextResult(dialogAnswered ? std::optional(file) : std::nullopt);
    triggerAction(menuItem("N3"));
    QCOMPARE(m_questions, QStringList{u"Декларация изменена и не сохранена в файл.\n"
                                      u"Сохранить ее перед выходом?"_s});
    QCOMPARE(Form6->isVisible(), !closed);
    QCOMPARE(QFileInfo::exists(file), dialogAnswered);
    if (dialogAnswered)
        QCOMPARE(readDeclaration(file).Input.Expenses.front().Amount, 5000'00);
}

// A file manager's declaration opens in the declaration window, told from a
// year file by its content.
void TestDeclarationWindow::declarationFromTheCommandLine()
{
    QVERIFY(!Form10);
    Edition::ProgramArgumentsGiven({FamilyFile});
    QCOMPARE(m_errors, QStringList());
    QVERIFY(Form10 && Form10->isVisible());
    QCOMPARE(windowDeclaration(), readDeclaration(FamilyFile));
    QCOMPARE(Form10->FileName(), FamilyFile);
}

// The report of the last computation: refused before one or after the data
// changed; then the inputs, each year's sentences with their laws, the sheets
// and the plan, as text a viewer finds.
void TestDeclarationWindow::pdfReport()
{
    openWindow();
    const QString pdf = m_folder->filePath(u"отчет.pdf"_s);
    TSaveDialog::SetNextResult(pdf);
    Form10->Button9->click();
    QCOMPARE(m_messages, QStringList{u"Сначала нажмите «Рассчитать»."_s});
    m_messages.clear();

    TDeclaration declaration = treatmentIn2024(150000'00);
    TRefundObject flat;
    flat.Name = u"Квартира"_s;
    flat.RightYear = 2024;
    flat.Cost = 3000000'00;
    declaration.Input.Objects.push_back(flat);
    Form10->ShowDeclaration(declaration, 2024);
    Form10->Button1->click();
    Form10->CheckBox1->setChecked(true);
    Form10->Button9->click();
    QCOMPARE(m_messages, QStringList{u"Данные изменены после расчета: нажмите «Рассчитать», "
                                     "затем сохраните отчет."_s});
    m_messages.clear();
    QVERIFY(!QFileInfo::exists(pdf));
    Form10->CheckBox1->setChecked(false);
    Form10->Button1->click();

    TSaveDialog::SetNextResult(pdf);
    Form10->Button9->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    const TRefundRecord &record = *Form10->Record();
    QStringList expected{u"ООО «Ромашка»"_s, u"Квартира"_s};
    expected << RefundYearLines(declaration, record.Years.front(), u","_s)
             << RefundPlanLines(record, u","_s).mid(1);
    for (const TSheetLine &line :
         DeclarationSheets(declaration, record.Years.front(), u","_s).Lines)
        expected << SheetLineText(line);
    static const QRegularExpression blanks(u"\\s+"_s);
    for (QString line : expected)
        QVERIFY2(text.contains(line.remove(blanks)), qPrintable(line));
}

// The chart module is loaded only when the chart's page is shown with a
// refund to draw: the years as bars, the lost ones apart, drawn again for each
// computation. After every test that draws no chart, since a module once
// loaded stays.
void TestDeclarationWindow::chartOnFirstShowOfItsPage()
{
    TOpenDialog::SetNextResult(FamilyFile);
    triggerAction(menuItem("N18"));
    Form10->DateEdit1->setDate(QDate(2027, 3, 1)); // 2023 closed, 2024 still open
    typeExpense(u"2023"_s, TExpenseKind::Treatment, u"50000"_s);
    Form10->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QVERIFY(!YearChartDrawerLoaded());

    Form10->PageControl1->setCurrentWidget(Form10->TabSheet6);
    QVERIFY(YearChartDrawerLoaded());
    QVERIFY(Form10->ChartView1 && Form10->ChartView1->isVisible());
    QVERIFY(!Form10->Label8->isVisible());
    QCOMPARE(QString::fromLatin1(Form10->ChartView1->metaObject()->className()), u"QChartView"_s);

    const TRefundPicture picture = PictureOfRefund(*Form10->Record());
    QCOMPARE(picture.Years.size(), std::size_t(2));
    QCOMPARE(picture.Edge, 1);
    QVERIFY(picture.Years[0].Lost > 0);
    const QImage image = YearChartDrawer().RenderRefund(picture, QSize(900, 600));
    const auto has = [&image](QRgb colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    };
    QVERIFY2(has(qRgb(0x4C, 0x9A, 0x5A)), "no bar of what comes back");
    QVERIFY2(has(qRgb(0xC8, 0xC8, 0xC8)), "no bar of what was lost");

    // A new computation leaves the page; coming back shows the new one.
    Form10->ShowDeclaration({}, 2024);
    Form10->PageControl1->setCurrentWidget(Form10->TabSheet6);
    QVERIFY(!Form10->ChartView1->isVisible());
    QVERIFY(Form10->Label8->isVisible());
}

QTEST_MAIN(TestDeclarationWindow)
#include "tst_declarationwindow.moc"
