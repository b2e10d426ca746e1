// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

// A picture the rich text names in an <img src="…">.
struct TPdfImage {
    QString Name;
    QImage Image;
};

// A PDF of rich text (Qt's HTML subset) on A4 pages with margins of 2 cm and
// page numbers, its fonts embedded, so that the text is selectable and
// searchable wherever the file is opened. `title` goes into the document's
// properties.
QByteArray PdfOfHtml(const QString &html, const QString &title,
                     const std::vector<TPdfImage> &images = {});
