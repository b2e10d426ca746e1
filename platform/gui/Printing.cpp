// SPDX-License-Identifier: MIT

#include "platform/gui/Printing.h"

#include "platform/Errors.h"
#include "platform/LineLayout.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// One printer object for the whole run, so that the choice made in the dialog
// is offered again next time. Created only once there is a printer to open.
QPrinter *runPrinterInstance = nullptr;

void deleteRunPrinter()
{
    delete runPrinterInstance;
    runPrinterInstance = nullptr;
}

QPrinter &runPrinter()
{
    if (!runPrinterInstance) {
        // Device pixels of the printer itself, not of the screen.
        runPrinterInstance = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(deleteRunPrinter);
    }
    return *runPrinterInstance;
}

bool printing = false;

// Marks a print under way; a second one started meanwhile is refused.
class TPrintingMark {
public:
    TPrintingMark()
    {
        if (printing)
            throw EPrinter(QStringLiteral("Printing in progress"));
        printing = true;
    }
    ~TPrintingMark() { printing = false; }
    TPrintingMark(const TPrintingMark &) = delete;
    TPrintingMark &operator=(const TPrintingMark &) = delete;
};

class TPrinterMeasurer final : public TLineMeasurer {
public:
    explicit TPrinterMeasurer(const QFontMetrics &metrics) : m_metrics(metrics) {}

    int TextWidth(const QString &text) const override { return m_metrics.horizontalAdvance(text); }
    // Any text is as high as the font's character cell.
    int TextHeight(const QString &) const override { return m_metrics.height(); }
    int FontHeight() const override { return m_metrics.ascent() + m_metrics.descent(); }

private:
    const QFontMetrics &m_metrics;
};

class TPrinterPainter final : public TLinePainter {
public:
    TPrinterPainter(QPrinter &printer, QPainter &painter)
        : m_printer(printer), m_painter(painter), m_ascent(painter.fontMetrics().ascent())
    {}

    void DrawText(int x, int y, const QString &text) override
    {
        m_painter.drawText(QPoint(x, y + m_ascent), text);
    }
    void NewPage() override { m_printer.newPage(); }

private:
    QPrinter &m_printer;
    QPainter &m_painter;
    const int m_ascent;
};

// One job on the printer, the lines laid out from the top-left corner of the
// printable area.
void printTextLines(QPrinter &printer, const QStringList &lines, const QString &fontName,
                    int pointSize)
{
    printer.setDocName(QString());
    printer.setFullPage(false);
    // The printer may have left the system since it was chosen; the job would
    // then vanish without a word. A PDF file needs no printer.
    const bool present = printer.outputFormat() == QPrinter::PdfFormat ||
                         !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    QPainter painter;
    if (!present || !printer.isValid() || !painter.begin(&printer))
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    QFont font(fontName);
    font.setPointSize(pointSize);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const TPrinterMeasurer measurer(metrics);
    TPrinterPainter output(printer, painter);
    LayOutLines(lines, printer.width(), printer.height(), measurer, output);
    painter.end();
}

} // namespace

void PrintLinesWithDialog(QWidget *owner, const QStringList &lines)
{
    const TPrintingMark mark;
    if (!runPrinterInstance && QPrinterInfo::defaultPrinterName().isEmpty())
        throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    QPrinter &printer = runPrinter();

    QPrintDialog dialog(&printer, owner);
    // Printer and copies, and Qt's own PDF output beside the print queues.
    dialog.setOptions(QPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;

    printTextLines(printer, lines, QStringLiteral("Arial"), 10);
}
