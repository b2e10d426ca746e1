// SPDX-License-Identifier: MIT

// The payslip window's pages of справки о доходах: a person's year across
// employers and one справка's check, from the hand-made справки of
// tests/data/statement/check, read and checked as the command line does;
// copying and saving the year; and the monthly check beside them.

#include "forms/StatementPages.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit8.h"
#include "income/IncomeStatement.h"
#include "platform/gui/SaveDialog.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"
#include "tax/law/LawRules.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A справка in force with its check, as the command line reports it.
struct TChecked {
    QString FileName;
    TIncomeStatement Statement;
    TStatementCheck Check;
};

std::vector<TChecked> checkedFiles(const QStringList &names)
{
    QList<TIncomeStatement> all;
    QStringList files;
    for (const QString &name : names) {
        const QString path = QStringLiteral(MONTHTAX_TEST_DATA "/statement/check/") + name;
        for (const TIncomeStatement &statement : ReadIncomeStatements(path)) {
            all << statement;
            files << path;
        }
    }
    std::vector<TChecked> checked;
    const QList<TIncomeStatement> inForce = StatementsInForce(all);
    const QList<qsizetype> indexes = StatementsInForceIndexes(all);
    for (qsizetype i = 0; i < inForce.size(); ++i) {
        const TIncomeStatement &statement = inForce[i];
        checked.push_back(
            {files[indexes[i]], statement,
             CheckStatement(statement, ResolveLawYear(BuiltInRules(), statement.TaxYear),
                            BuiltInRules())});
    }
    return checked;
}

const TChecked &numbered(const std::vector<TChecked> &checked, const QString &number)
{
    for (const TChecked &one : checked) {
        if (one.Statement.Number == number)
            return one;
    }
    qFatal("no справка № %s", qPrintable(number));
}

TYearAcrossEmployers acrossOf(const std::vector<TChecked> &checked)
{
    std::vector<const TIncomeStatement *> statements;
    std::vector<const TStatementCheck *> checks;
    for (const TChecked &one : checked) {
        statements.push_back(&one.Statement);
        checks.push_back(&one.Check);
    }
    return YearAcrossEmployers(statements, checks,
                               ResolveLawYear(BuiltInRules(), statements.front()->TaxYear));
}

TYearAcrossEmployers yearOf(const QString &stem)
{
    return acrossOf(checkedFiles({stem + u"-a.xml"_s, stem + u"-b.xml"_s}));
}

TYearAcrossPage &acrossPage()
{
    return *qobject_cast<TYearAcrossPage *>(Form8->TabSheet2);
}

TStatementCheckPage &checkPage()
{
    return *qobject_cast<TStatementCheckPage *>(Form8->TabSheet3);
}

// The rows of a grid, their cells joined by "|".
QStringList gridRows(const QTableWidget &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

// The figures of the справка page shown bold on yellow, by name.
QStringList markedFigures()
{
    const QTableWidget &grid = *checkPage().StringGrid3;
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QTableWidgetItem *item = grid.item(row, 0);
        if (item->font().bold() && item->background().color().isValid())
            names << item->text();
    }
    return names;
}

void verifyLaidOut(QWidget *page)
{
    Form8->PageControl1->setCurrentWidget(page);
    // The room the monthly check was laid out in.
    QCOMPARE(page->size(), QSize(720, 558));
    const QStringList faults = WindowLayout::faults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(page->objectName() + u": "_s + faults.join(u'\n')));
}

} // namespace

