// SPDX-License-Identifier: MIT

// The calculation window's PDF report, made without any printer: written
// through its save dialog and read back with the tools that stand for a
// user's viewer (text extraction and search, the list of fonts, the page
// size). Printing and saving say so when there is no calculation behind them.

#include "forms/ExplanationPage.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit8.h"
#include "income/IncomeTable.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenDialog.h"
#include "platform/gui/SaveDialog.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/SalaryFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString SampleYearFile = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");

std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text a viewer finds, line by line as extraction reads it.
QString pdfText(const QString &pdf)
{
    return run(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}).value_or(QString());
}

// Text compared without its line breaks and blanks: the page breaks a long
// sentence wherever it must.
QString solid(QString text)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.remove(blanks);
}

// Closes every modal window that comes up while it lives, counting them: a
// dialog that should not open must not hang the test either.
class TModalCounter final : public QObject {
public:
    TModalCounter()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++Count;
                modal->close();
            }
        });
        m_poll.start(10);
    }
    int Count = 0;

private:
    QTimer m_poll;
};

void calculate()
{
    Form5->Button1->click();
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buttonAndDialog();
    void reportOfACalculation_data();
    void reportOfACalculation();
    void fontsEmbeddedOnA4();
    void nothingBehindThePrintoutOrReport_data();
    void nothingBehindThePrintoutOrReport();
    void failedWriteLeavesTheOldFile();

private:
    // Saves the report through the dialog as `file`; the report's text.
    QString saveReport(const QString &file);

    QStringList m_errors;
    QStringList m_messages;
    std::optional<QTemporaryDir> m_folder;
};

void TestPdfReport::init()
{
    createFormsCollectingErrors(m_errors);
    m_folder.emplace();
    m_messages.clear();
    SetMessageObserver([this](const QString &text) { m_messages << text; });
}

void TestPdfReport::cleanup()
{
    SetMessageObserver(nullptr);
    destroyFormsAndErrorCollection();
}

QString TestPdfReport::saveReport(const QString &file)
{
    TSaveDialog::SetNextResult(file);
    Form5->Button6->click();
    return pdfText(file);
}

void TestPdfReport::buttonAndDialog()
{
    QCOMPARE(Form5->Button6->objectName(), u"Button6"_s);
    QCOMPARE(Form5->Button6->text(), u"Сохранить отчет в PDF…"_s);
    QVERIFY(Form5->Button6->isEnabled());
    QCOMPARE(Form5->SaveDialog3->objectName(), u"SaveDialog3"_s);
    QCOMPARE(Form5->SaveDialog3->DefaultExt, u"pdf"_s);
    QCOMPARE(Form5->SaveDialog3->Filter, u"документы PDF (*.pdf)|*.pdf|все файлы|*.*"_s);

    // The name offered: the period's, or the salary file's beside it.
    Form1->Table.FillSampleYear();
    calculate();
    TSaveDialog::SetNextResult(std::nullopt);
    Form5->Button6->click();
    QCOMPARE(Form5->SaveDialog3->FileName, u"НДФЛ.pdf"_s);

    TOpenDialog::SetNextResult(SampleYearFile);
    triggerAction(menuItem("N9"));
    calculate();
    TSaveDialog::SetNextResult(std::nullopt);
    Form5->Button6->click();
    QCOMPARE(Form5->SaveDialog3->FileName,
             QFileInfo(SampleYearFile).dir().filePath(u"sample-year.pdf"_s));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_messages, QStringList());
}

