#pragma once

#include <QString>
#include <QStringView>

// A cell's text as a signed 32-bit integer: leading blanks, an optional sign,
// then decimal digits or a hexadecimal 32-bit pattern after "$", "x", "X",
// "0x" or "0X"; nothing after the digits. Throws EConvertError otherwise.
qint32 ParseAmount(QStringView text);

// A tax value as text: general format, 15 significant digits, exponent form
// outside 1E-4 .. 1E15.
QString TaxValueText(double value, QStringView decimalSeparator);

// Plain decimal digits, "-" before a negative number, no grouping.
QString AmountText(qint32 value);

// The decimal separator of the user's locale, "." where the locale has none.
QString LocaleDecimalSeparator();