class TestStatementPages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }
    void cleanup()
    {
        destroyFormsAndErrorCollection();
        TSaveDialog::SetNextResult(std::nullopt);
    }

    void pagesAndLayout()
    {
        QTabWidget *pages = Form8->PageControl1;
        QCOMPARE(pages->objectName(), u"PageControl1"_s);
        QCOMPARE(pages->count(), 3);
        const QStringList captions{u"Сверка по месяцам"_s, u"Год у нескольких работодателей"_s,
                                   u"Справка о доходах"_s};
        const QList<QWidget *> sheets{Form8->TabSheet1, Form8->TabSheet2, Form8->TabSheet3};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pages->tabText(i), captions[i]);
            QCOMPARE(pages->widget(i), sheets[i]);
            QCOMPARE(sheets[i]->objectName(), u"TabSheet%1"_s.arg(i + 1));
        }
        QCOMPARE(pages->currentWidget(), Form8->TabSheet1);
        // The monthly check's controls moved to its page as they were.
        for (const QString &name : {u"Edit1"_s, u"Edit12"_s, u"Button1"_s, u"StringGrid1"_s,
                                    u"Label1"_s, u"Label16"_s, u"Label17"_s, u"Memo1"_s})
            QVERIFY2(Form8->TabSheet1->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly),
                     qPrintable(name));

        // Until справки are shown the pages say where they come from.
        for (const QLabel *heading : {acrossPage().Label18, checkPage().Label20})
            QVERIFY2(heading->text().contains(u"«Ввод данных из справки о доходах»"_s),
                     qPrintable(heading->text()));
        QCOMPARE(acrossPage().StringGrid2->rowCount(), 0);
        QCOMPARE(checkPage().StringGrid3->rowCount(), 0);
        QVERIFY(!acrossPage().Button2->isEnabled());
        QVERIFY(!acrossPage().Button3->isEnabled());

        showWindow(Form8);
        QCOMPARE(QApplication::focusWidget(), Form8->Edit[0]);
        for (QWidget *sheet : sheets)
            verifyLaidOut(sheet);

        // The longest texts the hand-made справки give.
        const std::vector<TChecked> causes = checkedFiles({u"causes-2025.xml"_s});
        const TChecked &leftOut = numbered(causes, u"6"_s);
        Form8->ShowStatementCheck(leftOut.FileName, leftOut.Statement, leftOut.Check);
        verifyLaidOut(Form8->TabSheet3);
        Form8->ShowYearAcross(yearOf(u"child-two-employers-2024"_s));
        verifyLaidOut(Form8->TabSheet2);
        // The employers and the total without scrolling.
        const QTableWidget &grid = *acrossPage().StringGrid2;
        QVERIFY(grid.viewport()->rect().contains(grid.visualItemRect(grid.item(2, 7))));
        QCOMPARE(m_errors, QStringList());
    }

    void yearAcross_data()
    {
        QTest::addColumn<QString>("files");
        QTest::addColumn<bool>("overWithheld"); // 700 roubles more withheld by the second
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");

        const QString north = u"ООО «Северный ветер»|7701123589/770101001|"_s;
        const QString harbour = u"АО «Тихая гавань»|5003123458/500301001|"_s;
        const QString total = u"Всего|||"_s;
        QTest::newRow("2025 past 2.4 million, to pay")
            << u"two-employers-2025"_s << false
            << u"Снегирёва Алёна Викторовна, ИНН 770123456703, 2025 год"_s
            << QStringList{north + u"3|1800000,00|1800000,00|234000,00|234000,00|0,00"_s,
                           harbour + u"8|1200000,00|1200000,00|156000,00|156000,00|0,00"_s,
                           total + u"3000000,00|3000000,00|390000,00|390000,00|0,00"_s}
            << u"Налог за год по всему доходу: 402 000 руб. Итого к уплате по уведомлению "
               "налогового органа: 12 000 руб., не позднее 01.12.2026."_s;
        QTest::newRow("2024 child deduction twice, to pay")
            << u"child-two-employers-2024"_s << false
            << u"Федоров Глеб Андреевич, ИНН 780246801392, 2024 год"_s
            << QStringList{north + u"5|480000,00|468800,00|60944,00|60944,00|0,00"_s,
                           harbour + u"2|360000,00|344600,00|44798,00|44798,00|0,00"_s,
                           total + u"840000,00|813400,00|105742,00|105742,00|0,00"_s}
            << u"Налог за год по всему доходу: 108 290 руб. Итого к уплате по уведомлению "
               "налогового органа: 2 548 руб., не позднее 01.12.2025."_s;
        QTest::newRow("2024 without deductions, over-withheld: to claim")
            << u"child-two-employers-2024"_s << true
            << u"Федоров Глеб Андреевич, ИНН 780246801392, 2024 год"_s
            << QStringList{north + u"5|480000,00|480000,00|62400,00|62400,00|0,00"_s,
                           harbour + u"2|360000,00|360000,00|46800,00|47500,00|0,00"_s,
                           total + u"840000,00|840000,00|109200,00|109900,00|0,00"_s}
            << u"Налог за год по всему доходу: 109 200 руб. Доплачивать нечего: работодатели "
               "исчислили налог за 2024 год по всему доходу полностью. Вернуть можно: "
               "700 руб."_s;
    }

    void yearAcross()
    {
        QFETCH(QString, files);
        QFETCH(bool, overWithheld);
        QFETCH(QString, person);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);

        std::vector<TChecked> checked = checkedFiles({files + u"-a.xml"_s, files + u"-b.xml"_s});
        if (overWithheld) {
            // As the employers would report the year without the deductions.
            for (TChecked &one : checked) {
                TIncomeStatement &statement = one.Statement;
                TStatementTotals &totals = statement.Sections[0].Totals;
                statement.Sections[0].Deductions.clear();
                totals.TaxBaseKopecks = totals.TotalIncomeKopecks;
                totals.TaxComputedRoubles = *totals.TaxBaseKopecks * 13 / 10000;
                totals.WithheldRoubles = totals.TaxComputedRoubles;
            }
            TStatementTotals &second = checked[1].Statement.Sections[0].Totals;
            *second.WithheldRoubles += 700;
            second.OverWithheldRoubles = 700;
            for (TChecked &one : checked)
                one.Check = CheckStatement(one.Statement, ResolveLawYear(BuiltInRules(), 2024),
                                           BuiltInRules());
        }
        const TYearAcrossEmployers year = acrossOf(checked);

        showWindow(Form8);
        Form8->ShowYearAcross(year);
        TYearAcrossPage &page = acrossPage();
        QCOMPARE(Form8->PageControl1->currentWidget(), Form8->TabSheet2);
        QCOMPARE(page.Label18->text(), u"Год по всем работодателям: "_s + person);
        QCOMPARE(page.StringGrid2->columnCount(), 8);
        QCOMPARE(page.StringGrid2->horizontalHeaderItem(3)->toolTip(), u"Общая сумма дохода"_s);
        QCOMPARE(gridRows(*page.StringGrid2), rows);
        QVERIFY(page.StringGrid2->item(2, 0)->font().bold()); // the total
        QVERIFY(!page.StringGrid2->item(1, 0)->font().bold());
        QCOMPARE(page.Label19->text(), summary);
        QCOMPARE(page.Memo2->toPlainText(), year.Sentences.join(u'\n'));
        // Each cause with its law.
        QVERIFY(page.Memo2->toPlainText().contains(u"(НК РФ ст. 2"_s));
        QVERIFY(page.Button2->isEnabled());
        QVERIFY(page.Button3->isEnabled());
        QCOMPARE(m_errors, QStringList());
    }

    void copyAndSave()
    {
        const TYearAcrossEmployers year = yearOf(u"two-employers-2025"_s);
        Form8->ShowYearAcross(year);
        TYearAcrossPage &page = acrossPage();

        QApplication::clipboard()->clear();
        page.Button2->click();
        const QStringList copied = QApplication::clipboard()->text().split(u'\n');
        // Whose year it is, then the table.
        QCOMPARE(copied.at(0), YearAcrossTitle(year));
        QVERIFY(copied.at(0).contains(u"Снегирёва Алёна Викторовна"_s));
        QCOMPARE(copied.at(1), QString());
        QCOMPARE(copied.at(2), u"Работодатель\tИНН/КПП\tСправка №\tОбщая сумма дохода\t"
                               "Налоговая база\tНалог исчисленный\tНалог удержанный\t"
                               "Налог не удержанный"_s);
        QCOMPARE(copied.at(3), u"ООО «Северный ветер»\t7701123589/770101001\t3\t1800000,00\t"
                               "1800000,00\t234000,00\t234000,00\t0,00"_s);
        QCOMPARE(copied.at(5), u"Всего\t\t\t3000000,00\t3000000,00\t390000,00\t390000,00\t0,00"_s);
        QCOMPARE(copied.at(7), u"Налог за год по всему доходу\t402000,00"_s);
        QCOMPARE(copied.mid(9, year.Sentences.size()), year.Sentences);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"год.csv"_s);
        TSaveDialog::SetNextResult(std::nullopt); // cancelled
        page.Button3->click();
        QVERIFY(!QFile::exists(path));
        QFileDialog dialog;
        page.SaveDialog1->Configure(dialog);
        QCOMPARE(dialog.defaultSuffix(), u"csv"_s);
        QCOMPARE(dialog.nameFilters(), (QStringList{u"таблицы CSV (*.csv)"_s, u"все файлы (*)"_s}));
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(),
                 u"НДФЛ за 2025 год по работодателям, Снегирёва.csv"_s);

        TSaveDialog::SetNextResult(path);
        page.Button3->click();
        QCOMPARE(m_errors, QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, YearAcrossCsv(year));
        QCOMPARE(page.Label21->toolTip(),
                 u"Сохранено в файл %1"_s.arg(QDir::toNativeSeparators(path)));
        // What a Russian spreadsheet opens: a byte order mark, ";" and CR LF;
        // a sentence with ";" in it stays one field.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.at(0).left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(lines.at(3)),
                 u"ООО «Северный ветер»;7701123589/770101001;3;1800000,00;1800000,00;234000,00;"
                 "234000,00;0,00\r"_s);
        const QString firstSentence = QString::fromUtf8(lines.at(9));
        QVERIFY2(firstSentence.startsWith(u'"') && firstSentence.endsWith(u"\"\r"_s),
                 qPrintable(firstSentence));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"год.csv"_s});
    }

    // The save refuses as the other saves of the windows do, in Russian, and
    // leaves nothing behind.
    void saveFailure()
    {
        Form8->ShowYearAcross(yearOf(u"two-employers-2025"_s));
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(u"taken.csv"_s));
        TSaveDialog::SetNextResult(folder.filePath(u"taken.csv"_s));
        acrossPage().Button3->click();
        QCOMPARE(m_errors, QStringList{u"Файл не сохранен: «%1» — папка, а не файл."_s.arg(
                               folder.filePath(u"taken.csv"_s))});
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo(folder.filePath(u"taken.csv"_s)).isDir());
    }

    void statementCheck_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("row");  // one row of the grid
        QTest::addColumn<QString>("memo"); // a line of the memo

        const QString causes = u"causes-2025.xml"_s;
        QTest::newRow("deduction past the limit")
            << QStringList{causes} << u"2"_s
            << u"Справка о доходах за 2025 год — causes-2025.xml, справка № 2: Гусев Ефим "
               "Львович, ИНН 773355779900; налоговый агент ООО «Северный ветер», ИНН 7701123589, "
               "КПП 770101001"_s
            << QStringList{u"Стандартные вычеты"_s,  u"Налоговая база"_s,
                           u"Налог исчисленный"_s,   u"Налог удержанный"_s,
                           u"База по ставке 13 %"_s, u"Налог по ставке 13 %"_s}
            << u"Стандартные вычеты|16 800,00|5 600,00|11 200,00"_s
            << u"Допущение: Право на вычеты на детей принято на весь год, с января по декабрь: "
               "справка не говорит, с какого по какой месяц оно было."_s;
        QTest::newRow("an income left out, a figure not given")
            << QStringList{causes} << u"6"_s << QString()
            << QStringList{u"Общая сумма дохода"_s,  u"Налоговая база"_s,
                           u"Налог исчисленный"_s,   u"Налог удержанный"_s,
                           u"База по ставке 13 %"_s, u"Налог по ставке 13 %"_s}
            << u"Налог не удержанный|—|0,00|"_s
            << u"Не вошло в расчет: доход с кодом 1400 — 20000"_s;
        QTest::newRow("a correction in force agrees")
            << QStringList{u"correction-2025-first.xml"_s, u"correction-2025-second.xml"_s}
            << u"1"_s
            << u"Справка о доходах за 2025 год — correction-2025-second.xml, справка № 1 "
               "(корректировка 01): Ветрова Дарина Олеговна, ИНН 771234567859; налоговый агент "
               "ООО «Северный ветер», ИНН 7701123589, КПП 770101001"_s
            << QStringList() << u"Налоговая база|1 194 400,00|1 194 400,00|0,00"_s
            << u"Цифры справки совпадают с расчетом по закону 2025 года."_s;
    }

    void statementCheck()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, number);
        QFETCH(QString, heading);
        QFETCH(QStringList, marked);
        QFETCH(QString, row);
        QFETCH(QString, memo);

        const std::vector<TChecked> checked = checkedFiles(files);
        const TChecked &one = numbered(checked, number);
        Form8->ShowStatementCheck(one.FileName, one.Statement, one.Check);
        TStatementCheckPage &page = checkPage();
        QCOMPARE(Form8->PageControl1->currentWidget(), Form8->TabSheet3);
        if (!heading.isEmpty())
            QCOMPARE(page.Label20->text(), heading);
        QCOMPARE(page.Label20->toolTip(), one.FileName);

        const QStringList rows = gridRows(*page.StringGrid3);
        QCOMPARE(rows.size(), qsizetype(StatementFigureCount + 2)); // one section at 13 %
        QVERIFY(rows.first().startsWith(u"Общая сумма дохода|"_s));
        QVERIFY2(rows.contains(row), qPrintable(rows.join(u'\n')));
        QCOMPARE(markedFigures(), marked);
        const QStringList lines = page.Memo3->toPlainText().split(u'\n');
        // The verdict first, then the cause.
        QCOMPARE(lines.first(), StatementVerdict(one.Check));
        QCOMPARE(lines.at(1), one.Check.Explanation);
        QVERIFY2(lines.contains(memo), qPrintable(lines.join(u'\n')));
        QCOMPARE(m_errors, QStringList());
    }

    // The year across employers is not the table's: the monthly check empties
    // itself when the table changes, the year keeps what it shows until
    // replaced. One справка and a year of several stand each alone: showing
    // one empties the other, so that no page shows another person.
    void monthlyCheckBesideStatements()
    {
        const std::vector<TChecked> causes = checkedFiles({u"causes-2025.xml"_s});
        const TChecked &first = numbered(causes, u"2"_s);
        Form8->ShowStatementCheck(first.FileName, first.Statement, first.Check);
        QVERIFY(checkPage().Label20->text().contains(u"справка № 2"_s));
        Form8->ShowYearAcross(yearOf(u"two-employers-2025"_s));
        QCOMPARE(checkPage().StringGrid3->rowCount(), 0);
        QVERIFY(!checkPage().StatementYear());

        showWindow(Form8);
        Form8->PageControl1->setCurrentWidget(Form8->TabSheet1);
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        Form4->findChild<QRadioButton *>(u"RadioButton2"_s)->click();
        QTest::keyClicks(Form8->Edit[0], u"23400"_s);
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        QCOMPARE(Form8->StringGrid1->item(0, 3)->text(), u"182"_s);
        QVERIFY(Form8->StringGrid1->item(0, 0)->font().bold());

        Form1->Table.SetCell(1, 1, u"180001"_s);
        QVERIFY(!Form8->StringGrid1->item(0, 3));
        QVERIFY(!Form8->StringGrid1->item(0, 0)->font().bold());
        QCOMPARE(acrossPage().StringGrid2->rowCount(), 3);
        QVERIFY(!acrossPage().Memo2->toPlainText().isEmpty());
        QCOMPARE(m_errors, QStringList());

        // Another справка and another year take the places of the first.
        const TChecked &second = numbered(causes, u"1"_s);
        Form8->ShowStatementCheck(second.FileName, second.Statement, second.Check);
        QVERIFY(checkPage().Label20->text().contains(u"справка № 1:"_s));
        QCOMPARE(markedFigures(), QStringList());
        QCOMPARE(checkPage().Memo3->toPlainText().split(u'\n').at(1), second.Check.Explanation);
        QCOMPARE(acrossPage().StringGrid2->rowCount(), 0);
        QVERIFY(!acrossPage().Button2->isEnabled());
        Form8->ShowYearAcross(yearOf(u"child-two-employers-2024"_s));
        QVERIFY(acrossPage().Label18->text().endsWith(u"2024 год"_s));
        QCOMPARE(acrossPage().StringGrid2->rowCount(), 3);
        QCOMPARE(acrossPage().StringGrid2->item(0, 2)->text(), u"5"_s);
    }

private:
    QStringList m_errors;
};

QTEST_MAIN(TestStatementPages)
#include "tst_statementpages.moc"
