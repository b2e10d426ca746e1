// SPDX-License-Identifier: MIT

// The year window: made on first use, every field into the details in force
// and back, the refusals of "Применить" with all their faults and nothing
// applied, the children that follow the deduction basis window until they
// are changed, the law year's calculation, check and report from the year
// model, and year files through the menu and the command line.

#include "forms/Edition.h"
#include "forms/ExplanationPage.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/Windows.h"
#include "forms/YearChartDrawer.h"
#include "forms/YearChartPage.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tax/common/Conversions.h"
#include "tax/law/LawRules.h"
#include "tax/law/YearFile.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"
#include "tests/support/SalaryFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TYearDetails)

namespace {

const QString YearFile = QStringLiteral(MONTHTAX_TEST_DATA "/gui/year-2025.json");

// Whether Qt Charts is in the process: this test links none of it, so only
// the chart module would bring it.
bool qtChartsMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

void settleEditors()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The open editor of a grid's cell.
template <typename TEditor> TEditor *openEditor(QTableWidget *grid, int row, int column)
{
    settleEditors();
    grid->setCurrentCell(row, column);
    grid->edit(grid->model()->index(row, column));
    const QList<TEditor *> editors = grid->viewport()->findChildren<TEditor *>();
    return editors.isEmpty() ? nullptr : editors.constLast();
}

// Ends the edit as Return does: the delegate writes the editor's value once
// the event loop runs.
void commit(QWidget *editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    settleEditors();
}

// Chooses a list cell's value by the start of its text, through its editor.
void chooseInCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *combo = openEditor<QComboBox>(grid, row, column);
    QVERIFY2(combo, qPrintable(u"no list in %1, %2"_s.arg(row).arg(column)));
    const int found = combo->findText(text, Qt::MatchStartsWith);
    QVERIFY2(found >= 0, qPrintable(text));
    combo->setCurrentIndex(found);
    commit(combo);
}

void typeInCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *edit = openEditor<QLineEdit>(grid, row, column);
    QVERIFY2(edit, qPrintable(u"no editor in %1, %2"_s.arg(row).arg(column)));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    commit(edit);
}

void setOrder(int row, int order)
{
    auto *spin = openEditor<QSpinBox>(Form9->StringGrid1, row, TForm9::ChildOrder);
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 99);
    spin->setValue(order);
    commit(spin);
}

void check(QTableWidget *grid, int row, int column, bool checked)
{
    grid->item(row, column)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void openYearWindow()
{
    triggerAction(menuItem("N13"));
    QVERIFY(Form9);
    QVERIFY(Form9->isVisible());
}

// The details every field of the window gives: two children of their own,
// the months at this employer, earlier income, a resident from June, and
// three payments of other codes, one for a child.
TYearDetails everyField()
{
    TYearDetails details;
    details.OwnChildren = true;
    details.Children = {{3, true, TChildCarer::Guardian, true, 2, 9},
                        {1, false, TChildCarer::Parent, false, 1, 12}};
    details.FirstMonth = 2;
    details.LastMonth = 11;
    details.PreviousIncome = 123456789; // 1 234 567,89
    details.ResidentFromMonth = 6;
    details.Incomes = {
        {3, u"2012"_s, 4778158, 0}, {4, u"2762"_s, 6000000, 2}, {12, u"2300"_s, -100050, 0}};
    return details;
}

// Fills the window with everyField() as a user does.
void typeEveryField()
{
    QTableWidget *children = Form9->StringGrid1;
    children->setRowCount(0);
    Form9->Button2->click();
    Form9->Button2->click();
    QCOMPARE(children->rowCount(), 2);
    setOrder(0, 3);
    check(children, 0, TForm9::ChildDisabled, true);
    chooseInCell(children, 0, TForm9::ChildCarer, u"опекун"_s);
    check(children, 0, TForm9::ChildDouble, true);
    chooseInCell(children, 0, TForm9::ChildFrom, u"Февраль"_s);
    chooseInCell(children, 0, TForm9::ChildTo, u"Сентябрь"_s);
    setOrder(1, 1);

    Form9->ComboBox1->setCurrentIndex(Form9->ComboBox1->findText(u"Февраль"_s));
    Form9->ComboBox2->setCurrentIndex(Form9->ComboBox2->findText(u"Ноябрь"_s));
    Form9->Edit1->clear();
    QTest::keyClicks(Form9->Edit1, u"1 234 567,89"_s);
    Form9->ComboBox3->setCurrentIndex(Form9->ComboBox3->findText(u"резидент с июня"_s));

    QTableWidget *incomes = Form9->StringGrid2;
    const QList<std::tuple<QString, QString, QString, QString>> rows = {
        {u"Март"_s, u"2012 "_s, u"47781.58"_s, QString()},
        {u"Апрель"_s, u"2762 "_s, u"60000"_s, u"2"_s},
        {u"Декабрь"_s, u"2300 "_s, u"-1000,5"_s, QString()},
    };
    for (const auto &[month, code, amount, child] : rows) {
        Form9->Button4->click();
        const int row = incomes->rowCount() - 1;
        chooseInCell(incomes, row, TForm9::IncomeMonth, month);
        chooseInCell(incomes, row, TForm9::IncomeCode, code);
        typeInCell(incomes, row, TForm9::IncomeAmount, amount);
        if (!child.isEmpty())
            typeInCell(incomes, row, TForm9::IncomeChild, child);
    }
}

} // namespace

class TestYearWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void madeOnFirstUse();
    void everyFieldIntoTheDetailsAndBack();
    void refusals_data();
    void refusals();
    void childrenFollowTheBasisUntilChanged();
    void closingAsksAboutWhatIsNotApplied();
    void childrenOfTheGroundsAskBeforeReplacing();
    void yearFileAsksBeforeReplacingTypedAmounts_data();
    void yearFileAsksBeforeReplacingTypedAmounts();
    void gridsLetTabGoOn();
    void theOwnFormulasSaySo();
    void lawYearFollowsTheYearModel();
    void paymentsBeforeTheFirstMonth_data();
    void paymentsBeforeTheFirstMonth();
    void yearInWindowsKeepsEveryPayment();
    void yearFileRoundTripThroughTheWindows();
    void refusedYearFileChangesNothing();
    void savingNeedsALawYear();
    void yearFileSaveFailure_data();
    void yearFileSaveFailure();
    void yearFileFromTheCommandLine();
    void exitAsksAboutTheYearNotSaved_data();
    void exitAsksAboutTheYearNotSaved();

private:
    QStringList m_errors;
    QStringList m_messages;
    QStringList m_questions;
    TQuestionAnswer m_answer = TQuestionAnswer::No;
    std::optional<QTemporaryDir> m_folder;
};

void TestYearWindow::init()
{
    createFormsCollectingErrors(m_errors);
    m_messages.clear();
    m_questions.clear();
    m_answer = TQuestionAnswer::No;
    SetMessageObserver([this](const QString &text) { m_messages << text; });
    SetQuestionObserver([this](const QString &text) {
        m_questions << text;
        return m_answer;
    });
    m_folder.emplace();
}

