// SPDX-License-Identifier: MIT

#include "tax/own/ExtendedPrecision.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// x * 2^exponent, with std::ldexp's result. The multiplication by an exact
// power of two is exact whenever the result is representable, which the
// callers have made sure of by rounding x first.
double scaled(double x, int exponent)
{
    if (exponent >= std::numeric_limits<double>::min_exponent - 1 &&
        exponent <= std::numeric_limits<double>::max_exponent - 1)
        return x * std::bit_cast<double>(quint64(exponent + 1023) << 52);
    return std::ldexp(x, exponent);
}

// An unsigned 128-bit integer from two halves; portable where __int128 is not.
struct TWide {
    quint64 Hi = 0;
    quint64 Lo = 0;
};

int bitLength(TWide n)
{
    return n.Hi ? 128 - std::countl_zero(n.Hi) : 64 - std::countl_zero(n.Lo);
}

TWide shiftLeft(TWide n, int by) // 0 <= by < 128
{
    if (by == 0)
        return n;
    if (by >= 64)
        return {n.Lo << (by - 64), 0};
    return {(n.Hi << by) | (n.Lo >> (64 - by)), n.Lo << by};
}

bool less(TWide a, TWide b)
{
    return a.Hi != b.Hi ? a.Hi < b.Hi : a.Lo < b.Lo;
}

TWide add(TWide a, TWide b)
{
    const quint64 lo = a.Lo + b.Lo;
    return {a.Hi + b.Hi + (lo < a.Lo ? 1 : 0), lo};
}

TWide subtract(TWide a, TWide b) // a >= b
{
    return {a.Hi - b.Hi - (a.Lo < b.Lo ? 1 : 0), a.Lo - b.Lo};
}

TWide shiftRight(TWide n, int by) // 0 <= by < 128
{
    if (by == 0)
        return n;
    if (by >= 64)
        return {0, n.Hi >> (by - 64)};
    return {n.Hi >> by, (n.Lo >> by) | (n.Hi << (64 - by))};
}

// n / 2^by rounded to nearest, ties to even; 0 < by < 128.
TWide roundedShiftRight(TWide n, int by)
{
    TWide kept = shiftRight(n, by);
    // The first dropped bit decides; the bits below it only break a tie.
    const int below = by - 1;
    const bool half = below >= 64 ? (n.Hi >> (below - 64)) & 1 : (n.Lo >> below) & 1;
    const bool beyondHalf = below >= 64
                                ? n.Lo != 0 || (n.Hi & ((quint64(1) << (below - 64)) - 1)) != 0
                                : (n.Lo & ((quint64(1) << below) - 1)) != 0;
    if (half && (beyondHalf || (kept.Lo & 1)))
        kept = add(kept, TWide{0, 1});
    return kept;
}

// n x 2^exponent, n != 0: rounded to a 64-bit significand, then to binary64.
double roundTwice(bool negative, TWide n, int exponent)
{
    // Extended precision: 64 significant bits. A carry may give 2^64, which
    // still has 64 significant bits after the shift below.
    if (const int drop = bitLength(n) - 64; drop > 0) {
        n = roundedShiftRight(n, drop);
        exponent += drop;
        if (n.Hi) {
            n = shiftRight(n, 1);
            ++exponent;
        }
    }

    // Binary64: 53 significant bits, fewer below the normal range.
    const int top = exponent + bitLength(n) - 1;
    const int lowest = std::max(top - 52, std::numeric_limits<double>::min_exponent - 53);
    if (const int drop = lowest - exponent; drop > 0) {
        n = drop > 64 ? TWide{} : roundedShiftRight(n, drop);
        exponent = lowest;
    }
    const double magnitude = scaled(double(n.Lo), exponent);
    return negative ? -magnitude : magnitude;
}

} // namespace

double ExtendedTaxOf(qint32 base)
{
    if (base == 0)
        return 0.0;
    const quint64 a = base < 0 ? quint64(-qint64(base)) : quint64(base);
    const quint64 high = TaxRateSignificand >> 32;
    const quint64 low = TaxRateSignificand & 0xFFFFFFFFULL;
    const TWide product = add(shiftLeft(TWide{0, a * high}, 32), TWide{0, a * low});
    return roundTwice(base < 0, product, TaxRateExponent);
}

double ExtendedSum(double a, double b)
{
    // Sums with a zero, an infinity or a NaN are exact or special either way.
    if (a == 0 || b == 0 || !std::isfinite(a) || !std::isfinite(b))
        return a + b;
    // When binary64 holds the sum exactly, both roundings keep it; the error
    // term of the plain sum (Knuth's two-sum) tells whether it does.
    const double plain = a + b;
    const double bPart = plain - a;
    if (std::isfinite(plain) && (a - (plain - bPart)) + (b - bPart) == 0)
        return plain;

    int ea = 0;
    int eb = 0;
    const auto significandOf = [](double x, int &exponent) {
        const double fraction = std::frexp(std::fabs(x), &exponent);
        exponent -= 53;
        return quint64(scaled(fraction, 53));
    };
    quint64 ma = significandOf(a, ea);
    quint64 mb = significandOf(b, eb);
    bool negativeA = a < 0;
    bool negativeB = b < 0;
    if (ea < eb) {
        std::swap(ma, mb);
        std::swap(ea, eb);
        std::swap(negativeA, negativeB);
    }
    // Far below the larger operand the smaller one only decides the direction
    // of rounding; any nonzero amount that far down rounds the same way.
    constexpr int Reach = 72;
    if (ea - eb > Reach) {
        mb = 1;
        eb = ea - Reach;
    }
    const TWide wideA = shiftLeft(TWide{0, ma}, ea - eb);
    const TWide wideB{0, mb};
    if (negativeA == negativeB)
        return roundTwice(negativeA, add(wideA, wideB), eb);
    if (less(wideA, wideB))
        return roundTwice(negativeB, subtract(wideB, wideA), eb);
    if (!less(wideB, wideA))
        return 0.0;
    return roundTwice(negativeA, subtract(wideA, wideB), eb);
}
