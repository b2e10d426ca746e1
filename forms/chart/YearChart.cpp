// SPDX-License-Identifier: MIT

// The module that draws the chart of a year with Qt Charts, loaded by the
// window programs the first time a chart is asked for (forms/YearChartDrawer).
// It uses Qt alone: nothing of the programs' own code is linked into it.

#include "forms/YearChartDrawer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMargins>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::array<const char16_t *, 12> MonthShort = {
    u"янв", u"фев", u"мар", u"апр", u"май", u"июн", u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек",
};

// Both axes count thousands of roubles: income of millions and taxes of
// thousands stay readable side by side.
double thousands(qint64 kopecks)
{
    return double(kopecks) / 100000.0;
}

const QColor LimitColour(0xC0, 0x60, 0x00);
const QColor ThresholdColour(0x80, 0x00, 0x80);

const QString MarksName = QStringLiteral("Предел пройден");

// Each level's name above its dashed line at the plot's left edge: a legend
// of full names would not fit beside the lines.
void labelLevels(QChart &chart, const TYearPicture &picture, QValueAxis &income)
{
    struct TLabel {
        QGraphicsSimpleTextItem *Item;
        qint64 Amount;
        bool Right; // on the side away from where the line crosses the level
    };
    std::vector<TLabel> labels;
    for (std::size_t level = 0; level < picture.Levels.size(); ++level) {
        auto *label = new QGraphicsSimpleTextItem(picture.Levels[level].Name, &chart);
        label->setBrush(picture.Levels[level].Line == TPictureLine::Income ? LimitColour
                                                                           : ThresholdColour);
        label->setZValue(10);
        const auto passed =
            std::find_if(picture.Marks.begin(), picture.Marks.end(),
                         [level](const TPictureMark &mark) { return mark.Level == level; });
        labels.push_back({label, picture.Levels[level].Amount,
                          passed != picture.Marks.end() && passed->Month <= 6});
    }
    const auto place = [&chart, &income, labels] {
        const QRectF plot = chart.plotArea();
        for (const TLabel &label : labels) {
            const double share =
                (thousands(label.Amount) - income.min()) / (income.max() - income.min());
            const double y = plot.bottom() - share * plot.height();
            const double width = label.Item->boundingRect().width();
            label.Item->setPos(label.Right ? plot.right() - width - 4 : plot.left() + 4,
                               y - label.Item->boundingRect().height() - 1);
        }
    };
    QObject::connect(&chart, &QChart::plotAreaChanged, &chart, place);
    place();
}

// Each mark carries its sentence as a tooltip of the chart's own, as a
// legend's marker does: the view shows it where the pointer rests, the way
// the platform shows every tooltip.
void tipMarks(QChart &chart, const TYearPicture &picture, QScatterSeries &marks)
{
    std::vector<std::pair<QGraphicsEllipseItem *, QPointF>> tips;
    for (const TPictureMark &mark : picture.Marks) {
        auto *tip = new QGraphicsEllipseItem(-8, -8, 16, 16, &chart);
        tip->setPen(Qt::NoPen);
        tip->setBrush(Qt::NoBrush);
        tip->setToolTip(mark.Sentence);
        tip->setZValue(12);
        tips.emplace_back(tip, QPointF(mark.Month - 1, thousands(mark.Amount)));
    }
    const auto place = [&chart, &marks, tips] {
        for (const auto &[tip, point] : tips)
            tip->setPos(chart.mapToPosition(point, &marks));
    };
    QObject::connect(&chart, &QChart::plotAreaChanged, &chart, place);
    place();
}