void TestYearWindow::cleanup()
{
    SetMessageObserver(nullptr);
    SetQuestionObserver(nullptr);
    destroyFormsAndErrorCollection();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

// Neither the window nor the chart is made at start: start-up pays for
// neither. N13 makes the window once and shows it beside the others.
void TestYearWindow::madeOnFirstUse()
{
    QVERIFY(!Form9);
    QVERIFY(YearDetails);
    QVERIFY(!Form5->TabSheet4->ChartView1);
    QVERIFY(!YearChartDrawerLoaded());
    QVERIFY2(!qtChartsMapped(), "Qt Charts is loaded before any chart");

    QCOMPARE(menuItem("N13")->iconText(), u"Сведения о годе"_s);
    openYearWindow();
    TForm9 *made = Form9;
    QCOMPARE(made->objectName(), u"Form9"_s);
    QCOMPARE(made->windowTitle(), u"Сведения о годе"_s);
    QCOMPARE(made->parent(), Form6);
    QVERIFY(!made->isModal());
    checkFixedToolWindow(*made, QSize(720, 600));
    for (const char *name :
         {"StringGrid1", "StringGrid2", "ComboBox1", "ComboBox2", "ComboBox3", "Edit1", "Button1"})
        QVERIFY2(made->findChild<QWidget *>(QLatin1StringView(name)), name);
    QCOMPARE(made->Button1->text(), u"Применить"_s);

    // Nothing cut or overlapping with either note, nor a column out of sight.
    for (const QString &period : {u"2025 год"_s, u"Формулы программы (классический расчет)"_s}) {
        ChoosePeriod(period);
        made->Edit1->setText(u"1"_s); // the line on what is not applied
        const QStringList faults = WindowLayout::faults(made);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        for (const TYearDetails &details : {TYearDetails{}, everyField()}) {
            made->ShowDetails(details);
            for (const QTableWidget *grid : {made->StringGrid1, made->StringGrid2})
                QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        }
    }
    made->ShowDetails(TYearDetails{});

    made->close();
    openYearWindow();
    QCOMPARE(Form9, made);
}

void TestYearWindow::everyFieldIntoTheDetailsAndBack()
{
    ChoosePeriod(u"2025 год"_s);
    openYearWindow();
    typeEveryField();
    QVERIFY(Form9->HasUnappliedChanges());
    QVERIFY(!Form9->Label9->text().isEmpty());

    Form9->Button1->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(YearDetails->Details(), everyField());
    QVERIFY(!Form9->HasUnappliedChanges());
    QVERIFY(Form9->Label9->text().isEmpty());

    // The year model is the table and the grounds with these details.
    Form1->Table.FillSampleYear();
    Form4->CheckBox3->setChecked(true);
    const TTaxpayerYear model = CurrentTaxpayerYear(2025);
    QCOMPARE(model.Children, everyField().Children);
    QCOMPARE(model.FirstMonth, 2);
    QCOMPARE(model.LastMonth, 11);
    QCOMPARE(model.PreviousIncome, 123456789);
    QCOMPARE(model.ResidentFromMonth, 6);
    QVERIFY(model.Has(TTaxpayerStatus::Veteran500));
    const std::vector<TYearIncome> tail(model.Incomes.end() - 3, model.Incomes.end());
    QCOMPARE(tail, everyField().Incomes);

    // And back: the controls show the details as they were typed.
    Form9->ShowDetails(TYearDetails{});
    QCOMPARE(Form9->StringGrid2->rowCount(), 0);
    Form9->ShowDetails(everyField());
    QCOMPARE(Form9->StringGrid1->item(0, TForm9::ChildCarer)->text(), u"опекун"_s);
    QCOMPARE(Form9->StringGrid1->item(0, TForm9::ChildTo)->text(), u"Сентябрь"_s);
    QCOMPARE(Form9->ComboBox1->currentText(), u"Февраль"_s);
    QCOMPARE(Form9->ComboBox3->currentText(), u"резидент с июня"_s);
    QCOMPARE(Form9->Edit1->text(), u"1234567,89"_s);
    QVERIFY(Form9->StringGrid2->item(0, TForm9::IncomeCode)
                ->text()
                .startsWith(u"2012 — Суммы отпускных выплат"_s));
    QCOMPARE(Form9->StringGrid2->item(2, TForm9::IncomeAmount)->text(), u"-1000,50"_s);
    QStringList faults;
    QCOMPARE(Form9->ReadControls(faults), std::optional(everyField()));
    QCOMPARE(faults, QStringList());
}

void TestYearWindow::refusals_data()
{
    QTest::addColumn<std::function<void()>>("spoil");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("child's months backwards") << std::function<void()>([] {
        chooseInCell(Form9->StringGrid1, 0, TForm9::ChildFrom, u"Май"_s);
        chooseInCell(Form9->StringGrid1, 0, TForm9::ChildTo, u"Март"_s);
    }) << QStringList{u"Дети, строка 1: месяц «По месяц» (март) раньше месяца «С месяца» (май)"_s};
    QTest::newRow("employment backwards")
        << std::function<void()>([] {
               Form9->ComboBox1->setCurrentIndex(4);
               Form9->ComboBox2->setCurrentIndex(2);
           })
        << QStringList{
               u"Работа у этого работодателя: последний месяц (март) раньше первого (май)"_s};
    QTest::newRow("previous income not a sum")
        << std::function<void()>([] { Form9->Edit1->setText(u"12,345"_s); })
        << QStringList{u"Доход у прежних работодателей: «12,345» — не сумма в рублях и копейках "
                       u"(например, 480000 или 47781,58)"_s};
    QTest::newRow("previous income negative")
        << std::function<void()>([] { Form9->Edit1->setText(u"-5"_s); })
        << QStringList{u"Доход у прежних работодателей не может быть отрицательным"_s};
    QTest::newRow("every fault of the incomes at once")
        << std::function<void()>([] {
               Form9->Button4->click(); // no code, no sum
               Form9->Button4->click();
               chooseInCell(Form9->StringGrid2, 1, TForm9::IncomeCode, u"4800 "_s);
               typeInCell(Form9->StringGrid2, 1, TForm9::IncomeAmount, u"1.234"_s);
               typeInCell(Form9->StringGrid2, 1, TForm9::IncomeChild, u"100"_s);
           })
        << QStringList{u"Прочие доходы, строка 1: не выбран код дохода"_s,
                       u"Прочие доходы, строка 1: не указана сумма"_s,
                       u"Прочие доходы, строка 2: «1.234» — не сумма в рублях и копейках "
                       u"(например, 47781,58 или -1000 для исправления)"_s,
                       u"Прочие доходы, строка 2: номер ребенка должен быть числом от 1 до 99, а "
                       u"не «100»"_s};
}

// Each fault named with where it is, all of them in one message; nothing
// of a refused apply is in force, not even the good fields beside it.
void TestYearWindow::refusals()
{
    QFETCH(std::function<void()>, spoil);
    QFETCH(QStringList, faults);

    ChoosePeriod(u"2025 год"_s);
    Form4->RadioButton2->click(); // one child, the grid's first row
    openYearWindow();
    Form9->ComboBox3->setCurrentIndex(Form9->ComboBox3->findText(u"нерезидент весь год"_s));
    spoil();
    const TYearDetails before = YearDetails->Details();
    Form9->Button1->click();

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0], u"Сведения о годе не применены, исправьте:\n"_s + faults.join(u'\n'));
    QCOMPARE(YearDetails->Details(), before);
    QVERIFY(Form9->isVisible());
    QVERIFY(Form9->HasUnappliedChanges());
}

// Until the list is changed in this window it is the deduction basis
// window's, and follows it; once changed it is the window's own, and a
// button gives the grounds' children back.
void TestYearWindow::childrenFollowTheBasisUntilChanged()
{
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.FillSampleYear();
    Form4->RadioButton3->click(); // two
    Form4->CheckBox1->setChecked(true);
    openYearWindow();
    QTableWidget *grid = Form9->StringGrid1;
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, TForm9::ChildDisabled)->checkState(), Qt::Checked);
    QCOMPARE(grid->item(1, TForm9::ChildOrder)->data(Qt::EditRole).toInt(), 2);
    QVERIFY(Form9->Label3->text().startsWith(u"Дети — по окну"_s));

    Form4->RadioButton4->click(); // three: the grid follows
    QCOMPARE(grid->rowCount(), 3);
    Form9->Button1->click(); // applying what follows keeps it following
    QVERIFY(!YearDetails->Details().OwnChildren);
    QCOMPARE(CurrentTaxpayerYear(2025).Children.size(), std::size_t(3));

    grid->setCurrentCell(2, 0);
    Form9->Button3->click(); // the third child taken off here
    QVERIFY(Form9->Label3->text().startsWith(u"Дети заданы здесь"_s));
    Form9->Button1->click();
    QVERIFY(YearDetails->Details().OwnChildren);
    Form4->RadioButton2->click(); // one: the window's own list stays
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(CurrentTaxpayerYear(2025).Children.size(), std::size_t(2));

    // Even none of its own is the window's: no child, whatever the grounds say.
    grid->setCurrentCell(0, 0);
    Form9->Button3->click();
    grid->setCurrentCell(0, 0);
    Form9->Button3->click();
    Form9->Button1->click();
    QVERIFY(CurrentTaxpayerYear(2025).Children.empty());

    Form9->Button6->click();
    QCOMPARE(grid->rowCount(), 1);
    Form9->Button1->click();
    QVERIFY(!YearDetails->Details().OwnChildren);
    QCOMPARE(CurrentTaxpayerYear(2025).Children.size(), std::size_t(1));
}

