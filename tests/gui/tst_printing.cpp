// SPDX-License-Identifier: MIT

// Printing through the real print dialog into a print queue of the test run's
// own print system (tools/test-printers.sh): what the queue received is read
// back from its spool. The same dialog also prints to a PDF file.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit5.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Printing.h"
#include "tax/common/DeductionBasis.h"
#include "tax/common/Summary.h"
#include "tax/own/TaxCalculation.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/ExpectedSummary.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Answers the next print dialog that comes on screen; the answer must close it.
class TDialogAnswer final : public QObject {
public:
    explicit TDialogAnswer(std::function<void(QPrintDialog &)> answer)
        : m_answer(std::move(answer)), m_alreadyShown(visibleDialogs())
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    int Shown() const { return m_shown; }

private:
    static QList<QPrintDialog *> visibleDialogs()
    {
        QList<QPrintDialog *> dialogs;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QPrintDialog *>(window);
            if (dialog && dialog->isVisible())
                dialogs << dialog;
        }
        return dialogs;
    }

    void poll()
    {
        for (QPrintDialog *dialog : visibleDialogs()) {
            if (!m_alreadyShown.contains(dialog)) {
                m_poll.stop();
                ++m_shown;
                m_answer(*dialog);
                return;
            }
        }
    }

    std::function<void(QPrintDialog &)> m_answer;
    const QList<QPrintDialog *> m_alreadyShown;
    QTimer m_poll;
    int m_shown = 0;
};

// Picks a printer and a number of copies in the dialog as a user would, and
// presses "Print".
void choose(QPrintDialog &dialog, const QString &printer, int copies)
{
    auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
    auto *copyCount = dialog.findChild<QSpinBox *>(u"copies"_s);
    if (printers && copyCount) {
        printers->setCurrentIndex(printers->findText(printer));
        copyCount->setValue(copies);
    }
    dialog.accept();
}

// Chooses Qt's own PDF output, the last entry of the dialog's list, and a
// file for it, and presses "Print".
void choosePdf(QPrintDialog &dialog, const QString &file)
{
    auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
    auto *fileName = dialog.findChild<QLineEdit *>(u"filename"_s);
    if (printers && fileName) {
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(file);
    }
    dialog.accept();
}

struct TPrintedJob {
    int Id = 0;
    QString Printer;
    int Copies = 0;
    QByteArray Name;
    QStringList Text;     // non-empty lines as text extraction reads them
    QByteArray WordBoxes; // text extraction with word boxes (XHTML)
};

// The first value of each attribute of an IPP message (a job's control file).
std::map<QByteArray, QByteArray> ippAttributes(const QByteArray &message)
{
    std::map<QByteArray, QByteArray> attributes;
    qsizetype at = 8; // version, operation, request id
    const auto read16 = [&](qsizetype position) {
        return static_cast<qsizetype>(qFromBigEndian<quint16>(message.constData() + position));
    };
    while (at < message.size()) {
        const auto tag = static_cast<unsigned char>(message.at(at++));
        if (tag == 0x03)
            break;
        if (tag < 0x10)
            continue; // a group begins
        if (at + 2 > message.size())
            break;
        const qsizetype nameLength = read16(at);
        const QByteArray name = message.mid(at + 2, nameLength);
        at += 2 + nameLength;
        if (at + 2 > message.size())
            break;
        const qsizetype valueLength = read16(at);
        const QByteArray value = message.mid(at + 2, valueLength);
        at += 2 + valueLength;
        if (!name.isEmpty())
            attributes.emplace(name, value);
    }
    return attributes;
}

// The program's output, nothing when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The non-empty lines of a PDF file as text extraction reads them.
QStringList pdfTextLines(const QString &pdf)
{
    const QString text = QString::fromUtf8(
        run(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}).value_or(""));
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = QString(line).remove(u'\f');
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

class TQueue {
public:
    static bool Available() { return !Printer().isEmpty(); }
    static QString Printer() { return qEnvironmentVariable("MONTHTAX_TEST_PRINTER"); }
    static QString SecondPrinter() { return qEnvironmentVariable("MONTHTAX_TEST_PRINTER_B"); }

    // Jobs whose data reached the spool.
    static std::set<int> JobIds()
    {
        std::set<int> ids;
        const QDir spool(qEnvironmentVariable("MONTHTAX_TEST_SPOOL"));
        static const QRegularExpression dataFile(u"^d(\\d+)-001$"_s);
        for (const QString &name : spool.entryList(QDir::Files)) {
            const QRegularExpressionMatch match = dataFile.match(name);
            if (match.hasMatch())
                ids.insert(match.captured(1).toInt());
        }
        return ids;
    }

