// SPDX-License-Identifier: MIT

#include "forms/YearDetails.h"

TYearDetailsStore *YearDetails = nullptr;

void TYearDetailsStore::SetDetails(const TYearDetails &details)
{
    if (details == m_details)
        return;
    m_details = details;
    Q_EMIT Changed();
}