// "Из окна оснований" replaces children typed here only when the user says
// so; children that are the grounds' already are given back without a word.
void TestYearWindow::childrenOfTheGroundsAskBeforeReplacing()
{
    ChoosePeriod(u"2025 год"_s);
    Form4->RadioButton3->click(); // two
    openYearWindow();
    QTableWidget *grid = Form9->StringGrid1;
    Form9->Button6->click(); // the grounds' children already
    QCOMPARE(m_questions, QStringList());

    Form9->Button2->click(); // a third child of the window's own
    chooseInCell(grid, 2, TForm9::ChildFrom, u"Июль"_s);
    QCOMPARE(grid->rowCount(), 3);
    m_answer = TQuestionAnswer::No;
    Form9->Button6->click();
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions[0].startsWith(u"Дети, заданные в этом окне, будут заменены"_s),
             qPrintable(m_questions[0]));
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(2, TForm9::ChildFrom)->data(Qt::UserRole).toInt(), 7);
    QVERIFY(Form9->Label3->text().startsWith(u"Дети заданы здесь"_s));

    m_answer = TQuestionAnswer::Yes;
    Form9->Button6->click();
    QCOMPARE(m_questions.size(), 2);
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(Form9->Label3->text().startsWith(u"Дети — по окну"_s));
}

// A year file over amounts typed since the table was read or saved asks
// first, from the menu and from the command line; "Нет" keeps every window
// as it was. Amounts that are a file's, or the sample year, are not asked
// about.
void TestYearWindow::yearFileAsksBeforeReplacingTypedAmounts_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::newRow("menu, Нет keeps them") << true << true << TQuestionAnswer::No;
    QTest::newRow("menu, Да replaces them") << true << true << TQuestionAnswer::Yes;
    QTest::newRow("command line, Нет") << true << false << TQuestionAnswer::No;
    QTest::newRow("the sample year: no question") << false << true << TQuestionAnswer::No;
}

void TestYearWindow::yearFileAsksBeforeReplacingTypedAmounts()
{
    QFETCH(bool, typed);
    QFETCH(bool, byMenu);
    QFETCH(TQuestionAnswer, answer);
    showWindow(Form6);
    Form1->Table.FillSampleYear();
    if (typed)
        Form1->Table.SetCell(3, 1, u"195000"_s);
    m_answer = answer;
    if (byMenu) {
        TOpenDialog::SetNextResult(YearFile);
        triggerAction(menuItem("N14"));
    } else {
        Edition::ProgramArgumentsGiven({YearFile});
    }
    QCOMPARE(m_errors, QStringList());
    const bool replaced = !typed || answer == TQuestionAnswer::Yes;
    QCOMPARE(m_questions,
             typed ? QStringList{u"В таблице доходов есть ваши суммы, не сохраненные в файл.\n"
                                 u"Заменить их данными файла «year-2025.json»?"_s}
                   : QStringList());
    QCOMPARE(Form1->Table.Cell(3, 1), replaced ? u"180000"_s : u"195000"_s);
    QCOMPARE(Form7->Period().LawYear, replaced ? std::optional(2025) : std::nullopt);
    QCOMPARE(YearDetails->Details().FirstMonth, replaced ? 2 : 1);

    // Once read, the table is the file's: reading it again asks nothing.
    if (replaced) {
        m_questions.clear();
        Edition::ProgramArgumentsGiven({YearFile});
        QCOMPARE(m_questions, QStringList());
    }
}

// The year window's grids are fields among the others: Tab goes on to the
// next field, and in a cell's editor Return commits and goes down and Right
// at the end of the text goes to the cell beside, as in the income table.
void TestYearWindow::gridsLetTabGoOn()
{
    ChoosePeriod(u"2025 год"_s);
    Form4->RadioButton3->click(); // two children
    openYearWindow();
    // Tab is not the grids' own: it goes on to the next field.
    QVERIFY(!Form9->StringGrid1->tabKeyNavigation());
    QVERIFY(!Form9->StringGrid2->tabKeyNavigation());
    QTableWidget *incomes = Form9->StringGrid2;
    Form9->Button4->click();
    Form9->Button4->click();
    auto *amount = openEditor<QLineEdit>(incomes, 0, TForm9::IncomeAmount);
    QVERIFY(amount);
    QTest::keyClicks(amount, u"1500,5"_s);
    QTest::keyClick(amount, Qt::Key_Return); // commits, one row down
    QCOMPARE(incomes->currentRow(), 1);
    QCOMPARE(incomes->currentColumn(), int(TForm9::IncomeAmount));
    QCOMPARE(incomes->item(0, TForm9::IncomeAmount)->text(), u"1500,5"_s);
    amount = openEditor<QLineEdit>(incomes, 1, TForm9::IncomeAmount);
    QVERIFY(amount);
    QTest::keyClicks(amount, u"7"_s);
    QTest::keyClick(amount, Qt::Key_Right); // at the end of the text: the cell beside
    QCOMPARE(incomes->currentColumn(), int(TForm9::IncomeChild));
    QCOMPARE(incomes->item(1, TForm9::IncomeAmount)->text(), u"7"_s);
    // In an editor Tab commits and leaves the grid.
    amount = openEditor<QLineEdit>(incomes, 1, TForm9::IncomeChild);
    QVERIFY(amount);
    QTest::keyClicks(amount, u"2"_s);
    QTest::keyClick(amount, Qt::Key_Tab);
    settleEditors();
    QCOMPARE(incomes->item(1, TForm9::IncomeChild)->text(), u"2"_s);
}

