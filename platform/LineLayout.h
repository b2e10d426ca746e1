// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What the line layout needs to know of the font on the output device, in
// device pixels.
class TLineMeasurer {
public:
    virtual ~TLineMeasurer() = default;

    virtual int TextWidth(const QString &text) const = 0;
    virtual int TextHeight(const QString &text) const = 0;
    // Ascent plus descent: how far an empty line advances.
    virtual int FontHeight() const = 0;
};

// Where the laid-out text goes; positions are the top-left corner of the text
// on the current page.
class TLinePainter {
public:
    virtual ~TLinePainter() = default;

    virtual void DrawText(int x, int y, const QString &text) = 0;
    // Finishes the current page and starts the next.
    virtual void NewPage() = 0;
};

// Lays the lines out top to bottom on pages whose printable area is
// pageWidth x pageHeight device pixels. A line too wide for the page is cut
// after its last character that fits and goes on in the lines below; a text
// line advances by its height plus 2, an empty line by the font's height; a
// new page starts once the position passes the page height less twice the
// line advance.
void LayOutLines(const QStringList &lines, int pageWidth, int pageHeight,
                 const TLineMeasurer &measurer, TLinePainter &painter);

struct TDrawnText {
    int Page = 0; // 0-based
    int X = 0;
    int Y = 0;
    QString Text;

    friend bool operator==(const TDrawnText &, const TDrawnText &) = default;
};

struct TLaidOutLines {
    std::vector<TDrawnText> Texts;
    int PageCount = 1;
};

// The same layout, recorded instead of painted.
TLaidOutLines LayOutLines(const QStringList &lines, int pageWidth, int pageHeight,
                          const TLineMeasurer &measurer);