    // Waits until the queue has finished the job, then reads what it received.
    static TPrintedJob Job(int id)
    {
        const QDir spool(qEnvironmentVariable("MONTHTAX_TEST_SPOOL"));
        TPrintedJob job;
        job.Id = id;
        std::map<QByteArray, QByteArray> attributes;
        const auto completed = [&] {
            QFile control(spool.filePath(u"c%1"_s.arg(id, 5, 10, QChar(u'0'))));
            if (!control.open(QIODevice::ReadOnly))
                return false;
            attributes = ippAttributes(control.readAll());
            const QByteArray state = attributes[QByteArrayLiteral("job-state")];
            return state.size() == 4 && qFromBigEndian<qint32>(state.constData()) == 9;
        };
        if (!QTest::qWaitFor(completed, 20000))
            return job;
        const QByteArray copies = attributes[QByteArrayLiteral("copies")];
        job.Copies = copies.size() == 4 ? qFromBigEndian<qint32>(copies.constData()) : 1;
        job.Name = attributes[QByteArrayLiteral("job-name")];
        job.Printer =
            QString::fromUtf8(attributes[QByteArrayLiteral("job-printer-uri")]).section(u'/', -1);
        const QString data = spool.filePath(u"d%1-001"_s.arg(id, 5, 10, QChar(u'0')));
        job.Text = pdfTextLines(data);
        job.WordBoxes =
            run(u"pdftotext"_s, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, data, u"-"_s}).value_or("");
        return job;
    }
};

struct TWord {
    double Left = 0;
    double Top = 0;
    double Bottom = 0;
    QString Text;
};

QList<TWord> words(const QByteArray &wordBoxes)
{
    static const QRegularExpression word(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QList<TWord> words;
    QRegularExpressionMatchIterator matches = word.globalMatch(QString::fromUtf8(wordBoxes));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        words.append({match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4)});
    }
    return words;
}

using TFields = std::array<QString, 13>;

std::array<QString, 13> sampleYearFields()
{
    TIncomeTable table;
    table.FillSampleYear();
    TDeductionBasis basis;
    basis.ChildrenCount = TChildrenCount::One;
    const TTaxResults results = ComputeTaxResults(table, basis, u","_s);
    std::array<QString, 13> fields;
    for (std::size_t month = 0; month < 12; ++month)
        fields[month] = results.MonthTaxText[month];
    fields[12] = results.PeriodTaxText;
    return fields;
}

} // namespace

Q_DECLARE_METATYPE(TFields)

class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dialogOffersPrinterAndCopies();
    void summaryReachesTheQueue_data();
    void summaryReachesTheQueue();
    void summaryLayoutOnPaper();
    void summaryToPdfFile_data();
    void summaryToPdfFile();
    void cancelPrintsNothing();
    void choiceStaysForTheNextPrint();
    void printerThatCannotBeOpened();
    void secondPrintWhileTheFirstRuns();
    void printButtonOfTheCalculationWindow_data();
    void printButtonOfTheCalculationWindow();
    void printedSummaryNamesTheLawYear();

private:
    // Runs `print` while `answer` answers the print dialog; returns the new jobs.
    std::set<int> printBy(const std::function<void()> &print,
                          std::function<void(QPrintDialog &)> answer, int *shown = nullptr);
    std::set<int> print(const QStringList &lines, std::function<void(QPrintDialog &)> answer,
                        int *shown = nullptr);

    QDialog m_owner;
    QStringList m_errors;
};

void TestPrinting::init()
{
    if (!TQueue::Available())
        QSKIP("No test print queue (MONTHTAX_TEST_PRINTER); tools/test.sh sets one up");
    m_errors.clear();
    ErrorDisplay::SetObserver([this](const QString &text) { m_errors << text; });
}

void TestPrinting::cleanup()
{
    ErrorDisplay::SetObserver({});
}

std::set<int> TestPrinting::print(const QStringList &lines,
                                  std::function<void(QPrintDialog &)> answer, int *shown)
{
    return printBy([&] { Guarded([&] { PrintLinesWithDialog(&m_owner, lines); }); },
                   std::move(answer), shown);
}