// What was typed stays in the window; closing asks whether to apply it.
void TestYearWindow::closingAsksAboutWhatIsNotApplied()
{
    ChoosePeriod(u"2025 год"_s);
    openYearWindow();
    Form9->close(); // nothing typed: no question
    QCOMPARE(m_questions, QStringList());

    openYearWindow();
    Form9->Edit1->setText(u"5000"_s);
    m_answer = TQuestionAnswer::No;
    Form9->close();
    QCOMPARE(m_questions,
             QStringList{u"Изменения сведений о годе не применены.\nПрименить их сейчас?"_s});
    QVERIFY(!Form9->isVisible());
    QCOMPARE(YearDetails->Details().PreviousIncome, 0);
    openYearWindow();
    QCOMPARE(Form9->Edit1->text(), u"5000"_s); // kept, still not applied
    QVERIFY(!Form9->Label9->text().isEmpty());

    // "Отмена" withdraws the closing: the window stays, nothing applied.
    m_answer = TQuestionAnswer::Cancel;
    Form9->close();
    QVERIFY(Form9->isVisible());
    QCOMPARE(YearDetails->Details().PreviousIncome, 0);
    QCOMPARE(Form9->Edit1->text(), u"5000"_s);

    m_answer = TQuestionAnswer::Yes;
    Form9->close();
    QCOMPARE(YearDetails->Details().PreviousIncome, 500000);
    QVERIFY(!Form9->isVisible());

    // A fault keeps the window open with its message.
    openYearWindow();
    Form9->Edit1->setText(u"пять"_s);
    Form9->close();
    QVERIFY(Form9->isVisible());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(YearDetails->Details().PreviousIncome, 500000);
}

// With the own formulas the window says whose grounds they use and where a
// law year is chosen; its details change none of their figures.
void TestYearWindow::theOwnFormulasSaySo()
{
    openYearWindow();
    QCOMPARE(Form9->Label1->text(),
             u"Выбраны формулы программы: они используют окно «Указание оснований на получ. ст. "
             u"нал. выч.», а не эти сведения. Год закона выбирается в «Налоговый период»."_s);
    Form1->Table.FillSampleYear();
    Form4->RadioButton2->click();
    Form5->Button1->click();
    const QStringList own = resultTexts();
    Form9->ComboBox1->setCurrentIndex(5);
    Form9->Button1->click();
    QCOMPARE(YearDetails->Details().FirstMonth, 6);
    QCOMPARE(resultTexts(), own); // not emptied: nothing they follow changed
    Form5->Button1->click();
    QCOMPARE(resultTexts(), own);

    ChoosePeriod(u"2025 год"_s);
    QVERIFY2(Form9->Label1->text().startsWith(u"Сведения для расчета по закону 2025 года"_s),
             qPrintable(Form9->Label1->text()));
}

void TestYearWindow::paymentsBeforeTheFirstMonth_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::addColumn<qlonglong>("previousIncome"); // kopecks
    QTest::addColumn<int>("incomes");

    // Hired in July, 50 000 typed in March: this employer cannot have paid
    // it; "Да" counts it with what earlier employers paid (art. 218 p. 3).
    QTest::newRow("counted as earlier employers'") << TQuestionAnswer::Yes << 5000000LL << 0;
    QTest::newRow("kept as typed") << TQuestionAnswer::No << 0LL << 1;
}

void TestYearWindow::paymentsBeforeTheFirstMonth()
{
    QFETCH(TQuestionAnswer, answer);
    QFETCH(qlonglong, previousIncome);
    QFETCH(int, incomes);

    ChoosePeriod(u"2025 год"_s);
    openYearWindow();
    Form9->ComboBox1->setCurrentIndex(6); // from July
    Form9->Button4->click();
    chooseInCell(Form9->StringGrid2, 0, TForm9::IncomeMonth, u"Март"_s);
    chooseInCell(Form9->StringGrid2, 0, TForm9::IncomeCode, u"2012 "_s);
    typeInCell(Form9->StringGrid2, 0, TForm9::IncomeAmount, u"50000"_s);
    m_answer = answer;
    Form9->Button1->click();
    QCOMPARE(m_questions, QStringList{u"Доходы в месяцах до июля (50 000 руб.) — до начала работы "
                                      u"у этого работодателя, и выплатить их он не мог. Считать "
                                      u"их доходом у прежних работодателей?"_s});
    QCOMPARE(YearDetails->Details().PreviousIncome, previousIncome);
    QCOMPARE(int(YearDetails->Details().Incomes.size()), incomes);
    QCOMPARE(Form9->StringGrid2->rowCount(), incomes);
    QVERIFY(!Form9->HasUnappliedChanges());
}

