// SPDX-License-Identifier: MIT

#include "tax/common/Conversions.h"

#include "platform/Errors.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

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

// |x| as 0.d1d2...dcount x 10^exponent, d1 not zero, rounded to 15 significant
// digits as the general format does it, trailing zeros dropped.
struct TSignificantDigits {
    std::array<char, 18> Digits{};
    int Count = 0;
    int Exponent = 0;
};

// Splits "d.ddde[+-]xx" as written by std::to_chars in scientific form.
void splitScientific(const char *first, const char *last, TSignificantDigits &out)
{
    const char *p = first;
    int count = 0;
    out.Digits[std::size_t(count++)] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p)
            out.Digits[std::size_t(count++)] = *p;
    }
    out.Count = count;
    const bool negative = p[1] == '-';
    int power = 0;
    for (p += 2; p < last; ++p)
        power = power * 10 + (*p - '0');
    out.Exponent = (negative ? -power : power) + 1;
}

// The general rule: 18 digits rounded to nearest, then rounded to 15 by the
// 16th digit alone.
void roundedDigits(double magnitude, TSignificantDigits &out)
{
    std::array<char, 40> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific, 17);
    Q_ASSERT(written.ec == std::errc{});
    splitScientific(buffer.data(), written.ptr, out);

    std::array<char, 18> &digits = out.Digits;
    out.Count = 15;
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i < 0) {
            digits[0] = '1';
            out.Count = 1;
            ++out.Exponent;
        } else {
            ++digits[std::size_t(i)];
        }
    }
    while (out.Count > 1 && digits[std::size_t(out.Count - 1)] == '0')
        --out.Count;
}

// Whole numbers below 10^15 have 15 digits at most, so no rounding touches them.
bool wholeNumberDigits(double magnitude, TSignificantDigits &out)
{
    if (!(magnitude < 1e15) || magnitude != std::trunc(magnitude))
        return false;
    const auto end =
        std::to_chars(out.Digits.data(), out.Digits.data() + out.Digits.size(), quint64(magnitude))
            .ptr;
    out.Count = int(end - out.Digits.data());
    out.Exponent = out.Count;
    while (out.Count > 1 && out.Digits[std::size_t(out.Count - 1)] == '0')
        --out.Count;
    return true;
}

// The fast way to the same digits. A normal binary64 lies within half an ulp,
// under 0.12 units of the 15th digit, of its shortest round-trip decimal; when
// that decimal has at most 15 digits, the 18 digits of the value are it plus
// or minus that little, and rounding by the 16th digit gives it back. False
// when the shortest form is longer or the value is subnormal.
bool shortestDigits(double magnitude, TSignificantDigits &out)
{
    if (magnitude < std::numeric_limits<double>::min())
        return false;
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific);
    if (written.ec != std::errc{})
        return false;
    splitScientific(buffer.data(), written.ptr, out);
    if (out.Count > 15)
        return false;
    while (out.Count > 1 && out.Digits[std::size_t(out.Count - 1)] == '0')
        --out.Count;
    return true;
}

} // namespace

qint32 ParseAmountInFull(QStringView text)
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
    // At most 2^31 before a digit is added, so 64 bits never overflow.
    const quint64 limit = negative ? 2147483648u : 2147483647u;
    quint64 value = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - u'0';
        if (digit > 9)
            notAnInteger(text);
        value = value * 10 + digit;
        if (value > limit)
            notAnInteger(text);
    }
    return negative ? qint32(0u - quint32(value)) : qint32(value);
}

QString TaxValueText(double value, QStringView decimalSeparator)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    TSignificantDigits digits;
    if (!wholeNumberDigits(std::abs(value), digits) && !shortestDigits(std::abs(value), digits))
        roundedDigits(std::abs(value), digits);
    const int count = digits.Count;
    const int exponent = digits.Exponent;

    // Sign, up to 15 digits, up to 15 zeros, separator, "E-324": one allocation.
    QVarLengthArray<char16_t, 64> text(40 + decimalSeparator.size());
    char16_t *const begin = text.data();
    char16_t *out = begin;
    const auto put = [&out](const char *from, const char *to) {
        while (from < to)
            *out++ = char16_t(*from++);
    };
    const auto putSeparator = [&] {
        out = std::copy(decimalSeparator.utf16(),
                        decimalSeparator.utf16() + decimalSeparator.size(), out);
    };
    const char *const d = digits.Digits.data();

    if (value < 0)
        *out++ = u'-';
    if (exponent > 15 || exponent < -3) {
        put(d, d + 1);
        if (count > 1) {
            putSeparator();
            put(d + 1, d + count);
        }
        *out++ = u'E';
        std::array<char, 8> power{};
        put(power.data(),
            std::to_chars(power.data(), power.data() + power.size(), exponent - 1).ptr);
    } else if (exponent <= 0) {
        *out++ = u'0';
        putSeparator();
        out = std::fill_n(out, -exponent, u'0');
        put(d, d + count);
    } else {
        put(d, d + std::min(count, exponent));
        if (count < exponent)
            out = std::fill_n(out, exponent - count, u'0');
        if (count > exponent) {
            putSeparator();
            put(d + exponent, d + count);
        }
    }
    return QString(reinterpret_cast<const QChar *>(begin), out - begin);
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

void AppendMoney(std::string &out, qint64 kopecks, std::string_view separator)
{
    const qint64 cents = (kopecks < 0 ? -kopecks : kopecks) % 100;
    if (kopecks < 0 && kopecks > -100 && cents != 0)
        out += '-';
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), kopecks / 100).ptr;
    out.append(digits.data(), end);
    if (cents == 0)
        return;
    out += separator;
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

QString MoneyText(qint64 kopecks, QStringView decimalSeparator)
{
    std::string text;
    const QByteArray separator = decimalSeparator.toUtf8();
    AppendMoney(text, kopecks,
                std::string_view(separator.constData(), std::size_t(separator.size())));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString MoneyWithKopecksText(qint64 kopecks, QStringView decimalSeparator)
{
    QString text = MoneyText(kopecks, decimalSeparator);
    if (kopecks % 100 == 0) {
        text += decimalSeparator;
        text += QStringLiteral("00");
    }
    return text;
}