std::set<int> TestPrinting::printBy(const std::function<void()> &print,
                                    std::function<void(QPrintDialog &)> answer, int *shown)
{
    const std::set<int> before = TQueue::JobIds();
    {
        TDialogAnswer dialogAnswer(std::move(answer));
        print();
        if (shown)
            *shown = dialogAnswer.Shown();
    }
    std::set<int> added;
    for (int id : TQueue::JobIds()) {
        if (!before.contains(id))
            added.insert(id);
    }
    return added;
}

void TestPrinting::dialogOffersPrinterAndCopies()
{
    QWidget *parent = nullptr;
    bool modal = false;
    QPrintDialog::PrintDialogOptions options = QPrintDialog::PrintToFile;
    QStringList offered;
    QString preselected;
    int shown = 0;
    const std::set<int> jobs = print(
        BuildSummaryLines({}),
        [&](QPrintDialog &dialog) {
            parent = dialog.parentWidget();
            modal = dialog.isModal();
            options = dialog.options();
            if (auto *printers = dialog.findChild<QComboBox *>(u"printers"_s)) {
                for (int i = 0; i < printers->count(); ++i)
                    offered << printers->itemText(i);
                preselected = printers->currentText();
            }
            dialog.reject();
        },
        &shown);

    QCOMPARE(shown, 1);
    QCOMPARE(parent, &m_owner);
    QVERIFY(modal);
    // No page range, no selection, no current page; the PDF output last.
    QCOMPARE(options, QPrintDialog::PrintDialogOptions(QPrintDialog::PrintToFile));
    QStringList printers = QPrinterInfo::availablePrinterNames();
    printers.sort();
    offered.removeAll(QString()); // the separator
    QCOMPARE(offered.takeLast(), u"Print to File (PDF)"_s);
    offered.sort();
    QCOMPARE(offered, printers);
    // At first the system's default printer.
    QCOMPARE(preselected, TQueue::Printer());
    QVERIFY(jobs.empty());
    QCOMPARE(m_errors, QStringList());
}

void TestPrinting::summaryReachesTheQueue_data()
{
    QTest::addColumn<TFields>("fields");
    QTest::addColumn<int>("copies");

    QTest::newRow("empty fields, one copy") << TFields{} << 1;
    QTest::newRow("sample year, three copies") << sampleYearFields() << 3;
}

void TestPrinting::summaryReachesTheQueue()
{
    QFETCH(TFields, fields);
    QFETCH(int, copies);

    const std::set<int> jobs = print(BuildSummaryLines(fields), [&](QPrintDialog &dialog) {
        choose(dialog, TQueue::Printer(), copies);
    });
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(jobs.size(), std::size_t{1});
    const TPrintedJob job = TQueue::Job(*jobs.begin());
    QCOMPARE(job.Printer, TQueue::Printer());
    QCOMPARE(job.Copies, copies);
    QCOMPARE(job.Name, QByteArray());
    QCOMPARE(job.Text, expectedSummaryTextLines(fields));
}

void TestPrinting::summaryLayoutOnPaper()
{
    const std::set<int> jobs =
        print(BuildSummaryLines(sampleYearFields()),
              [](QPrintDialog &dialog) { choose(dialog, TQueue::Printer(), 1); });
    QCOMPARE(jobs.size(), std::size_t{1});
    const TPrintedJob job = TQueue::Job(*jobs.begin());
    QCOMPARE(job.WordBoxes.count("<page "), 1);

    // The first word of each line, top to bottom.
    QList<TWord> lineStarts;
    for (const TWord &word : words(job.WordBoxes)) {
        if (word.Text == u"НДФЛ"_s)
            lineStarts << word;
    }
    QCOMPARE(lineStarts.size(), 13);

    // The queue's printable area and the font's character height, in points.
    QPrinter printer(QPrinterInfo::printerInfo(TQueue::Printer()), QPrinter::HighResolution);
    const QRectF printable = printer.pageLayout().paintRectPoints();
    QFont font(u"Arial"_s);
    font.setPointSize(10);
    const QFontMetrics metrics(font, &printer);
    const double pixel = 72.0 / printer.resolution();
    const double textLine = (metrics.height() + 2) * pixel;
    const double emptyLine = metrics.height() * pixel;

    // Text starts at the top-left corner of the printable area.
    QCOMPARE_LT(qAbs(lineStarts[0].Left - printable.left()), 0.1);
    QCOMPARE_LT(qAbs(lineStarts[0].Top - printable.top()), 0.5);
    for (qsizetype i = 1; i < lineStarts.size(); ++i) {
        QCOMPARE_LT(qAbs(lineStarts[i].Left - printable.left()), 0.1);
        const double gap = lineStarts[i].Top - lineStarts[i - 1].Top;
        // One empty line after each month, two before the period.
        const double expected = textLine + (i == 12 ? 2 : 1) * emptyLine;
        QVERIFY2(qAbs(gap - expected) < 0.05,
                 qPrintable(u"line %1: %2 pt instead of %3"_s.arg(i + 1).arg(gap).arg(expected)));
    }
    // Arial 10 pt: ascent plus descent is 1.117 of the size.
    const double height = lineStarts[0].Bottom - lineStarts[0].Top;
    QVERIFY2(height > 11.0 && height < 11.4, qPrintable(QString::number(height)));
}