// Under a law year the calculation, the explanation, the payslip check and
// the chart follow the year model; a change of the details empties figures
// made without it.
void TestYearWindow::lawYearFollowsTheYearModel()
{
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.FillSampleYear();
    Form1->Table.SetCell(1, 1, u"0"_s);
    Form4->RadioButton2->click();
    openYearWindow();
    Form9->ComboBox1->setCurrentIndex(1); // from February
    Form9->Edit1->setText(u"200000"_s);
    Form9->Button4->click();
    chooseInCell(Form9->StringGrid2, 0, TForm9::IncomeMonth, u"Июль"_s);
    chooseInCell(Form9->StringGrid2, 0, TForm9::IncomeCode, u"2012 "_s);
    typeInCell(Form9->StringGrid2, 0, TForm9::IncomeAmount, u"64615,38"_s);
    Form9->Button1->click();
    QCOMPARE(m_messages, QStringList());

    Form5->Button1->click();
    const TTaxpayerYear model = CurrentTaxpayerYear(2025);
    const TYearCalculation expected =
        CalculateYear(model, ResolveLawYear(BuiltInRules(), 2025), LocaleDecimalSeparator());
    const auto &results = std::get<TLawYearResults>(expected.Results);
    QVERIFY(Form5->LastCalculation());
    QCOMPARE(Form5->LastCalculation()->Taxpayer, model);
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(Form5->Edit[std::size_t(month - 1)]->text(),
                 MoneyText(results.Months[std::size_t(month - 1)].Withholding,
                           LocaleDecimalSeparator()));
    QCOMPARE(Form5->TabSheet3->Explanation().Rows[6].Income, 18000000 + 5400000 + 6461538);
    // The earlier employer's 200 000 counts from February: the child limit
    // (450 000) is passed then, not in March as by the table alone.
    QVERIFY(results.Months[1].Changed(TLawParameter::ChildLimit));
    QCOMPARE(Form5->TabSheet4->Picture()->Marks.front().Month, 2);

    // The payslip check computes the same year.
    Form8->Button1->click();
    for (int row = 0; row < 12; ++row)
        QCOMPARE(Form8->StringGrid1->item(row, 1)->text(),
                 QString::number(results.Months[std::size_t(row)].Withholding / 100));

    // The details changed: the figures made without the change go.
    Form9->Edit1->setText(u"0"_s);
    Form9->Button1->click();
    QCOMPARE(resultTexts(), QStringList(13, QString()));
    QVERIFY(!Form5->LastCalculation());
    QVERIFY(!Form5->TabSheet4->Picture());
    QVERIFY(Form8->StringGrid1->item(0, 1) == nullptr ||
            Form8->StringGrid1->item(0, 1)->text().isEmpty());
}

// A year file's payments of the table's codes in whole roubles go into the
// cells; a payment with kopecks, for a child, or too large for a cell stays
// the year window's; the model made back from the windows has every payment.
void TestYearWindow::yearInWindowsKeepsEveryPayment()
{
    TTaxpayerYear year;
    year.Year = 2025;
    year.Incomes = {{1, u"2000"_s, 10000000, 0},
                    {1, u"2000"_s, 5000000, 0},
                    {2, u"2000"_s, 1234567, 0},
                    {3, u"2762"_s, 5000000, 1},
                    {4, u"2760"_s, 100000, 2},
                    {5, u"2002"_s, 214748364700, 0},
                    {5, u"2002"_s, 100, 0},
                    {6, u"4800"_s, 700, 0},
                    {7, u"sanatorium_voucher"_s, 3000000, 0}};
    year.Children = {{2, false, TChildCarer::Parent, false, 1, 12}};
    year.Statuses = {TTaxpayerStatus::Chernobyl3000};
    year.FirstMonth = 1;
    year.ResidentFromMonth = NonResidentAllYear;

    const TYearInWindows windows = YearInWindows(year);
    const auto cell = [&](int month, int kind) {
        return windows.Cells[std::size_t((month - 1) * 7 + kind - 1)];
    };
    QCOMPARE(cell(1, 1), u"150000"_s);     // two payments summed
    QCOMPARE(cell(2, 1), u"0"_s);          // 12 345,67 has kopecks
    QCOMPARE(cell(4, 4), u"0"_s);          // aid for a child
    QCOMPARE(cell(5, 2), u"2147483647"_s); // the cell's most; the rouble more stays apart
    QCOMPARE(cell(7, 6), u"30000"_s);
    QCOMPARE(cell(12, 7), u"0"_s);
    QCOMPARE(windows.Details.Incomes.size(), std::size_t(5));
    QVERIFY(windows.Details.OwnChildren);
    QCOMPARE(windows.Details.Children, year.Children);
    QCOMPARE(windows.Details.ResidentFromMonth, NonResidentAllYear);
    QVERIFY(windows.Chernobyl && !windows.Veteran);

    // Back into a model: the same sums for every month and code.
    TTableAmounts amounts{};
    for (int month = 1; month <= 12; ++month)
        for (int kind = 1; kind <= 7; ++kind)
            amounts[std::size_t(month - 1)][std::size_t(kind - 1)] = cell(month, kind).toInt();
    TDeductionBasis basis;
    basis.ChernobylLiquidator = true;
    const TTaxpayerYear model = YearModelOf(2025, amounts, basis, windows.Details);
    const auto sums = [](const TTaxpayerYear &y) {
        std::map<std::tuple<int, QString, int>, qint64> byMonthAndCode;
        for (const TYearIncome &income : y.Incomes)
            byMonthAndCode[{income.Month, income.Code, income.Child}] += income.Amount;
        return byMonthAndCode;
    };
    QCOMPARE(sums(model), sums(year));
    QCOMPARE(model.Children, year.Children);
    QVERIFY(model.Has(TTaxpayerStatus::Chernobyl3000));
    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    QCOMPARE(std::get<TLawYearResults>(CalculateYear(model, law).Results).YearWithholding,
             std::get<TLawYearResults>(CalculateYear(year, law).Results).YearWithholding);
}

