// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// What the picture of a refund shows: a bar a year of what comes back (and,
// for a year whose window has closed, what was lost), the property balance
// carried out of each year as a line, and the edge of the window of art. 78
// p. 7 between the years closed and those still claimable. Money in kopecks.
// Read from the engine's record only; header-only types, so that the chart
// module can draw it without the program's code.

struct TRefundPictureYear {
    int Year = 0;
    qint64 Refund = 0;      // claimable or still to come
    qint64 Lost = 0;        // what the year would give, had its window not closed
    qint64 PropertyOut = 0; // the balance carried out of the year

    friend bool operator==(const TRefundPictureYear &, const TRefundPictureYear &) = default;
};

struct TRefundPicture {
    QString Title;
    std::vector<TRefundPictureYear> Years;
    // The index of the first year still claimable: the window's edge is
    // before it. -1 when every year is claimable, or none is.
    int Edge = -1;
    QString EdgeName; // "Срок возврата: с 2022 года (НК РФ ст. 78 п. 7 …)"

    friend bool operator==(const TRefundPicture &, const TRefundPicture &) = default;
};

struct TRefundRecord;

TRefundPicture PictureOfRefund(const TRefundRecord &record);
