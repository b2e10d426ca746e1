// SPDX-License-Identifier: MIT

#include "tax/refund/RefundPicture.h"

#include "tax/refund/RefundEngine.h"

TRefundPicture PictureOfRefund(const TRefundRecord &record)
{
    TRefundPicture picture;
    picture.Title = QStringLiteral("Возврат по годам при подаче %1")
                        .arg(record.FilingDate.toString(u"dd.MM.yyyy"));
    bool closedBefore = false;
    for (const TRefundYearRecord &year : record.Years) {
        const bool closed = year.Status == TYearStatus::Closed;
        if (!closed && closedBefore && picture.Edge < 0) {
            picture.Edge = int(picture.Years.size());
            picture.EdgeName = QStringLiteral("Срок возврата: с %1 года (%2)")
                                   .arg(year.Year)
                                   .arg(year.LookBack.Law);
        }
        closedBefore = closedBefore || closed;
        picture.Years.push_back({year.Year, year.Refund, year.Lost, year.PropertyOut});
    }
    return picture;
}