// Saved through N15 and read back through N14 into emptied windows, the
// year is the same in every window and computes the same.
void TestYearWindow::yearFileRoundTripThroughTheWindows()
{
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.FillSampleYear();
    Form1->Table.SetCell(2, 3, u"4500"_s);
    Form4->CheckBox3->setChecked(true);
    openYearWindow();
    typeEveryField();
    Form9->Button1->click();
    Form5->Button1->click();
    const QStringList figures = resultTexts();

    const QString file = m_folder->filePath(u"иванов.json"_s);
    TSaveDialog::SetNextResult(file);
    triggerAction(menuItem("N15"));
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(Form6->statusBar()->currentMessage(),
             u"Сохранено в файл %1"_s.arg(QDir::toNativeSeparators(file)));
    QCOMPARE(ReadYearFile(file, BuiltInRules()), CurrentTaxpayerYear(2025));
    QCOMPARE(Form1->Table.FileName(), file);
    QVERIFY(!Form1->Table.HasUnsavedAmounts());

    // Everything emptied, then the file read back.
    Form1->Table.Clear();
    Form4->CheckBox3->setChecked(false);
    YearDetails->SetDetails(TYearDetails{});
    ChoosePeriod(u"Формулы программы (классический расчет)"_s);
    Form9->close();
    Form1->close();

    TOpenDialog::SetNextResult(file);
    triggerAction(menuItem("N14"));
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(Form7->Period().LawYear, std::optional(2025));
    QVERIFY(Form4->CheckBox3->isChecked());
    QCOMPARE(Form1->Table.Cell(2, 3), u"4500"_s);
    QCOMPARE(Form1->Table.Cell(1, 1), u"180000"_s);
    QCOMPARE(Form1->Table.EmptyCellCount(), 0);
    QCOMPARE(YearDetails->Details(), everyField());
    QVERIFY(Form1->isVisible());
    QVERIFY(Form9->isVisible());
    QVERIFY(!Form9->HasUnappliedChanges());
    QCOMPARE(Form9->Edit1->text(), u"1234567,89"_s);
    Form5->Button1->click();
    QCOMPARE(resultTexts(), figures);
}

// A file refused, for any fault, changes no window; the message names the
// file and the field.
void TestYearWindow::refusedYearFileChangesNothing()
{
    Form1->Table.FillSampleYear();
    const QString file = m_folder->filePath(u"bad.json"_s);
    QByteArray text = FileBytes(YearFile);
    text.replace("\"order\": 2", "\"order\": 0");
    QVERIFY(WriteBytes(file, text));

    TOpenDialog::SetNextResult(file);
    menuItem("N14")->trigger();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith(
                 u"Файл года «%1», строка 9: ребенок 2: очередность рождения"_s.arg(file)),
             qPrintable(m_errors[0]));
    m_errors.clear();
    QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(YearDetails->Details(), TYearDetails{});
    QVERIFY(!Form7->Period().LawYear);
    QVERIFY(!Form9);

    // A cancelled dialog changes nothing either.
    TOpenDialog::SetNextResult(std::nullopt);
    triggerAction(menuItem("N14"));
    QVERIFY(isSampleYear(Form1->Table));
}

void TestYearWindow::savingNeedsALawYear()
{
    Form1->Table.FillSampleYear();
    TSaveDialog::SetNextResult(m_folder->filePath(u"own.json"_s));
    triggerAction(menuItem("N15"));
    QCOMPARE(m_messages, QStringList{u"Сведения о годе сохраняются для года закона, а выбраны "
                                     u"формулы программы: выберите год в «Налоговый период»."_s});
    QVERIFY(!QFileInfo::exists(m_folder->filePath(u"own.json"_s)));

    // A cell that is no amount is named before any file name is asked for.
    TSaveDialog::SetNextResult(std::nullopt);
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.SetCell(3, 2, u"12р"_s);
    triggerAction(menuItem("N15"));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(u"12р"_s), qPrintable(m_errors[0]));
    m_errors.clear();
}

// A save that fails is worded in Russian, writes nothing, replaces nothing
// that is not a regular file and leaves the table's file as it was.
void TestYearWindow::yearFileSaveFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such folder") << u"missing/год.json"_s << u"папки «%1/missing» нет"_s;
    QTest::newRow("a folder of that name") << u"taken"_s << u"«%1/taken» — папка, а не файл"_s;
    QTest::newRow("a symbolic link")
        << u"link.json"_s
        << u"«%1/link.json» — символическая ссылка: файл, на который она указывает, не "
           u"перезаписывается"_s;
}

