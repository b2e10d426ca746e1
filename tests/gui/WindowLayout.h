// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QWidget>

// What a user would see wrong on a page laid out in pixels: text that is cut
// or runs into a neighbour, and controls outside the page. Labels count with
// the lines their text really takes, so a short last line of a wrapped label
// may sit beside a field that its rectangle touches.
namespace WindowLayout {

inline QList<QRect> inkOf(const QWidget *control)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    if (!label)
        return {control->geometry()};
    QList<QRect> lines;
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->wordWrap() ? label->width() : 100000);
        line.setPosition(QPointF(0, y));
        const QRectF ink(0, y, line.naturalTextWidth(), line.ascent() + line.descent());
        lines << ink.toAlignedRect().translated(label->pos());
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

inline QString describe(const QWidget *control)
{
    return control->objectName();
}

// `mayOverlap`: pairs of object names drawn on top of each other by design.
inline QStringList faults(const QWidget *page,
                          const QList<QPair<QString, QString>> &mayOverlap = {})
{
    QStringList found;
    QList<const QWidget *> controls;
    for (const QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(page))
            controls << control;

    for (const QWidget *control : controls) {
        // Bands and frames may run past the edge; what shows text may not.
        const bool showsText = qobject_cast<const QLabel *>(control) ||
                               qobject_cast<const QAbstractButton *>(control) ||
                               qobject_cast<const QLineEdit *>(control);
        if (showsText && !page->rect().contains(control->geometry()))
            found << describe(control) + QStringLiteral(" leaves the page");
        const QRect box = control->geometry();
        for (const QRect &ink : inkOf(control))
            if (!box.contains(ink))
                found << describe(control) + QStringLiteral(" has its text cut");
        if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
            // The room the style leaves the caption: beside the indicator of
            // a check or radio button, inside a few pixels of frame otherwise.
            QRect room = button->rect().adjusted(4, 0, -4, 0);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            if (qobject_cast<const QRadioButton *>(button))
                room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option,
                                                       button);
            else if (qobject_cast<const QCheckBox *>(button))
                room =
                    button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
            if (button->fontMetrics().horizontalAdvance(button->text()) > room.width())
                found << describe(control) + QStringLiteral(" has its caption cut");
        }
        if (const auto *field = qobject_cast<const QLineEdit *>(control)) {
            if (field->minimumSizeHint().height() > field->height())
                found << describe(control) + QStringLiteral(" is too low for its text");
        }
    }

    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QString a = controls[i]->objectName();
            const QString b = controls[j]->objectName();
            if (mayOverlap.contains({a, b}) || mayOverlap.contains({b, a}))
                continue;
            bool overlap = false;
            // Texts that touch read as one: a pixel of room at least.
            for (const QRect &inkA : inkOf(controls[i]))
                for (const QRect &inkB : inkOf(controls[j]))
                    overlap = overlap || inkA.adjusted(-1, 0, 1, 0).intersects(inkB);
            if (overlap)
                found << a + QStringLiteral(" runs into ") + b;
        }
    }
    return found;
}

} // namespace WindowLayout
