// SPDX-License-Identifier: MIT

#include "platform/gui/Placement.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>

namespace {

QLabel *newLabel(QWidget &parent, QAnyStringView name, const QString &text, TLabelWeight weight)
{
    auto *label = new QLabel(text, &parent);
    label->setObjectName(name);
    if (weight == TLabelWeight::Bold) {
        QFont bold;
        bold.setBold(true);
        label->setFont(bold);
    }
    return label;
}

} // namespace

QLabel *PlaceLabel(QWidget &parent, QAnyStringView name, const QString &text, QPoint topLeft,
                   TLabelWeight weight)
{
    QLabel *label = newLabel(parent, name, text, weight);
    label->move(topLeft);
    label->adjustSize();
    return label;
}

QLabel *PlaceWrappedLabel(QWidget &parent, QAnyStringView name, const QString &text, QPoint topLeft,
                          int width, TLabelWeight weight)
{
    QLabel *label = newLabel(parent, name, text, weight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(QRect(topLeft, QSize(width, label->heightForWidth(width))));
    return label;
}

QPushButton *PlaceButton(QWidget &parent, QAnyStringView name, const QString &text,
                         const QRect &geometry)
{
    auto *button = new QPushButton(text, &parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QFrame *PlaceBand(QWidget &parent, QAnyStringView name, const QRect &geometry)
{
    auto *band = PlaceControl<QFrame>(parent, name, geometry);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    band->setPalette(palette);
    band->setAutoFillBackground(true);
    return band;
}
