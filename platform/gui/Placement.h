// SPDX-License-Identifier: MIT

#pragma once

#include <QAnyStringView>
#include <QPoint>
#include <QRect>

class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// Controls of the windows laid out in pixels: each is made on its parent
// (a window or a page) with its design name as its object name, and goes to
// its design coordinates.

// Where the control goes is left to the caller: a layout, a page control.
template <typename TControl> TControl *NewControl(QWidget &parent, QAnyStringView name)
{
    auto *control = new TControl(&parent);
    control->setObjectName(name);
    return control;
}

template <typename TControl>
TControl *PlaceControl(QWidget &parent, QAnyStringView name, const QRect &geometry)
{
    TControl *control = NewControl<TControl>(parent, name);
    control->setGeometry(geometry);
    return control;
}

enum class TLabelWeight { Regular, Bold };

// A one-line label with its top-left corner at `topLeft`; it takes the width
// of its text. Bold sets only the weight: the rest comes from the window.
QLabel *PlaceLabel(QWidget &parent, QAnyStringView name, const QString &text, QPoint topLeft,
                   TLabelWeight weight = TLabelWeight::Regular);

// A label that keeps `width` and grows downwards to fit its text, wrapped at
// word ends and set at the top left.
QLabel *PlaceWrappedLabel(QWidget &parent, QAnyStringView name, const QString &text, QPoint topLeft,
                          int width, TLabelWeight weight = TLabelWeight::Regular);

QPushButton *PlaceButton(QWidget &parent, QAnyStringView name, const QString &text,
                         const QRect &geometry);

// A silver band across the window.
QFrame *PlaceBand(QWidget &parent, QAnyStringView name, const QRect &geometry);
