// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/YearPicture.h"
#include "tax/refund/RefundPicture.h"

#include <QImage>
#include <QSize>

class QWidget;

// The chart of a year, and of a refund's years, on screen and on paper. Qt Charts draws it in a
// module of its own (forms/chart), loaded the first time a chart is asked for, so that starting a
// window program loads no Qt Charts.
class TYearChartDrawer {
public:
    virtual ~TYearChartDrawer() = default;

    // A chart view on `parent`, empty until drawn.
    virtual QWidget *NewView(QWidget *parent) const = 0;

    // Draws `picture` on a view NewView made, each mark with its sentence as
    // its tooltip.
    virtual void Draw(QWidget &view, const TYearPicture &picture) const = 0;

    // The chart as an image of `size` pixels, laid out for a third of it so
    // that its text stays sharp on paper.
    virtual QImage Render(const TYearPicture &picture, QSize size) const = 0;

    // The refund's years the same way: on a view NewView made, and as an image.
    virtual void DrawRefund(QWidget &view, const TRefundPicture &picture) const = 0;
    virtual QImage RenderRefund(const TRefundPicture &picture, QSize size) const = 0;
};

// The module's drawer, loaded at the first call and kept to the end. Throws
// EAppError naming the module when it cannot be loaded.
const TYearChartDrawer &YearChartDrawer();

// Whether the module is loaded, for what start-up must not do.
bool YearChartDrawerLoaded();

// The module's entry, found by this name.
using TYearChartDrawerEntry = const TYearChartDrawer *(*)();
inline constexpr char YearChartDrawerEntryName[] = "monthtaxYearChartDrawer";
