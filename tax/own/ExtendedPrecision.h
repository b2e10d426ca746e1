// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// The tax arithmetic of an x87 unit in extended precision: each result is
// rounded to a 64-bit significand (to nearest, ties to even) and then stored as
// binary64 (rounded again the same way). Done in exact integer arithmetic so
// that the figures are the same on every compiler and processor.

// The one rate of the program's own formulas.
inline constexpr int OwnRatePercent = 13;

// The 64-bit significand of the extended number nearest to percent / 100 for
// a percent from 12.5 up to 25, whose leading bit is 2^-3: round(percent x
// 2^66 / 100), ties to even, by long division.
constexpr quint64 ExtendedRateSignificand(int percent)
{
    quint64 quotient = 0;
    quint64 remainder = quint64(percent);
    for (int bit = 0; bit < 66; ++bit) {
        remainder *= 2;
        quotient = quotient * 2 + (remainder >= 100 ? 1 : 0);
        remainder %= 100;
    }
    const bool up = remainder * 2 > 100 || (remainder * 2 == 100 && (quotient & 1) != 0);
    return quotient + (up ? 1 : 0);
}

// The extended number nearest to 0.13: 0x851EB851EB851EB8 x 2^-66.
inline constexpr quint64 TaxRateSignificand = ExtendedRateSignificand(OwnRatePercent);
inline constexpr int TaxRateExponent = -66;
static_assert(OwnRatePercent * 8 >= 100 && OwnRatePercent * 4 < 100,
              "the exponent above holds for a rate from 12.5 % up to 25 %");
static_assert(TaxRateSignificand == 0x851EB851EB851EB8ULL);

// base x TaxRate, formed in extended precision and stored as binary64.
double ExtendedTaxOf(qint32 base);

// a + b, formed in extended precision and stored as binary64.
double ExtendedSum(double a, double b);
