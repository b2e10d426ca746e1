// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// The tax arithmetic of an x87 unit in extended precision: each result is
// rounded to a 64-bit significand (to nearest, ties to even) and then stored as
// binary64 (rounded again the same way). Done in exact integer arithmetic so
// that the figures are the same on every compiler and processor.

// The extended number nearest to 0.13: 0x851EB851EB851EB8 x 2^-66.
inline constexpr quint64 TaxRateSignificand = 0x851EB851EB851EB8ULL;
inline constexpr int TaxRateExponent = -66;

// base x TaxRate, formed in extended precision and stored as binary64.
double ExtendedTaxOf(qint32 base);

// a + b, formed in extended precision and stored as binary64.
double ExtendedSum(double a, double b);
