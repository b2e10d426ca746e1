// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

// What the picture of a year shows: the income from January against the
// year's income limits and rate thresholds, each month's tax, and a mark in
// the month each limit or threshold is passed, with the explanation's sentence
// on it. Money in kopecks. The describer reads the calculation's record; it
// decides nothing again.

// The two lines of the picture: the income the deduction limits compare with,
// and the base from January the rate thresholds compare with.
enum class TPictureLine { Income, Base };

// A level drawn across the year: an income limit of a deduction the year has,
// or a rate threshold the base from January passes or comes within half of.
struct TPictureLevel {
    TPictureLine Line = TPictureLine::Income; // the line it is compared with
    qint64 Amount = 0;
    QString Name; // "Предел дохода для вычетов на детей: 450 000 руб."

    friend bool operator==(const TPictureLevel &, const TPictureLevel &) = default;
};

// The month a level is passed: on its line, at the line's value that month.
struct TPictureMark {
    int Month = 0; // 1-12
    std::size_t Level = 0;
    qint64 Amount = 0;
    QString Sentence;

    friend bool operator==(const TPictureMark &, const TPictureMark &) = default;
};

struct TYearPicture {
    QString Title;
    QString IncomeName; // the income line's name, short
    // What the income limits compare with: a law year's taxable income from
    // January with earlier employers' income, the own formulas' running income.
    std::array<qint64, 12> Income{};
    // The base from January, drawn when a rate threshold is: the main base
    // of a law year.
    std::array<qint64, 12> Base{};
    bool ShowsBase = false;
    std::array<qint64, 12> MonthTax{}; // withheld, or the own formulas' month tax
    std::vector<TPictureLevel> Levels;
    std::vector<TPictureMark> Marks;
};

struct TYearCalculation;

TYearPicture PictureOfYear(const TYearCalculation &year);
