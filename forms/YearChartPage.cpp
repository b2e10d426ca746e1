// SPDX-License-Identifier: MIT

#include "forms/YearChartPage.h"

#include "forms/YearChartDrawer.h"
#include "platform/gui/ErrorDisplay.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TYearChartPage::TYearChartPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Label69 = new QLabel(this);
    Label69->setObjectName(QStringLiteral("Label69"));
    Label69->setWordWrap(true);
    Label69->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Label69);
    Clear();
}

void TYearChartPage::ShowPicture(TYearPicture picture)
{
    m_picture = std::move(picture);
    m_drawn = false;
    Label69->hide();
    if (isVisible())
        draw();
}

void TYearChartPage::Clear()
{
    m_picture.reset();
    m_drawn = false;
    Label69->setText(QStringLiteral("Графика нет: нажмите «Расчет НДФЛ» на странице «Расчет "
                                    "НДФЛ». График показывает последний расчет и очищается вместе "
                                    "с ним."));
    Label69->show();
    if (ChartView1)
        ChartView1->hide();
}

void TYearChartPage::draw()
{
    if (!m_picture || m_drawn)
        return;
    const TYearChartDrawer &drawer = YearChartDrawer();
    if (!ChartView1) {
        ChartView1 = drawer.NewView(this);
        ChartView1->setObjectName(QStringLiteral("ChartView1"));
        layout()->addWidget(ChartView1);
    }
    drawer.Draw(*ChartView1, *m_picture);
    m_drawn = true;
    ChartView1->show();
}

QImage TYearChartPage::RenderImage(QSize size) const
{
    if (!m_picture)
        return {};
    return YearChartDrawer().Render(*m_picture, size);
}

void TYearChartPage::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Guarded([this] { draw(); });
    QWidget::showEvent(event);
}
