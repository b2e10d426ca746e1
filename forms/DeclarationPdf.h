// SPDX-License-Identifier: MIT

#pragma once

#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"

#include <QString>

// The declaration window's report as rich text for PdfOfHtml: the inputs
// (incomes, expenses, homes), each year's refund with the law of each limit,
// the sheets of the income year, the plan of the years and the chart, all
// worded by the refund's describer. `chartImage` is the chart's name as the
// PDF holds it; empty: none.
QString DeclarationReportHtml(const TDeclaration &declaration, int incomeYear,
                              const TRefundRecord &record, const QString &chartImage);