void TestPrinting::summaryToPdfFile_data()
{
    summaryReachesTheQueue_data();
}

// The page goes to a file instead of a queue, the same lines on it.
void TestPrinting::summaryToPdfFile()
{
    QFETCH(TFields, fields);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"НДФЛ.pdf"_s);

    const std::set<int> jobs =
        print(BuildSummaryLines(fields), [&](QPrintDialog &dialog) { choosePdf(dialog, pdf); });

    QCOMPARE(m_errors, QStringList());
    QVERIFY(jobs.empty());
    QCOMPARE(pdfTextLines(pdf), expectedSummaryTextLines(fields));
    const QByteArray boxes =
        run(u"pdftotext"_s, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}).value_or("");
    QCOMPARE(boxes.count("<page "), 1);

    // Qt's dialog opens on the print queue again; printing as offered sends
    // the job there, not to the file.
    QVERIFY(QFile::remove(pdf));
    QString offered;
    const std::set<int> queued = print(BuildSummaryLines(fields), [&](QPrintDialog &dialog) {
        if (auto *printers = dialog.findChild<QComboBox *>(u"printers"_s))
            offered = printers->currentText();
        dialog.accept();
    });
    QCOMPARE(offered, TQueue::Printer());
    QCOMPARE(queued.size(), std::size_t{1});
    QCOMPARE(TQueue::Job(*queued.begin()).Text, expectedSummaryTextLines(fields));
    QVERIFY(!QFile::exists(pdf));
}

void TestPrinting::cancelPrintsNothing()
{
    for (int press = 1; press <= 2; ++press) {
        int shown = 0;
        const std::set<int> jobs = print(
            BuildSummaryLines({}), [](QPrintDialog &dialog) { dialog.reject(); }, &shown);
        QCOMPARE(shown, 1); // pressing again shows the dialog again
        QVERIFY(jobs.empty());
        QCOMPARE(m_errors, QStringList());
    }
}

void TestPrinting::choiceStaysForTheNextPrint()
{
    const QString second = TQueue::SecondPrinter();
    if (second.isEmpty())
        QSKIP("No second test print queue (MONTHTAX_TEST_PRINTER_B)");

    std::set<int> jobs =
        print(BuildSummaryLines({}), [&](QPrintDialog &dialog) { choose(dialog, second, 2); });
    QCOMPARE(jobs.size(), std::size_t{1});
    TPrintedJob job = TQueue::Job(*jobs.begin());
    QCOMPARE(job.Printer, second);
    QCOMPARE(job.Copies, 2);

    // The next dialog opens with that choice; printing as offered uses it.
    QString preselected;
    int offeredCopies = 0;
    jobs = print(BuildSummaryLines({}), [&](QPrintDialog &dialog) {
        if (auto *printers = dialog.findChild<QComboBox *>(u"printers"_s))
            preselected = printers->currentText();
        if (auto *copies = dialog.findChild<QSpinBox *>(u"copies"_s))
            offeredCopies = copies->value();
        dialog.accept();
    });
    QCOMPARE(preselected, second);
    QCOMPARE(offeredCopies, 2);
    QCOMPARE(jobs.size(), std::size_t{1});
    job = TQueue::Job(*jobs.begin());
    QCOMPARE(job.Printer, second);
    QCOMPARE(job.Copies, 2);
    QCOMPARE(m_errors, QStringList());
}

