// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// A broken property aborts, so that libFuzzer keeps the input that shows it.
[[noreturn]] inline void PropertyFailed(const char *condition, const QString &detail)
{
    std::fprintf(stderr, "\nProperty violated: %s\n%s\n", condition, qPrintable(detail));
    std::abort();
}

#define FUZZ_REQUIRE(condition, detail)                                                            \
    do {                                                                                           \
        if (!(condition))                                                                          \
            PropertyFailed(#condition, detail);                                                    \
    } while (false)

// Hands out the fuzz input piece by piece; past its end every piece is zero,
// so that short inputs still make whole values.
class TFuzzInput final {
public:
    TFuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <typename T> T Value()
    {
        T result{};
        auto *out = reinterpret_cast<unsigned char *>(&result);
        for (size_t i = 0; i < sizeof(T); ++i)
            out[i] = Byte();
        return result;
    }
    bool Empty() const { return m_pos >= m_size; }
    std::string_view Rest()
    {
        const auto *from = reinterpret_cast<const char *>(m_data) + std::min(m_pos, m_size);
        const size_t count = m_size - std::min(m_pos, m_size);
        m_pos = m_size;
        return {from, count};
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// What a cell's text is worth as an amount, worked out a second way: the shape
// is checked on a byte string with string_view operations, the value is summed
// in 64 bits with an explicit cap and range test. nullopt: not an amount.
inline std::optional<int32_t> ReferenceAmount(QStringView text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii += char(c.unicode());
    }

    std::string_view rest = ascii;
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int radix = 10;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            radix = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string_view allowed = radix == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (rest.empty() || rest.find_first_not_of(allowed) != std::string_view::npos)
        return std::nullopt;

    // Anything above 2^40 is out of range for both radices; stop there.
    constexpr int64_t Cap = int64_t(1) << 40;
    int64_t magnitude = 0;
    for (const char c : rest) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        magnitude = magnitude * radix + digit;
        if (magnitude > Cap)
            return std::nullopt;
    }
    if (radix == 16) {
        if (magnitude > int64_t(std::numeric_limits<uint32_t>::max()))
            return std::nullopt;
        const uint32_t pattern = uint32_t(magnitude);
        return int32_t(negative ? uint32_t(0) - pattern : pattern);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

// The message a rejected cell gives.
inline QString NotAnIntegerMessage(QStringView text)
{
    QString message = QStringLiteral("''");
    message.append(text).append(QStringLiteral("'' is not a valid integer value"));
    return message;
}

#if (defined(__x86_64__) || defined(__i386__)) && !defined(_MSC_VER)
// The processor's own 80-bit extended arithmetic, as the reference for the
// exact integer emulation of it.
#define MONTHTAX_FUZZ_X87 1
static_assert(std::numeric_limits<long double>::digits == 64);

// 0.13L is the extended number nearest to 0.13 by the compiler's own rounding.
inline double X87TaxOf(int32_t base)
{
    return double(static_cast<long double>(base) * 0.13L);
}

inline double X87Sum(double a, double b)
{
    return double(static_cast<long double>(a) + static_cast<long double>(b));
}
#endif
