// SPDX-License-Identifier: MIT

// The calculation window's page "График": made when first shown; for a year
// that passes the child limit and 2.4 million, the income and base lines,
// the tax bars, the levels and a mark on each month a level is passed, with
// the explanation's sentence as its tooltip; cleared with the calculation;
// printed into the PDF report with the year window's payments.

#include "forms/ExplanationPage.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit9.h"
#include "forms/YearChartDrawer.h"
#include "forms/YearChartPage.h"
#include "forms/YearDetails.h"
#include "platform/gui/SaveDialog.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAbstractSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProcess>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

double thousands(qint64 kopecks)
{
    return double(kopecks) / 100000.0;
}

QStringList seriesNames(const QChart &chart)
{
    QStringList names;
    for (const QAbstractSeries *series : chart.series())
        names << series->name();
    return names;
}

template <typename TSeries> TSeries *seriesNamed(const QChart &chart, const QString &name)
{
    for (QAbstractSeries *series : chart.series()) {
        if (series->name() == name)
            return qobject_cast<TSeries *>(series);
    }
    return nullptr;
}

// The sentence of the explanation that begins so.
QString sentenceStarting(const QString &start)
{
    for (const QString &sentence : Form5->TabSheet3->Explanation().Sentences) {
        if (sentence.startsWith(start))
            return sentence;
    }
    return {};
}

QChart *chartOnPage()
{
    const auto *view = qobject_cast<const QChartView *>(Form5->TabSheet4->ChartView1);
    return view ? view->chart() : nullptr;
}

// The tooltip hovering a mark shows.
QString hoverTip(QScatterSeries *marks, const QPointF &point)
{
    Q_EMIT marks->hovered(point, true);
    const QString tip = QToolTip::text();
    Q_EMIT marks->hovered(point, false);
    return tip;
}

// The tooltip the view shows where the pointer rests on a point of the
// marks, as it shows a legend marker's: through the platform's tooltip event.
QString restingTip(QScatterSeries *marks, const QPointF &point)
{
    auto *view = qobject_cast<QChartView *>(Form5->TabSheet4->ChartView1);
    const QPointF inScene = view->chart()->mapToScene(view->chart()->mapToPosition(point, marks));
    const QPoint at = view->mapFromScene(inScene);
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

void showChartPage()
{
    showWindow(Form5);
    Form5->PageControl1->setCurrentWidget(Form5->TabSheet4);
}

std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestYearChart final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        createFormsCollectingErrors(m_errors);
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        Form4->findChild<QRadioButton *>(u"RadioButton2"_s)->click(); // one child
    }

    void cleanup()
    {
        destroyFormsAndErrorCollection();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void chartOfAYearPassingTheChildLimitAnd2400000();
    void clearsWithTheCalculation_data();
    void clearsWithTheCalculation();
    void ownFormulasMarkTheirLimits();
    void reportHasTheChartAndTheYearsPayments();

private:
    QStringList m_errors;
};

