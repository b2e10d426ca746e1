// SPDX-License-Identifier: MIT

#include "platform/gui/PdfDocument.h"

#include "platform/AppText.h"
#include "platform/gui/WindowFrame.h"

#include <QBuffer>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

QByteArray PdfOfHtml(const QString &html, const QString &title,
                     const std::vector<TPdfImage> &images)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Printing a document adds margins of 2 cm of its own, the page
        // numbers below the text.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(AppTitle());

        QTextDocument document;
        // The windows' face: installed with the program's fonts, Cyrillic
        // included, and embeddable.
        QFont font(WindowFont().family());
        font.setPointSizeF(9.5);
        document.setDefaultFont(font);
        for (const TPdfImage &image : images)
            document.addResource(QTextDocument::ImageResource, QUrl(image.Name), image.Image);
        document.setHtml(html);
        document.print(&writer);
    }
    return bytes;
}