void TestPrinting::printerThatCannotBeOpened()
{
    const QString leaving = u"monthtax-test-leaving"_s;
    if (!run(u"lpadmin"_s, {u"-p"_s, leaving, u"-E"_s, u"-v"_s, u"file:///dev/null"_s}))
        QSKIP("lpadmin cannot add a queue to the test print system");
    std::set<int> jobs =
        print(BuildSummaryLines({}), [&](QPrintDialog &dialog) { choose(dialog, leaving, 1); });
    QCOMPARE(jobs.size(), std::size_t{1});

    // The printer leaves the system while the dialog that offers it is open.
    jobs = print(BuildSummaryLines({}), [&](QPrintDialog &dialog) {
        run(u"lpadmin"_s, {u"-x"_s, leaving});
        dialog.accept();
    });
    QCOMPARE(m_errors, QStringList{u"Printer selected is not valid."_s});
    QVERIFY(jobs.empty());

    // Nothing is left half done: the next print goes through.
    m_errors.clear();
    jobs = print(BuildSummaryLines({}),
                 [](QPrintDialog &dialog) { choose(dialog, TQueue::Printer(), 1); });
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(jobs.size(), std::size_t{1});
}

void TestPrinting::secondPrintWhileTheFirstRuns()
{
    int innerDialogs = 0;
    const std::set<int> jobs = print(BuildSummaryLines({}), [&](QPrintDialog &dialog) {
        TDialogAnswer inner([&](QPrintDialog &other) {
            ++innerDialogs;
            other.reject();
        });
        Guarded([&] { PrintLinesWithDialog(&m_owner, BuildSummaryLines({})); });
        QTest::qWait(50);
        dialog.reject();
    });
    QCOMPARE(m_errors, QStringList{u"Printing in progress."_s});
    QCOMPARE(innerDialogs, 0);
    QVERIFY(jobs.empty());
}

void TestPrinting::printButtonOfTheCalculationWindow_data()
{
    QTest::addColumn<bool>("calculate");

    QTest::newRow("before any calculation") << false;
    QTest::newRow("after a calculation of the sample year") << true;
}

void TestPrinting::printButtonOfTheCalculationWindow()
{
    QFETCH(bool, calculate);

    CreateForms();
    if (calculate) {
        Form1->Table.FillSampleYear();
        Form5->Button1->click();
        QCOMPARE(Form5->Edit[12]->text(), u"329550"_s);
    }
    TFields fields;
    for (std::size_t field = 0; field < 13; ++field)
        fields[field] = Form5->Edit[field]->text();

    QWidget *owner = nullptr;
    QStringList messages;
    SetMessageObserver([&](const QString &text) { messages << text; });
    int dialogs = 0;
    const std::set<int> jobs = printBy([] { Form5->Button3->click(); },
                                       [&](QPrintDialog &dialog) {
                                           owner = dialog.parentWidget();
                                           choose(dialog, TQueue::Printer(), 1);
                                       },
                                       &dialogs);
    SetMessageObserver(nullptr);
    if (!calculate) {
        // No empty summary: the user is told there is no calculation to print.
        QCOMPARE(dialogs, 0);
        QVERIFY(jobs.empty());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u"Печатать нечего"_s), qPrintable(messages[0]));
        QCOMPARE(m_errors, QStringList());
        DestroyForms();
        return;
    }
    QCOMPARE(messages, QStringList());

    // The line buffer holds the whole summary, empty lines included.
    QStringList buffer;
    for (QTextBlock block = Form5->Memo1->document()->firstBlock(); block.isValid();
         block = block.next())
        buffer << block.text();
    QCOMPARE(buffer, expectedSummaryLines(fields));
    QVERIFY(!Form5->Memo1->isVisible());

    QCOMPARE(owner, Form5);
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(jobs.size(), std::size_t{1});
    QCOMPARE(TQueue::Job(*jobs.begin()).Text, expectedSummaryTextLines(fields));
    DestroyForms();
}

void TestPrinting::printedSummaryNamesTheLawYear()
{
    CreateForms();
    ChoosePeriod(u"2025 год"_s);
    Form1->Table.FillSampleYear();
    Form5->Button1->click();
    TFields fields;
    for (std::size_t field = 0; field < 13; ++field)
        fields[field] = Form5->Edit[field]->text();
    QCOMPARE(fields[0], u"23400"_s);

    const std::set<int> jobs =
        printBy([] { Form5->Button3->click(); },
                [&](QPrintDialog &dialog) { choose(dialog, TQueue::Printer(), 1); });
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(jobs.size(), std::size_t{1});
    // The year on the first line, then the summary as always.
    QCOMPARE(TQueue::Job(*jobs.begin()).Text,
             QStringList{u"Расчет НДФЛ за 2025 год"_s} + expectedSummaryTextLines(fields));
    DestroyForms();
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
