// SPDX-License-Identifier: MIT

#pragma once

#include "tax/law/YearDetails.h"

#include <QObject>

// The details as last applied. It lives from start-up: the calculation reads
// it, while the year window is made on first use.
class TYearDetailsStore final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const TYearDetails &Details() const { return m_details; }
    void SetDetails(const TYearDetails &details);

Q_SIGNALS:
    void Changed();

private:
    TYearDetails m_details;
};

extern TYearDetailsStore *YearDetails;