void TestYearChart::chartOfAYearPassingTheChildLimitAnd2400000()
{
    Form5->Button1->click();
    QVERIFY(Form5->TabSheet4->Picture());
    QVERIFY2(!Form5->TabSheet4->ChartView1, "the chart is made only when its page is shown");
    showChartPage();
    QVERIFY(YearChartDrawerLoaded());
    QChart *chart = chartOnPage();
    QVERIFY(chart);
    QVERIFY(Form5->TabSheet4->ChartView1->isVisible());
    QVERIFY(!Form5->TabSheet4->Label69->isVisible());

    const QString childLimit = u"Предел дохода для вычетов на детей: 450 000 руб."_s;
    const QString rate15 = u"Ставка 15 % с базы свыше 2 400 000 руб."_s;
    const QString rate18 = u"Ставка 18 % с базы свыше 5 000 000 руб."_s;
    QCOMPARE(
        seriesNames(*chart),
        (QStringList{u"НДФЛ за месяц"_s, u"Облагаемый доход с начала года"_s,
                     u"База с начала года"_s, childLimit, rate15, rate18, u"Предел пройден"_s}));

    // The lines and bars are the calculation's record, month by month.
    const auto &results = std::get<TLawYearResults>(Form5->LastCalculation()->Results);
    auto *income = seriesNamed<QLineSeries>(*chart, u"Облагаемый доход с начала года"_s);
    auto *base = seriesNamed<QLineSeries>(*chart, u"База с начала года"_s);
    auto *bars = seriesNamed<QBarSeries>(*chart, u"НДФЛ за месяц"_s);
    QVERIFY(income && base && bars);
    QCOMPARE(income->count(), 12);
    for (int m = 0; m < 12; ++m) {
        const TLawMonth &month = results.Months[std::size_t(m)];
        QCOMPARE(income->at(m), QPointF(m, thousands(month.LimitIncome)));
        QCOMPARE(base->at(m), QPointF(m, thousands(month.BaseFromJanuary)));
        QCOMPARE(bars->barSets().constFirst()->at(m), thousands(month.Withholding));
    }
    QCOMPARE(seriesNamed<QLineSeries>(*chart, childLimit)->at(0).y(), 450.0);
    QCOMPARE(seriesNamed<QLineSeries>(*chart, rate15)->at(1).y(), 2400.0);
    // The levels are named beside their lines, not in the legend.
    for (const QString &level : {childLimit, rate15, rate18}) {
        const QList<QLegendMarker *> markers =
            chart->legend()->markers(seriesNamed<QLineSeries>(*chart, level));
        QVERIFY(!markers.isEmpty() && !markers.constFirst()->isVisible());
        bool named = false;
        for (const QGraphicsItem *item : chart->childItems()) {
            const auto *text = dynamic_cast<const QGraphicsSimpleTextItem *>(item);
            named = named || (text && text->text() == level);
        }
        QVERIFY2(named, qPrintable(level));
    }

    // A mark where the income passes 450 000 (March) and where the base
    // passes 2 400 000 (December), each with the explanation's sentence.
    auto *marks = seriesNamed<QScatterSeries>(*chart, u"Предел пройден"_s);
    QVERIFY(marks);
    QCOMPARE(marks->count(), 2);
    QCOMPARE(marks->at(0), QPointF(2, thousands(results.Months[2].LimitIncome)));
    QCOMPARE(marks->at(1), QPointF(11, thousands(results.Months[11].BaseFromJanuary)));
    const QString march = sentenceStarting(u"Март: облагаемый доход с начала года"_s);
    const QString december = sentenceStarting(u"Декабрь: налоговая база с начала года"_s);
    QVERIFY(!march.isEmpty() && !december.isEmpty());
    // Hovering a mark shows its sentence.
    QCOMPARE(hoverTip(marks, marks->at(0)), march);
    QCOMPARE(hoverTip(marks, marks->at(1)), december);
    // The legend's names are whole, none cut short on the page.
    auto *view = qobject_cast<QChartView *>(Form5->TabSheet4->ChartView1);
    int legendNames = 0;
    for (QGraphicsItem *item : view->scene()->items()) {
        const auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || !chart->legend()->isAncestorOf(text))
            continue;
        ++legendNames;
        const QString name = text->toPlainText();
        QVERIFY2(!name.endsWith(u"..."_s) && !name.endsWith(u"…"_s), qPrintable(name));
    }
    QVERIFY(legendNames >= 3);
    // Resting the pointer on a mark shows it too, as on a legend marker.
    QCOMPARE(restingTip(marks, marks->at(0)), march);
    QCOMPARE(restingTip(marks, marks->at(1)), december);
}