// The chart of a picture: the income and base lines, the levels dashed, the
// tax bars on an axis of their own, the marks on top.
std::unique_ptr<QChart> makeChart(const TYearPicture &picture)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(picture.Title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The legend's names are short; a name cut still shows whole on hovering.
    chart->legend()->setShowToolTips(true);
    // The page is narrow: the room of the default margins goes to the legend,
    // whose four names then fit whole in one row.
    chart->setMargins(QMargins(4, 4, 4, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);

    auto *months = new QBarCategoryAxis;
    for (const char16_t *month : MonthShort)
        months->append(QString::fromUtf16(month));
    chart->addAxis(months, Qt::AlignBottom);
    auto *income = new QValueAxis;
    income->setTitleText(QStringLiteral("Доход, тыс. руб."));
    income->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(income, Qt::AlignLeft);
    auto *tax = new QValueAxis;
    tax->setTitleText(QStringLiteral("НДФЛ за месяц, тыс. руб."));
    chart->addAxis(tax, Qt::AlignRight);

    auto *bars = new QBarSeries;
    bars->setName(QStringLiteral("НДФЛ за месяц"));
    auto *monthTax = new QBarSet(QStringLiteral("НДФЛ за месяц"));
    monthTax->setColor(QColor(0xB0, 0xC4, 0xDE));
    monthTax->setBorderColor(QColor(0x90, 0xA4, 0xBE));
    double lowestTax = 0;
    double highestTax = 0;
    for (const qint64 kopecks : picture.MonthTax) {
        monthTax->append(thousands(kopecks));
        lowestTax = std::min(lowestTax, thousands(kopecks));
        highestTax = std::max(highestTax, thousands(kopecks));
    }
    bars->append(monthTax);
    chart->addSeries(bars);
    bars->attachAxis(months);
    bars->attachAxis(tax);

    double lowest = 0;
    double highest = 0;
    const auto line = [&](const QString &name, const std::array<qint64, 12> &values,
                          const QPen &pen) {
        auto *series = new QLineSeries;
        series->setName(name);
        series->setPen(pen);
        for (int m = 0; m < 12; ++m) {
            series->append(m, thousands(values[std::size_t(m)]));
            lowest = std::min(lowest, thousands(values[std::size_t(m)]));
            highest = std::max(highest, thousands(values[std::size_t(m)]));
        }
        chart->addSeries(series);
        series->attachAxis(months);
        series->attachAxis(income);
    };
    line(picture.IncomeName, picture.Income, QPen(QColor(0x1F, 0x5F, 0xA8), 2.5));
    if (picture.ShowsBase)
        line(QStringLiteral("База с начала года"), picture.Base,
             QPen(QColor(0x2E, 0x8B, 0x57), 1.5, Qt::DashDotLine));

    for (const TPictureLevel &level : picture.Levels) {
        auto *series = new QLineSeries;
        series->setName(level.Name);
        series->setPen(QPen(level.Line == TPictureLine::Income ? LimitColour : ThresholdColour, 1.5,
                            Qt::DashLine));
        // Across the whole width: the categories' centres are 0 to 11.
        series->append(-0.5, thousands(level.Amount));
        series->append(11.5, thousands(level.Amount));
        highest = std::max(highest, thousands(level.Amount));
        chart->addSeries(series);
        series->attachAxis(months);
        series->attachAxis(income);
        for (QLegendMarker *marker : chart->legend()->markers(series))
            marker->setVisible(false);
    }

    auto *marks = new QScatterSeries;
    marks->setName(MarksName);
    marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks->setMarkerSize(11);
    marks->setColor(QColor(0xD0, 0x20, 0x20));
    marks->setBorderColor(Qt::white);
    for (const TPictureMark &mark : picture.Marks)
        marks->append(mark.Month - 1, thousands(mark.Amount));
    chart->addSeries(marks);
    marks->attachAxis(months);
    marks->attachAxis(income);
    tipMarks(*chart, picture, *marks);

    // Room above the highest level for its name; the bars in the lower part.
    income->setRange(lowest, highest > lowest ? highest * 1.12 : lowest + 1);
    income->applyNiceNumbers();
    tax->setRange(lowestTax, highestTax > lowestTax ? highestTax * 1.6 : lowestTax + 1);
    tax->applyNiceNumbers();
    tax->setLabelFormat(tax->max() - tax->min() >= 10 ? QStringLiteral("%.0f")
                                                      : QStringLiteral("%.1f"));
    labelLevels(*chart, picture, *income);
    return chart;
}

// The chart of a refund: what comes back and what was lost a year as stacked
// bars, the property balance carried out of each year as a line on an axis
// of its own, and the edge of the years still claimable dashed.
std::unique_ptr<QChart> makeRefundChart(const TRefundPicture &picture)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(picture.Title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setShowToolTips(true);

    auto *years = new QBarCategoryAxis;
    for (const TRefundPictureYear &year : picture.Years)
        years->append(QString::number(year.Year));
    chart->addAxis(years, Qt::AlignBottom);
    auto *refund = new QValueAxis;
    refund->setTitleText(QStringLiteral("Возврат, тыс. руб."));
    chart->addAxis(refund, Qt::AlignLeft);
    auto *balance = new QValueAxis;
    balance->setTitleText(QStringLiteral("Остаток вычета, тыс. руб."));
    chart->addAxis(balance, Qt::AlignRight);

    auto *bars = new QStackedBarSeries;
    auto *back = new QBarSet(QStringLiteral("К возврату"));
    back->setColor(QColor(0x4C, 0x9A, 0x5A));
    auto *lost = new QBarSet(QStringLiteral("Упущено: срок возврата истек"));
    lost->setColor(QColor(0xC8, 0xC8, 0xC8));
    double highest = 0;
    double highestBalance = 0;
    auto *carried = new QLineSeries;
    carried->setName(QStringLiteral("Остаток имущественного вычета на конец года"));
    carried->setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 2.5));
    for (std::size_t i = 0; i < picture.Years.size(); ++i) {
        const TRefundPictureYear &year = picture.Years[i];
        back->append(thousands(year.Refund));
        lost->append(thousands(year.Lost));
        highest = std::max(highest, thousands(year.Refund + year.Lost));
        carried->append(double(i), thousands(year.PropertyOut));
        highestBalance = std::max(highestBalance, thousands(year.PropertyOut));
    }
    bars->append(back);
    bars->append(lost);
    chart->addSeries(bars);
    bars->attachAxis(years);
    bars->attachAxis(refund);
    chart->addSeries(carried);
    carried->attachAxis(years);
    carried->attachAxis(balance);

    refund->setRange(0, highest > 0 ? highest * 1.15 : 1);
    refund->applyNiceNumbers();
    refund->setLabelFormat(QStringLiteral("%.0f"));
    balance->setRange(0, highestBalance > 0 ? highestBalance * 1.15 : 1);
    balance->applyNiceNumbers();
    balance->setLabelFormat(QStringLiteral("%.0f"));
    if (picture.Edge >= 0) {
        auto *edge = new QLineSeries;
        edge->setName(QStringLiteral("Граница срока возврата"));
        edge->setPen(QPen(QColor(0xD0, 0x20, 0x20), 1.5, Qt::DashLine));
        edge->append(picture.Edge - 0.5, 0);
        edge->append(picture.Edge - 0.5, refund->max());
        chart->addSeries(edge);
        edge->attachAxis(years);
        edge->attachAxis(refund);
    }
    return chart;
}

