// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// ParseAmount's whole rule; ParseAmount itself takes the common case, a few
// plain digits, inline and hands everything else here.
qint32 ParseAmountInFull(QStringView text);

// A cell's text as a signed 32-bit integer: leading blanks, an optional sign,
// then decimal digits or a hexadecimal 32-bit pattern after "$", "x", "X",
// "0x" or "0X"; nothing after the digits. Throws EConvertError otherwise.
inline qint32 ParseAmount(QStringView text)
{
    // Nine digits cannot leave the range.
    if (text.size() > 0 && text.size() <= 9) {
        const char16_t *const digits = text.utf16();
        quint32 value = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const quint32 digit = quint32(digits[i]) - u'0';
            if (digit > 9)
                return ParseAmountInFull(text);
            value = value * 10 + digit;
        }
        return qint32(value);
    }
    return ParseAmountInFull(text);
}

// A tax value as text: general format, 15 significant digits, exponent form
// outside 1E-4 .. 1E15.
QString TaxValueText(double value, QStringView decimalSeparator);

// Plain decimal digits, "-" before a negative number, no grouping.
QString AmountText(qint32 value);

// A sum in kopecks as a table shows it: "47781,58" with the separator given,
// or plain digits "180000" when it has no kopecks.
QString MoneyText(qint64 kopecks, QStringView decimalSeparator);

// MoneyText appended to UTF-8 text, for outputs written as bytes.
void AppendMoney(std::string &out, qint64 kopecks, std::string_view separator = ".");

// The same with its kopecks always, so that a column of sums lines up:
// "47781,58", "180000,00".
QString MoneyWithKopecksText(qint64 kopecks, QStringView decimalSeparator);

// The decimal separator of the user's locale, "." where the locale has none.
QString LocaleDecimalSeparator();