void TestYearWindow::yearFileSaveFailure()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString folder = m_folder->path();
    QVERIFY(QDir(folder).mkdir(u"taken"_s));
    const QString target = m_folder->filePath(u"target.json"_s);
    QVERIFY(WriteBytes(target, "target"));
    QVERIFY(QFile::link(target, m_folder->filePath(u"link.json"_s)));
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.FillSampleYear();
    const QString tableFile = Form1->Table.FileName();

    TSaveDialog::SetNextResult(m_folder->filePath(name));
    triggerAction(menuItem("N15"));
    QCOMPARE(m_errors, QStringList{u"Файл не сохранен: "_s + message.arg(folder) + u'.'});
    m_errors.clear();
    QCOMPARE(FileBytes(target), QByteArray("target"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{u"link.json"_s, u"target.json"_s}));
    QCOMPARE(Form1->Table.FileName(), tableFile);
}

// A year file given on the command line, as a file manager gives it, is
// told from a salary file by its content and fills the windows.
void TestYearWindow::yearFileFromTheCommandLine()
{
    showWindow(Form6);
    Edition::ProgramArgumentsGiven({YearFile});
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(Form7->Period().LawYear, std::optional(2025));
    QVERIFY(Form1->isVisible());
    QVERIFY(Form9 && Form9->isVisible());
    QCOMPARE(Form1->Table.Cell(1, 1), u"0"_s);
    QCOMPARE(Form1->Table.Cell(2, 1), u"180000"_s);
    QCOMPARE(Form1->Table.Cell(12, 2), u"0"_s); // 136 000,50 has kopecks
    const TYearDetails &details = YearDetails->Details();
    QCOMPARE(details.FirstMonth, 2);
    QCOMPARE(details.PreviousIncome, 18000000);
    QCOMPARE(details.Children.size(), std::size_t(2));
    QCOMPARE(Form9->StringGrid2->rowCount(), int(details.Incomes.size()));
    QCOMPARE(CurrentTaxpayerYear(2025).Incomes.size(),
             ReadYearFile(YearFile, BuiltInRules()).Incomes.size());
    // The entry window says where its amounts came from, and when they were
    // changed since.
    QCOMPARE(Form1->Label1->text(), u"Суммы из файла сведений о годе «year-2025.json»"_s);
    Form1->Table.SetCell(1, 1, u"5"_s);
    QCOMPARE(Form1->Label1->text(), u"Суммы из файла сведений о годе «year-2025.json», изменены "
                                    u"после чтения или сохранения"_s);
    Form1->Table.SetCell(1, 1, u"0"_s);

    // The same file under another name is still a year file; a salary file
    // is still read as one.
    Edition::ProgramArgumentsGiven({QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl")});
    QCOMPARE(m_errors, QStringList());
    QVERIFY(isSampleYear(Form1->Table));
    QCOMPARE(Form1->Label1->text(), u"Суммы из файла «sample-year.ndfl»"_s);
}

void TestYearWindow::exitAsksAboutTheYearNotSaved_data()
{
    QTest::addColumn<TQuestionAnswer>("answer");
    QTest::addColumn<bool>("dialogAnswered");
    QTest::addColumn<bool>("closed");
    QTest::newRow("save") << TQuestionAnswer::Save << true << true;
    QTest::newRow("save, the dialog cancelled") << TQuestionAnswer::Save << false << false;
    QTest::newRow("don't save") << TQuestionAnswer::Discard << false << true;
    QTest::newRow("cancel") << TQuestionAnswer::Cancel << false << false;
}

// The year window's details live in no salary file: closing asks to save
// them in a year file, which keeps the table too, so that nothing more is
// asked; what is read or saved already is not asked about.
void TestYearWindow::exitAsksAboutTheYearNotSaved()
{
    QFETCH(TQuestionAnswer, answer);
    QFETCH(bool, dialogAnswered);
    QFETCH(bool, closed);
    showWindow(Form6);
    ChoosePeriod(u"2025 год"_s);
    TOpenDialog::SetNextResult(YearFile);
    triggerAction(menuItem("N14"));
    triggerAction(menuItem("N3")); // as read: nothing to ask
    QCOMPARE(m_questions, QStringList());
    QVERIFY(!Form6->isVisible());

    showWindow(Form6);
    Form9->Edit1->setText(u"1"_s);
    Form9->Button1->click();
    Form1->Table.SetCell(1, 1, u"5"_s);
    m_answer = answer;
    const QString file = m_folder->filePath(u"год.json"_s);
    TSaveDialog::SetNextResult(dialogAnswered ? std::optional(file) : std::nullopt);
    triggerAction(menuItem("N3"));

    QStringList asked{u"Сведения о годе изменены и не сохранены в файл сведений о годе.\n"
                      u"Сохранить их перед выходом?"_s};
    if (answer == TQuestionAnswer::Discard)
        asked << u"Суммы доходов изменены и не сохранены в файл.\nСохранить их перед выходом?"_s;
    QCOMPARE(m_questions, asked);
    QCOMPARE(Form6->isVisible(), !closed);
    QCOMPARE(QFileInfo::exists(file), dialogAnswered);
    if (dialogAnswered) {
        const TTaxpayerYear saved = ReadYearFile(file, BuiltInRules());
        QCOMPARE(saved.PreviousIncome, 100);
        QCOMPARE(saved.Incomes.front(), (TYearIncome{1, u"2000"_s, 500, 0}));
    }
}

QTEST_MAIN(TestYearWindow)
#include "tst_yearwindow.moc"
