// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <vector>

// One step of a marginal scale: the rate on the part of the base above a
// threshold, up to the next step's.
struct TRateBracket {
    qint64 Above = 0; // roubles of the base from January; the file gives whole roubles
    int RatePercent = 0;

    friend bool operator==(const TRateBracket &, const TRateBracket &) = default;
};

// A marginal rate scale; the one place that knows the tax of a base, the
// bracket it reaches and that bracket's rate. The first step starts at 0 and
// the thresholds rise (the rules file is refused otherwise).
class TRateScale final {
public:
    TRateScale() = default;
    explicit TRateScale(std::vector<TRateBracket> brackets) : m_brackets(std::move(brackets)) {}

    const std::vector<TRateBracket> &Brackets() const { return m_brackets; }

    // The tax of a base in kopecks, in hundredths of a kopeck: a percent of a
    // kopeck, so the figure is exact.
    qint64 TaxExact(qint64 baseKopecks) const;

    // The highest step whose threshold the base is above; step 0 for any base.
    int BracketOf(qint64 baseKopecks) const;

    int RatePercent(int bracket) const;

    // Whether a rate is one of the steps'.
    bool HasRate(int percent) const;

    // The part of a base in kopecks that falls in each step, as a справка
    // splits the base between its rate sections; 0 for a step not reached.
    std::vector<qint64> PartsOf(qint64 baseKopecks) const;

    // What the steps above `from` add to the tax of the base beyond taxing all
    // of it above `from`'s threshold at `from`'s rate, in hundredths of a
    // kopeck.
    qint64 SurplusExact(qint64 baseKopecks, int from) const;

    friend bool operator==(const TRateScale &, const TRateScale &) = default;

private:
    std::vector<TRateBracket> m_brackets;
};

// A tax in hundredths of a kopeck, as TaxExact gives it, in whole roubles
// (50 kopecks and more count as a rouble), as kopecks; nothing below zero.
inline qint64 RoundedTax(qint64 exact)
{
    return exact <= 0 ? 0 : (exact + 5000) / 10000 * 100;
}
