// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// What the calculation gives for the sample year with no grounds for any
// deduction: each month's tax text, the period's, and each month's
// non-taxable sum.
inline const QStringList SampleYearMonthTaxes{
    QStringLiteral("23400"), QStringLiteral("34580"), QStringLiteral("28145"),
    QStringLiteral("23400"), QStringLiteral("23400"), QStringLiteral("23400"),
    QStringLiteral("30420"), QStringLiteral("25220"), QStringLiteral("23400"),
    QStringLiteral("37440"), QStringLiteral("26910"), QStringLiteral("29835")};
inline const QString SampleYearPeriodTax = QStringLiteral("329550");
inline const QStringList SampleYearNonTaxable{
    QStringLiteral("0"),      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("90000"),
    QStringLiteral("135000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
    QStringLiteral("0"),      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

// Each month's withholding of the sample year under the law of 2025 with one
// child.
inline const QStringList SampleYear2025OneChild{
    QStringLiteral("23218"), QStringLiteral("34398"), QStringLiteral("28145"),
    QStringLiteral("23400"), QStringLiteral("23400"), QStringLiteral("23400"),
    QStringLiteral("30420"), QStringLiteral("25220"), QStringLiteral("23400"),
    QStringLiteral("37440"), QStringLiteral("26910"), QStringLiteral("32479")};
