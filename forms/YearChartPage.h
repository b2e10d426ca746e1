// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/YearPicture.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <optional>

class QLabel;

// The calculation window's page "График": the last calculation's income from
// January as a line against the year's income limits and rate thresholds,
// each month's tax as a bar, and a mark on the month each limit or threshold
// is passed, the explanation's sentence as the mark's tooltip. The chart
// module (YearChartDrawer) is loaded only when the page is first shown or a
// picture of it is asked for, not at start-up.
class TYearChartPage final : public QWidget {
    Q_OBJECT

public:
    explicit TYearChartPage(QWidget *parent = nullptr);

    QLabel *Label69 = nullptr;     // said while there is nothing to draw
    QWidget *ChartView1 = nullptr; // a QChartView; null until the page is first shown

    void ShowPicture(TYearPicture picture);
    void Clear();
    const std::optional<TYearPicture> &Picture() const { return m_picture; }

    // The chart as an image of `size` pixels for the PDF report; a null image
    // without a picture.
    QImage RenderImage(QSize size) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void draw();

    std::optional<TYearPicture> m_picture;
    bool m_drawn = false; // the chart shows m_picture
};
