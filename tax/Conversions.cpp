#include "tax/Conversions.h"

#include "platform/Errors.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void notAnInteger(QStringView text)
{
    QString message = QStringLiteral("''");
    message += text;
    message += QStringLiteral("'' is not a valid integer value");
    throw EConvertError(message);
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

qint32 ParseAmount(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end && *p == u' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-'))
        negative = *p++ == u'-';

    const auto at = [&](qsizetype i) { return p + i < end ? p[i] : char16_t(0); };
    qsizetype prefix = 0;
    if (at(0) == u'$' || at(0) == u'x' || at(0) == u'X')
        prefix = 1;
    else if (at(0) == u'0' && (at(1) == u'x' || at(1) == u'X'))
        prefix = 2;

    if (prefix) {
        p += prefix;
        if (p == end)
            notAnInteger(text);
        quint32 pattern = 0;
        for (; p < end; ++p) {
            const int digit = hexDigit(*p);
            if (digit < 0 || pattern > 0x0FFFFFFFu)
                notAnInteger(text);
            pattern = pattern << 4 | quint32(digit);
        }
        // The pattern is a 32-bit word; a sign negates it in 32-bit arithmetic.
        return qint32(negative ? 0u - pattern : pattern);
    }

    if (p == end)
        notAnInteger(text);
    const quint32 limit = negative ? 2147483648u : 2147483647u;
    quint32 value = 0;
    for (; p < end; ++p) {
        if (*p < u'0' || *p > u'9')
            notAnInteger(text);
        const quint32 digit = *p - u'0';
        if (value > (limit - digit) / 10)
            notAnInteger(text);
        value = value * 10 + digit;
    }
    return negative ? qint32(0u - value) : qint32(value);
}

QString TaxValueText(double value, QStringView decimalSeparator)
{
    if (value == 0)
        return QStringLiteral("0");

    // 18 significant digits, correctly rounded: d.ddddddddddddddddde[+-]x
    std::array<char, 40> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       std::abs(value), std::chars_format::scientific, 17);
    std::array<char, 18> digits{};
    digits[0] = buffer[0];
    std::copy_n(buffer.data() + 2, 17, digits.data() + 1);
    int exponent = std::atoi(buffer.data() + 20) + 1; // as 0.d1d2... x 10^exponent
    Q_ASSERT(written.ec == std::errc{});

    // Round to 15 digits by the 16th alone.
    int count = 15;
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            count = 1;
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString text;
    text.reserve(24);
    if (value < 0)
        text += u'-';
    const auto appendDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            text += QLatin1Char(digits[i]);
    };
    if (exponent > 15 || exponent < -3) {
        appendDigits(0, 1);
        if (count > 1) {
            text += decimalSeparator;
            appendDigits(1, count);
        }
        text += u'E';
        text += QString::number(exponent - 1);
    } else if (exponent <= 0) {
        text += u'0';
        text += decimalSeparator;
        text += QString(-exponent, u'0');
        appendDigits(0, count);
    } else {
        appendDigits(0, std::min(count, exponent));
        if (count < exponent)
            text += QString(exponent - count, u'0');
        if (count > exponent) {
            text += decimalSeparator;
            appendDigits(exponent, count);
        }
    }
    return text;
}

QString AmountText(qint32 value)
{
    return QString::number(value);
}

QString LocaleDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}
