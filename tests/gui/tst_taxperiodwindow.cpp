// SPDX-License-Identifier: MIT

// The tax period window and what follows the choice: the calculation window's
// caption, formulas and figures under the law of a year, the non-taxable sums,
// and the page that explains every month, with its copy and CSV save.

#include "forms/CalculationReport.h"
#include "forms/ExplanationPage.h"
#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/SaveDialog.h"
#include "tax/common/TableAmounts.h"
#include "tax/explain/Explanation.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/SampleYearResults.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void calculateSampleYearWithOneChild()
{
    Form4->findChild<QRadioButton *>(u"RadioButton2"_s)->click();
    Form1->Table.FillSampleYear();
    Form5->Button1->click();
}

TLawYearResults sampleYearOfTheCore(int year)
{
    TIncomeTable table;
    table.FillSampleYear();
    return ComputeLawYear(ReadTableAmounts(table), BasisOf(TChildrenCount::One),
                          ResolveLawYear(BuiltInRules(), year));
}

QString formulaText(const char *label)
{
    return Form5->TabSheet1->findChild<QLabel *>(QLatin1StringView(label))->text();
}

} // namespace

class TestTaxPeriodWindow : public QObject {
    Q_OBJECT

    QStringList m_errors;

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }

    void cleanup()
    {
        destroyFormsAndErrorCollection();
        TSaveDialog::SetNextResult(std::nullopt);
        TSaveDialog savedNothing(nullptr);
        savedNothing.Execute(); // a result no test used is not left for the next
    }

    // One line above the figures says which rules they follow; the legend and
    // the help describe those rules.
    void rulesOfTheChoiceAreShown()
    {
        auto *line = Form5->TabSheet1->findChild<QLabel *>(u"Label68"_s);
        QCOMPARE(line, Form5->Label68);
        QCOMPARE(line->text(), u"Формулы программы (правила 2009–2010 гг.), не закон года; год — "
                               u"в «Налоговый период»."_s);
        const QString designHelp = Form2->Memo1->toPlainText();
        QVERIFY(designHelp.startsWith(u"Данное программное средство предназначено для расчета"_s));
        QVERIFY(Form5->TabSheet2->findChild<QLabel *>(u"Label59"_s)->isVisibleTo(Form5->TabSheet2));
        QVERIFY(!Form5->Memo3->isVisibleTo(Form5->TabSheet2));

        ChoosePeriod(u"2024 год"_s);
        QCOMPARE(line->text(),
                 u"Закон 2024 года: налог с начала года по шкале, как удерживает работодатель."_s);
        const QStringList rules = TaxPeriodRulesText(TTaxPeriod{2024}, BuiltInRules());
        QCOMPARE(Form5->Memo3->toPlainText(), rules.join(u'\n'));
        QVERIFY(Form5->Memo3->isVisibleTo(Form5->TabSheet2));
        for (const QLabel *label : Form5->TabSheet2->findChildren<QLabel *>())
            QVERIFY2(!label->isVisibleTo(Form5->TabSheet2), qPrintable(label->objectName()));
        const QString help = Form2->Memo1->toPlainText();
        QVERIFY2(help.contains(u"по закону 2024 года"_s), qPrintable(help));
        QVERIFY(help.contains(rules.join(u'\n')));
        QVERIFY(!help.contains(u"280 000"_s)); // the design's limit is not 2024's

        showWindow(Form5);
        for (QWidget *page : {Form5->TabSheet1, Form5->TabSheet2}) {
            Form5->PageControl1->setCurrentWidget(page);
            const QStringList faults = WindowLayout::faults(page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }

        ChoosePeriod(u"Формулы программы (классический расчет)"_s);
        QVERIFY(line->text().startsWith(u"Формулы программы"_s));
        QCOMPARE(Form2->Memo1->toPlainText(), designHelp);
        QVERIFY(!Form5->Memo3->isVisibleTo(Form5->TabSheet2));
        QVERIFY(Form5->TabSheet2->findChild<QLabel *>(u"Label59"_s)->isVisibleTo(Form5->TabSheet2));
    }

    // The choice is kept for the next run in the user's configuration folder;
    // the first run, and a choice the rules no longer cover, start with the
    // own formulas.
    void choiceRememberedForTheNextRun_data()
    {
        QTest::addColumn<QString>("chosen");   // empty: nothing chosen in this run
        QTest::addColumn<QString>("stored");   // as the settings file then holds it
        QTest::addColumn<QString>("restored"); // the list's text after the restart

        const QString own = u"Формулы программы (классический расчет)"_s;
        QTest::newRow("first run") << QString() << QString() << own;
        QTest::newRow("a year") << u"2024 год"_s << u"2024"_s << u"2024 год"_s;
        QTest::newRow("back to the own formulas") << own << u"own"_s << own;
        QTest::newRow("a year the rules do not cover") << QString() << u"1990"_s << own;
        QTest::newRow("a value that is no year") << QString() << u"abc"_s << own;
    }

    void choiceRememberedForTheNextRun()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QFETCH(QString, restored);
        QTemporaryDir configuration;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuration.path());
        const QString file = configuration.filePath(u"monthtax/monthtax.ini"_s);

        if (!chosen.isEmpty()) {
            if (chosen.startsWith(u"Формулы"_s))
                ChoosePeriod(u"2025 год"_s);
            ChoosePeriod(chosen);
        } else if (!stored.isEmpty()) {
            QSettings(file, QSettings::IniFormat).setValue(u"TaxPeriod"_s, stored);
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(u"TaxPeriod"_s).toString(), stored);

        // The next run.
        DestroyForms();
        CreateForms();
        RestoreRememberedChoices();
        QCOMPARE(TaxPeriodChoiceText(Form7->Period()), restored);
        QCOMPARE(Form5->windowTitle(), CalculationCaption(Form7->Period()));
        QCOMPARE(Form5->Label68->text(), TaxPeriodRulesLine(Form7->Period()));
        WithPeriodWindowOpen([&] {
            QCOMPARE(Form7->ListBox1->currentItem()->text(), restored);
            Form7->Button2->click();
        });
        QSettings::setPath(
            QSettings::IniFormat, QSettings::UserScope,
            qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + u"/.config"_s));
        QCOMPARE(m_errors, QStringList());
    }

    void menuItemAndWindow()
    {
        QCOMPARE(itemNames(Form6->N6).mid(1, 2), (QStringList{u"N8"_s, u"N10"_s}));
        QCOMPARE(menuItem("N10")->iconText(), u"Налоговый период"_s);
        QCOMPARE(Form7->objectName(), u"Form7"_s);
        QCOMPARE(Form7->windowTitle(), u"Налоговый период"_s);
        checkFixedToolWindow(*Form7, QSize(640, 400));
        QVERIFY(!Form7->Period().LawYear);

        WithPeriodWindowOpen([] {
            QCOMPARE(QApplication::activeModalWidget(), Form7);
            QStringList items;
            for (int row = 0; row < Form7->ListBox1->count(); ++row)
                items << Form7->ListBox1->item(row)->text();
            QStringList expected{u"Формулы программы (классический расчет)"_s};
            for (int year = BuiltInRules().LastYear; year >= BuiltInRules().FirstYear; --year)
                expected << u"%1 год"_s.arg(year);
            QCOMPARE(items, expected);
            QVERIFY(expected.contains(u"2025 год"_s));
            QCOMPARE(Form7->ListBox1->currentRow(), 0); // the own formulas at start
            QVERIFY(Form7->Memo1->toPlainText().startsWith(u"Формулы программы — ее собственный "
                                                           u"классический расчет"_s));
            const QStringList faults = WindowLayout::faults(Form7);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            // The list does not scroll sideways: every choice reads whole.
            for (int row = 0; row < Form7->ListBox1->count(); ++row) {
                const QRect item = Form7->ListBox1->visualItemRect(Form7->ListBox1->item(row));
                const int text = Form7->ListBox1->fontMetrics().horizontalAdvance(items[row]);
                QVERIFY2(text + 8 <= Form7->ListBox1->viewport()->width() && item.isValid(),
                         qPrintable(items[row]));
            }
            Form7->Button2->click();
        });
    }

    void okCancelEscape_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<int>>("year");
        QTest::newRow("OK applies") << u"OK"_s << std::optional<int>(2025);
        QTest::newRow("Отмена keeps") << u"Отмена"_s << std::optional<int>(2016);
        QTest::newRow("Escape keeps") << u"Escape"_s << std::optional<int>(2016);
        QTest::newRow("closing keeps") << u"close"_s << std::optional<int>(2016);
    }

    void okCancelEscape()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<int>, year);
        ChoosePeriod(u"2016 год"_s);
        QCOMPARE(Form7->Period().LawYear, std::optional<int>(2016));

        WithPeriodWindowOpen([&] {
            QCOMPARE(Form7->ListBox1->currentItem()->text(), u"2016 год"_s);
            SelectPeriod(u"2025 год"_s);
            if (how == u"OK"_s)
                QTest::mouseClick(Form7->Button1, Qt::LeftButton);
            else if (how == u"Отмена"_s)
                QTest::mouseClick(Form7->Button2, Qt::LeftButton);
            else if (how == u"Escape"_s)
                QTest::keyClick(Form7->ListBox1, Qt::Key_Escape);
            else
                Form7->close();
        });
        QCOMPARE(Form7->Period().LawYear, year);
        QCOMPARE(Form5->windowTitle(), u"Расчет НДФЛ за %1 год"_s.arg(*year));
        // The next showing offers the choice in force again.
        WithPeriodWindowOpen([&] {
            QCOMPARE(Form7->ListBox1->currentItem()->text(), u"%1 год"_s.arg(*year));
            Form7->Button2->click();
        });
    }

    void rulesTextOfAYear_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("fragments");
        const QString childLimit2025 =
            ResolveLawYear(BuiltInRules(), 2025).LawOf(TLawParameter::ChildLimit);
        QTest::newRow("2025")
            << u"2025 год"_s
            << QStringList{
                   u"Ставки по налоговой базе с начала года: 13 % с базы до 2 400 000 руб.; 15 % "
                   u"с части свыше 2 400 000 руб. до 5 000 000 руб.; 18 % с части свыше "
                   u"5 000 000 руб. до 20 000 000 руб.; 20 % с части свыше 20 000 000 руб. до "
                   u"50 000 000 руб.; 22 % с части свыше 50 000 000 руб. ("_s,
                   u"  вычета 400 руб. нет ("_s,
                   u"  на детей: на первого 1 400 руб., на второго 2 800 руб., на третьего и "
                   u"каждого следующего 6 000 руб. ("_s,
                   u"  на ребенка-инвалида: 12 000 руб. в дополнение к вычету по очередности "
                   u"рождения ("_s,
                   u"  вычеты на детей даются, пока облагаемый доход с начала года не больше "
                   u"450 000 руб. (%1)."_s.arg(childLimit2025),
                   u"  подарки от организаций и предпринимателей — до 4 000 руб. за год (НК РФ "
                   u"ст. 217 п. 28"_s};
        QTest::newRow("2010")
            << u"2010 год"_s
            << QStringList{u"Ставки по налоговой базе с начала года: 13 % со всей налоговой "
                           u"базы ("_s,
                           u"  400 руб., пока облагаемый доход с начала года не больше 40 000 "
                           u"руб. ("_s,
                           u"  на ребенка-инвалида: вычет на него удваивается ("_s};
        QTest::newRow("own formulas")
            << u"Формулы программы (классический расчет)"_s
            << QStringList{u"  400 руб., пока доход с начала периода меньше 40 000 руб.;"_s,
                           u"меньше 280 000 руб."_s};
    }

    void rulesTextOfAYear()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, fragments);
        WithPeriodWindowOpen([&] {
            SelectPeriod(choice);
            const QString text = Form7->Memo1->toPlainText();
            for (const QString &fragment : fragments)
                QVERIFY2(text.contains(fragment), qPrintable(fragment + u"\n---\n"_s + text));
            QVERIFY(Form7->Memo1->isReadOnly());
            Form7->Button2->click();
        });
        QVERIFY(!Form7->Period().LawYear); // only looked at
    }

    void calculationUnderALawYear()
    {
        ChoosePeriod(u"2025 год"_s);
        QCOMPARE(Form5->windowTitle(), u"Расчет НДФЛ за 2025 год"_s);
        QCOMPARE(formulaText("Label7"), u"x1 = НДФЛ за январь по шкале 2025 г. с базы января"_s);
        QCOMPARE(formulaText("Label15"),
                 u"x2 = НДФЛ с начала года (янв.–фев.) по шкале 2025 г. - удержанный ранее (x1)"_s);
        QCOMPARE(formulaText("Label25"), u"x12 = НДФЛ с начала года (янв.–дек.) по шкале 2025 г. "
                                         u"- удержанный ранее (x1 + … + x11)"_s);

        showWindow(Form5);
        calculateSampleYearWithOneChild();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        const TLawYearResults core = sampleYearOfTheCore(2025);
        QStringList taxes;
        QStringList exempt;
        for (const TLawMonth &month : core.Months) {
            taxes << QString::number(month.Withholding / 100);
            exempt << QString::number(month.ExemptTotal / 100);
        }
        taxes << QString::number(core.YearWithholding / 100);
        QCOMPARE(resultTexts(), taxes);
        QCOMPARE(resultTexts().mid(0, 3), SampleYear2025OneChild.mid(0, 3));
        QCOMPARE(resultTexts().at(12), u"331830"_s);
        // The law's exempt sums: 4000 of each allowance kind, the voucher, the aid.
        QCOMPARE(nonTaxableTexts(), exempt);
        QCOMPARE(nonTaxableTexts(),
                 (QStringList{u"0"_s, u"4000"_s, u"4000"_s, u"90000"_s, u"135000"_s, u"0"_s, u"0"_s,
                              u"4000"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));

        const QStringList faults = WindowLayout::faults(Form5->TabSheet1);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void backToTheOwnFormulas()
    {
        const QString label15 = formulaText("Label15");
        const QSize label15Size = Form5->findChild<QLabel *>(u"Label15"_s)->size();
        ChoosePeriod(u"2025 год"_s);
        calculateSampleYearWithOneChild();
        QCOMPARE(resultTexts().at(12), u"331830"_s);

        // The figures of other rules are emptied with the change.
        ChoosePeriod(u"Формулы программы (классический расчет)"_s);
        QCOMPARE(resultTexts(), QStringList(13, QString()));
        QVERIFY(Form5->TabSheet3->Explanation().IsEmpty());
        QCOMPARE(Form5->windowTitle(), u"Расчет НДФЛ"_s);
        QCOMPARE(formulaText("Label15"), label15);
        QCOMPARE(Form5->findChild<QLabel *>(u"Label15"_s)->size(), label15Size);
        Form5->Button1->click();
        QCOMPARE(resultTexts().at(0), u"23270"_s);
        QCOMPARE(resultTexts().at(12), u"329420"_s);
        QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);
    }

    void failedLawYearCalculationChangesNoField()
    {
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        Form5->Button1->click();
        QCOMPARE(resultTexts().at(0), u"23400"_s);
        // The figures of the old table go with its change; the failing run
        // writes none of its own over what the fields then show.
        Form1->Table.SetCell(7, 2, u"12a"_s);
        QCOMPARE(resultTexts(), QStringList(13, QString()));
        for (QLineEdit *field : Form5->Edit)
            field->setText(u"old"_s);
        Form5->Button1->click();
        QCOMPARE(m_errors, QStringList{u"''12a'' is not a valid integer value."_s});
        QCOMPARE(resultTexts(), QStringList(13, u"old"_s));
        QVERIFY(Form5->TabSheet3->Explanation().IsEmpty());
    }

    void explanationPage()
    {
        QCOMPARE(Form5->PageControl1->tabText(2), u"Подробный расчет"_s);
        QCOMPARE(Form5->PageControl1->widget(2), Form5->TabSheet3);
        QCOMPARE(Form5->TabSheet3->objectName(), u"TabSheet3"_s);
        TExplanationPage *page = Form5->TabSheet3;
        QCOMPARE(page->StringGrid1->rowCount(), 0); // empty until a calculation
        QVERIFY(!page->Button4->isEnabled());

        ChoosePeriod(u"2025 год"_s);
        calculateSampleYearWithOneChild();
        showWindow(Form5);
        Form5->PageControl1->setCurrentWidget(page);
        QCOMPARE(page->StringGrid1->rowCount(), 12);
        QCOMPARE(page->StringGrid1->columnCount(), 8);
        QStringList february;
        for (int column = 0; column < 8; ++column)
            february << page->StringGrid1->item(1, column)->text();
        QCOMPARE(february, (QStringList{u"Февраль"_s, u"270000"_s, u"4000"_s, u"446000"_s,
                                        u"1400"_s, u"443200"_s, u"57616"_s, u"34398"_s}));
        QCOMPARE(page->StringGrid1->horizontalHeaderItem(3)->toolTip(),
                 u"Облагаемый доход с начала года"_s);
        const QString sentences = page->Memo2->toPlainText();
        QVERIFY(sentences.startsWith(u"Февраль: необлагаемые 4 000 руб. за год по виду "
                                     u"«Материальная помощь» исчерпаны"_s));
        QVERIFY(sentences.contains(u"\nДекабрь: налоговая база с начала года (2 532 200 руб.) "
                                   u"больше 2 400 000 руб. — часть сверх этой суммы облагается "
                                   u"по ставке 15 % (НК РФ ст. 224 п. 1"_s));
        QVERIFY(page->Label66->text().startsWith(u"2025 год по закону"_s));
        QCOMPARE(page->StringGrid1->verticalScrollBar()->maximum(), 0); // all twelve in view
        const QStringList faults = WindowLayout::faults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // Both resets empty the page.
        Form5->Button2->click();
        QCOMPARE(page->StringGrid1->rowCount(), 0);
        QVERIFY(page->Memo2->toPlainText().isEmpty());
        Form5->Button1->click();
        QCOMPARE(page->StringGrid1->rowCount(), 12);
        Form1->Button1->click();
        QCOMPARE(page->StringGrid1->rowCount(), 0);
    }

    void ownFormulasExplained()
    {
        calculateSampleYearWithOneChild();
        TExplanationPage *page = Form5->TabSheet3;
        QCOMPARE(page->StringGrid1->rowCount(), 12);
        QCOMPARE(page->StringGrid1->item(11, 6)->text(), resultTexts().at(12));
        QVERIFY(page->Memo2->toPlainText().startsWith(u"Январь: доход с начала периода "
                                                      u"(180 000 руб.) не меньше 40 000 руб."_s));
    }

    void copyPastesIntoASpreadsheet()
    {
        ChoosePeriod(u"2025 год"_s);
        calculateSampleYearWithOneChild();
        TExplanationPage *page = Form5->TabSheet3;
        showWindow(Form5);
        Form5->PageControl1->setCurrentWidget(page);
        page->StringGrid1->setFocus();
        page->StringGrid1->setCurrentCell(4, 2); // the whole table, not the current cell
        QApplication::clipboard()->clear();
        QTest::keyClick(page->StringGrid1, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, ExplanationTsv(page->Explanation()));
        const QStringList lines = copied.split(u'\n');
        QCOMPARE(lines.at(0).split(u'\t').size(), 8);
        QCOMPARE(lines.at(1), u"Январь\t180000\t0\t180000\t1400\t178600\t23218\t23218"_s);

        QApplication::clipboard()->clear();
        page->Button5->click();
        QCOMPARE(QApplication::clipboard()->text(), copied);

        // Ctrl+C with a button of the page focused copies the table too; in
        // the sentences it copies what is selected there.
        QApplication::clipboard()->clear();
        page->Button4->setFocus();
        QTest::keyClick(page->Button4, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), copied);
        page->Memo2->setFocus();
        page->Memo2->selectAll();
        QTest::keyClick(page->Memo2, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), page->Memo2->toPlainText());
    }

    void csvSave()
    {
        ChoosePeriod(u"2025 год"_s);
        calculateSampleYearWithOneChild();
        TExplanationPage *page = Form5->TabSheet3;
        QTemporaryDir folder;
        const QString path = folder.filePath(u"2025.csv"_s);

        TSaveDialog::SetNextResult(std::nullopt); // cancelled
        page->Button4->click();
        QVERIFY(!QFile::exists(path));
        // What the real dialog offers.
        QFileDialog dialog;
        page->SaveDialog2->Configure(dialog);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.defaultSuffix(), u"csv"_s);
        QCOMPARE(dialog.nameFilters(), (QStringList{u"таблицы CSV (*.csv)"_s, u"все файлы (*)"_s}));
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), u"НДФЛ за 2025 год.csv"_s);

        TSaveDialog::SetNextResult(path);
        page->Button4->click();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ExplanationCsv(page->Explanation()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"2025.csv"_s});
        // Where it went, in the page's own line: no box to close.
        QCOMPARE(page->Label70->toolTip(),
                 u"Сохранено в файл %1"_s.arg(QDir::toNativeSeparators(path)));
        QVERIFY(page->Label70->text().endsWith(u"2025.csv"_s));
    }

    // The save refuses in Russian, saying what the name is, and replaces
    // nothing that is not a regular file.
    void csvSaveFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such folder")
            << u"missing/2025.csv"_s << u"Файл не сохранен: папки «%1/missing» нет."_s;
        QTest::newRow("a folder of that name")
            << u"taken"_s << u"Файл не сохранен: «%1/taken» — папка, а не файл."_s;
        QTest::newRow("a named pipe")
            << u"pipe.csv"_s << u"Файл не сохранен: «%1/pipe.csv» — не обычный файл, а канал."_s;
    }

    void csvSaveFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ChoosePeriod(u"2025 год"_s);
        calculateSampleYearWithOneChild();
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(u"taken"_s));
        const QString pipe = folder.filePath(u"pipe.csv"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString path = folder.filePath(name);

        TSaveDialog::SetNextResult(path);
        Form5->TabSheet3->Button4->click();
        QCOMPARE(m_errors, QStringList{message.arg(folder.path())});
        // Nothing written, no temporary file left, the pipe still a pipe.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile() && !QFileInfo(pipe).isDir());
    }
};

QTEST_MAIN(TestTaxPeriodWindow)
#include "tst_taxperiodwindow.moc"