void TestPdfReport::reportOfACalculation_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("changed"); // a cell typed over after the sample year or the file
    QTest::addColumn<QString>("withheldJanuary"); // empty: the payslip window is empty
    QTest::addColumn<QStringList>("fragments");   // besides what every report has

    const QString own = u"Формулы программы (классический расчет)"_s;
    QTest::newRow("own formulas, the sample year")
        << own << false << false << QString()
        << QStringList{u"Расчет НДФЛ"_s, u"Доходы — пример, заполненный программой."_s,
                       u"Формулы программы (правила 2009–2010 гг.), не закон года"_s,
                       u"НДФЛ за налоговый период: 329420 руб."_s};
    QTest::newRow("own formulas, typed")
        << own << false << true << QString()
        << QStringList{u"Расчет НДФЛ"_s, u"Доходы введены вручную."_s};
    QTest::newRow("2025, read from a file, with the payslips")
        << u"2025 год"_s << true << false << u"23400"_s
        << QStringList{u"Расчет НДФЛ за 2025 год"_s,
                       u"Доходы из файла %1."_s.arg(QDir::toNativeSeparators(SampleYearFile)),
                       u"Закон 2025 года: налог с начала года по шкале"_s,
                       u"Ставки по налоговой базе с начала года: 13 %"_s,
                       u"НДФЛ за период (удержано за год): 331 830 руб."_s,
                       u"Сверка с удержанным налогом, руб."_s,
                       u"Январь 23218 23400 182"_s};
    QTest::newRow("2024, changed after the read")
        << u"2024 год"_s << true << true << QString()
        << QStringList{u"Расчет НДФЛ за 2024 год"_s, u"изменены после чтения или сохранения"_s};
}

// Each part of the report as the windows show it: the incomes, the month
// rows of the explanation with the net pay, the totals and the sentences.
void TestPdfReport::reportOfACalculation()
{
    QFETCH(QString, period);
    QFETCH(bool, fromFile);
    QFETCH(bool, changed);
    QFETCH(QString, withheldJanuary);
    QFETCH(QStringList, fragments);

    ChoosePeriod(period);
    if (fromFile) {
        TOpenDialog::SetNextResult(SampleYearFile);
        triggerAction(menuItem("N9"));
    } else {
        Form1->Table.FillSampleYear();
    }
    if (changed)
        Form1->Table.SetCell(6, 2, u"1000"_s);
    Form4->RadioButton2->click(); // one child
    Form8->Edit[0]->setText(withheldJanuary);
    calculate();
    QCOMPARE(m_errors, QStringList());

    const QString text = saveReport(m_folder->filePath(u"отчет.pdf"_s));
    QCOMPARE(m_errors, QStringList());
    // Where it went, in the main window's status line: no box to close.
    QCOMPARE(
        Form6->statusBar()->currentMessage(),
        u"Сохранено в файл %1"_s.arg(QDir::toNativeSeparators(m_folder->filePath(u"отчет.pdf"_s))));
    QVERIFY2(!text.isEmpty(), "no text in the PDF");
    const QString all = solid(text);
    for (const QString &fragment : fragments)
        QVERIFY2(all.contains(solid(fragment)), qPrintable(fragment + u"\n---\n"_s + text));

    // The incomes of each month by kind and in all.
    for (int month = 1; month <= 12; ++month) {
        QStringList cells{TIncomeTable::MonthCaption(month)};
        qint64 total = 0;
        for (int kind = 1; kind <= 7; ++kind) {
            cells << Form1->Table.Cell(month, kind);
            total += Form1->Table.Cell(month, kind).toLongLong();
        }
        cells << QString::number(total);
        QVERIFY2(text.contains(cells.join(u' ')), qPrintable(cells.join(u' ')));

        // The month's row of the explanation, then what is paid out.
        const TExplanationRow &row = Form5->TabSheet3->Explanation().Rows[std::size_t(month - 1)];
        const QString paid = QString::number(total - Form5->Edit[month - 1]->text().toLongLong());
        const QString line = ExplanationCells(row).join(u' ') + u' ' + paid;
        QVERIFY2(text.contains(line), qPrintable(line + u"\n---\n"_s + text));
    }
    QVERIFY(text.contains(u"Детей до 18 лет: 1"_s));
    qint64 year = 0;
    for (int month = 1; month <= 12; ++month)
        for (int kind = 1; kind <= 7; ++kind)
            year += Form1->Table.Cell(month, kind).toLongLong();
    QVERIFY(all.contains(solid(u"Доходы за год: %1"_s.arg(RubText(year)))));
    const QStringList sentences = Form5->TabSheet3->Explanation().Sentences;
    QVERIFY(!sentences.isEmpty());
    for (const QString &sentence : sentences)
        QVERIFY2(all.contains(solid(sentence)), qPrintable(sentence));
    QCOMPARE(all.contains(solid(u"Сверка с удержанным налогом"_s)), !withheldJanuary.isEmpty());
}