// A chart as an image, laid out for a third of its size so that its text
// stays sharp on paper.
QImage renderChart(std::unique_ptr<QChart> made, QSize size)
{
    constexpr int Scale = 3;
    QGraphicsScene scene;
    QChart *chart = made.release();
    scene.addItem(chart); // the scene owns it now
    chart->setGeometry(QRectF(0, 0, size.width() / Scale, size.height() / Scale));
    chart->layout()->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)),
                 QRectF(0, 0, size.width() / Scale, size.height() / Scale));
    return image;
}

} // namespace

namespace {

class TQtChartsDrawer final : public TYearChartDrawer {
public:
    QWidget *NewView(QWidget *parent) const override
    {
        auto *view = new QChartView(parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    void Draw(QWidget &view, const TYearPicture &picture) const override
    {
        auto &chartView = static_cast<QChartView &>(view);
        // The view does not delete the chart it gives up.
        const std::unique_ptr<QChart> previous(chartView.chart());
        chartView.setChart(makeChart(picture).release());
        // Several marks may share a point (two thresholds in one month): the
        // sentence is the same for all of them.
        std::vector<std::pair<QPointF, QString>> sentences;
        for (const TPictureMark &mark : picture.Marks)
            sentences.emplace_back(QPointF(mark.Month - 1, thousands(mark.Amount)), mark.Sentence);
        for (QAbstractSeries *series : chartView.chart()->series()) {
            if (series->name() != MarksName)
                continue;
            QObject::connect(static_cast<QScatterSeries *>(series), &QScatterSeries::hovered,
                             &chartView, [&chartView, sentences](const QPointF &point, bool over) {
                                 const auto found = std::find_if(
                                     sentences.begin(), sentences.end(),
                                     [&point](const auto &mark) { return mark.first == point; });
                                 if (over && found != sentences.end())
                                     QToolTip::showText(QCursor::pos(), found->second, &chartView);
                                 else
                                     QToolTip::hideText();
                             });
        }
    }

    QImage Render(const TYearPicture &picture, QSize size) const override
    {
        return renderChart(makeChart(picture), size);
    }

    void DrawRefund(QWidget &view, const TRefundPicture &picture) const override
    {
        auto &chartView = static_cast<QChartView &>(view);
        const std::unique_ptr<QChart> previous(chartView.chart());
        chartView.setChart(makeRefundChart(picture).release());
    }

    QImage RenderRefund(const TRefundPicture &picture, QSize size) const override
    {
        return renderChart(makeRefundChart(picture), size);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const TYearChartDrawer *monthtaxYearChartDrawer()
{
    static const TQtChartsDrawer drawer;
    return &drawer;
}