void TestYearChart::clearsWithTheCalculation_data()
{
    QTest::addColumn<std::function<void()>>("change");
    QTest::newRow("Сброс данных") << std::function<void()>([] { Form5->Button2->click(); });
    QTest::newRow("a cell") << std::function<void()>([] { Form1->Table.SetCell(5, 1, u"1"_s); });
    QTest::newRow("the grounds") << std::function<void()>(
        [] { Form4->findChild<QRadioButton *>(u"RadioButton3"_s)->click(); });
    QTest::newRow("the period") << std::function<void()>([] { ChoosePeriod(u"2024 год"_s); });
    QTest::newRow("the year's details") << std::function<void()>([] {
        TYearDetails details;
        details.FirstMonth = 3;
        YearDetails->SetDetails(details);
    });
}

// The chart follows the last calculation and goes with its figures.
void TestYearChart::clearsWithTheCalculation()
{
    QFETCH(std::function<void()>, change);
    Form5->Button1->click();
    showChartPage();
    QVERIFY(Form5->TabSheet4->ChartView1->isVisible());

    change();
    QVERIFY(!Form5->TabSheet4->Picture());
    QVERIFY(!Form5->TabSheet4->ChartView1->isVisible());
    QVERIFY(Form5->TabSheet4->Label69->isVisible());
    QVERIFY(Form5->TabSheet4->Label69->text().startsWith(u"Графика нет"_s));

    // The next calculation draws again.
    Form5->Button1->click();
    QVERIFY(Form5->TabSheet4->ChartView1->isVisible());
}

// The own formulas' running income against their 40 000 and 280 000, a
// mark where each deduction stops.
void TestYearChart::ownFormulasMarkTheirLimits()
{
    ChoosePeriod(u"Формулы программы (классический расчет)"_s);
    Form5->Button1->click();
    showChartPage();
    const TYearPicture &picture = *Form5->TabSheet4->Picture();
    QCOMPARE(picture.IncomeName, u"Доход с начала периода"_s);
    QVERIFY(!picture.ShowsBase);
    QCOMPARE(picture.Levels.size(), std::size_t(2));
    QCOMPARE(picture.Levels[0].Amount, 4000000);
    QCOMPARE(picture.Levels[1].Amount, 28000000);
    QCOMPARE(picture.Marks.size(), std::size_t(2));
    QCOMPARE(picture.Marks[0].Month, 1);
    QCOMPARE(picture.Marks[1].Month, 2);
    for (const TPictureMark &mark : picture.Marks)
        QVERIFY2(Form5->TabSheet3->Explanation().Sentences.contains(mark.Sentence),
                 qPrintable(mark.Sentence));
    QCOMPARE(seriesNamed<QScatterSeries>(*chartOnPage(), u"Предел пройден"_s)->count(), 2);
}

// The report has the chart as a picture, and the payments of the year
// window beside the table's.
void TestYearChart::reportHasTheChartAndTheYearsPayments()
{
    TYearDetails details;
    details.Incomes = {{7, u"2012"_s, 6461538, 0}};
    YearDetails->SetDetails(details);
    Form5->Button1->click();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"отчет.pdf"_s);
    TSaveDialog::SetNextResult(pdf);
    Form5->Button6->click();
    QCOMPARE(m_errors, QStringList());

    const QString text =
        run(u"pdftotext"_s, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}).value_or(QString());
    QVERIFY2(text.contains(u"График года"_s), qPrintable(text));
    QVERIFY(text.contains(u"Прочие доходы (сведения о годе), руб."_s));
    QVERIFY(text.contains(u"Июль 2012 Суммы отпускных выплат 64615,38"_s));
    // July: the table's 234 000 and the vacation pay.
    QVERIFY(text.contains(u"Июль 180000 54000 0 0 0 0 0 64615,38 298615,38"_s));
    const QStringList images =
        run(u"pdfimages"_s, {u"-list"_s, pdf}).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(images.size() >= 3, qPrintable(images.join(u'\n'))); // a header, a rule, the chart
}

QTEST_MAIN(TestYearChart)
#include "tst_yearchart.moc"
