// SPDX-License-Identifier: MIT

#include "platform/LineLayout.h"

namespace {

// Offsets at which the text may be cut: after each character, never inside a
// surrogate pair.
std::vector<qsizetype> cutPoints(const QString &text)
{
    std::vector<qsizetype> points;
    points.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || !text.at(i).isLowSurrogate())
            points.push_back(i);
    }
    return points;
}

// The length of the longest head of the text that fits into the width; at
// least one character, so that a character wider than the page still moves on.
qsizetype fittingLength(const QString &text, int width, const TLineMeasurer &measurer)
{
    if (measurer.TextWidth(text) <= width)
        return text.size();
    const std::vector<qsizetype> points = cutPoints(text);
    // Widths of heads grow with their length: find the last head that fits.
    std::size_t low = 0;                  // points[low] is known to be taken
    std::size_t high = points.size() - 1; // points[high] is known not to fit
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (measurer.TextWidth(text.left(points[middle])) <= width)
            low = middle;
        else
            high = middle;
    }
    return points[low];
}

class TLayoutState {
public:
    TLayoutState(int pageWidth, int pageHeight, const TLineMeasurer &measurer,
                 TLinePainter &painter)
        : m_width(pageWidth), m_height(pageHeight), m_measurer(measurer), m_painter(painter)
    {}

    void PutLine(const QString &line)
    {
        QString rest = line;
        while (!rest.isEmpty()) {
            const qsizetype length = fittingLength(rest, m_width - m_x, m_measurer);
            if (length == rest.size()) {
                draw(rest);
                break;
            }
            draw(rest.left(length));
            endLine();
            rest = rest.mid(length);
        }
        endLine();
    }

private:
    void draw(const QString &text)
    {
        m_painter.DrawText(m_x, m_y, text);
        m_x += m_measurer.TextWidth(text);
        const int textHeight = m_measurer.TextHeight(text);
        if (textHeight > m_lineHeight)
            m_lineHeight = textHeight + 2;
    }

    void endLine()
    {
        m_x = 0;
        m_y += m_lineHeight != 0 ? m_lineHeight : m_measurer.FontHeight();
        if (m_y > m_height - 2 * m_lineHeight) {
            m_painter.NewPage();
            m_x = 0;
            m_y = 0;
        }
        m_lineHeight = 0;
    }

    const int m_width;
    const int m_height;
    const TLineMeasurer &m_measurer;
    TLinePainter &m_painter;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0;
};

class TRecordingPainter final : public TLinePainter {
public:
    void DrawText(int x, int y, const QString &text) override
    {
        m_result.Texts.push_back({m_result.PageCount - 1, x, y, text});
    }
    void NewPage() override { ++m_result.PageCount; }

    TLaidOutLines Result() const { return m_result; }

private:
    TLaidOutLines m_result;
};

} // namespace

void LayOutLines(const QStringList &lines, int pageWidth, int pageHeight,
                 const TLineMeasurer &measurer, TLinePainter &painter)
{
    TLayoutState state(pageWidth, pageHeight, measurer, painter);
    for (const QString &line : lines)
        state.PutLine(line);
}

TLaidOutLines LayOutLines(const QStringList &lines, int pageWidth, int pageHeight,
                          const TLineMeasurer &measurer)
{
    TRecordingPainter recorder;
    LayOutLines(lines, pageWidth, pageHeight, measurer, recorder);
    return recorder.Result();
}