void TestPdfReport::fontsEmbeddedOnA4()
{
    Form1->Table.FillSampleYear();
    calculate();
    const QString pdf = m_folder->filePath(u"a4.pdf"_s);
    QVERIFY(!saveReport(pdf).isEmpty());

    const QString info = run(u"pdfinfo"_s, {pdf}).value_or(QString());
    QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
    const QStringList fonts =
        run(u"pdffonts"_s, {pdf}).value_or(QString()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts) {
        // name, type, encoding, then "emb sub uni": embedded, with a map to Unicode.
        const QStringList columns = font.simplified().split(u' ');
        QVERIFY2(columns.size() >= 7, qPrintable(font));
        QVERIFY2(columns[columns.size() - 5] == u"yes"_s, qPrintable(font));
        QVERIFY2(columns[columns.size() - 3] == u"yes"_s, qPrintable(font));
    }
}

void TestPdfReport::nothingBehindThePrintoutOrReport_data()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("no calculation yet") << u"nothing"_s;
    QTest::newRow("a failed calculation") << u"failure"_s;
    QTest::newRow("the reset button") << u"reset"_s;
    QTest::newRow("a changed cell") << u"cell"_s;
    QTest::newRow("changed grounds") << u"grounds"_s;
    QTest::newRow("another period") << u"period"_s;
}

// Figures that are not those of the inputs on screen are neither printed
// nor saved: both buttons say why, and open no dialog.
void TestPdfReport::nothingBehindThePrintoutOrReport()
{
    QFETCH(QString, after);
    Form1->Table.FillSampleYear();
    if (after != u"nothing"_s)
        calculate();
    if (after == u"failure"_s) {
        Form1->Table.SetCell(3, 1, u"12a"_s);
        calculate();
        QCOMPARE(m_errors.size(), 1);
        m_errors.clear();
    } else if (after == u"reset"_s) {
        Form5->Button2->click();
    } else if (after == u"cell"_s) {
        Form1->Table.SetCell(3, 1, u"1"_s);
    } else if (after == u"grounds"_s) {
        Form4->CheckBox3->click();
    } else if (after == u"period"_s) {
        ChoosePeriod(u"2024 год"_s);
    }
    QVERIFY(!Form5->LastCalculation());

    TModalCounter dialogs;
    Form5->Button3->setEnabled(true); // as a stale enabled state may leave it
    Form5->Button3->click();
    Form5->Button6->click();

    QCOMPARE(dialogs.Count, 0);
    QCOMPARE(m_messages.size(), 2);
    QVERIFY2(m_messages[0].startsWith(u"Печатать нечего"_s), qPrintable(m_messages[0]));
    QVERIFY2(m_messages[1].startsWith(u"Сохранять нечего"_s), qPrintable(m_messages[1]));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void TestPdfReport::failedWriteLeavesTheOldFile()
{
    Form1->Table.FillSampleYear();
    calculate();
    const QString old = m_folder->filePath(u"old.pdf"_s);
    QVERIFY(WriteBytes(old, "old"));
    const QString gone = m_folder->filePath(u"gone/report.pdf"_s);
    TSaveDialog::SetNextResult(gone);
    Form5->Button6->click();
    QCOMPARE(m_errors, QStringList{u"Файл не сохранен: папки «%1» нет."_s.arg(
                           m_folder->filePath(u"gone"_s))});
    QCOMPARE(FileBytes(old), QByteArray("old"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"old.pdf"_s});
}

QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
