// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <algorithm>
#include <iterator>
#include <vector>

// What every rules file holds, whatever its values: a value from 1 January of
// a year with the law that set it and where it was checked, and a parameter's
// values by date.

template <class TValue> struct TDatedEntry {
    int FromYear = 0;
    TValue Value;
    QString Law;
    QString Source;

    friend bool operator==(const TDatedEntry &, const TDatedEntry &) = default;
};

template <class TValue> struct TDatedParameter {
    QString Description;
    std::vector<TDatedEntry<TValue>> Entries; // by FromYear, increasing

    // The entry in force on 1 January of `year`; nullptr before the first.
    const TDatedEntry<TValue> *EntryOn(int year) const
    {
        const auto after =
            std::upper_bound(Entries.begin(), Entries.end(), year,
                             [](int y, const TDatedEntry<TValue> &e) { return y < e.FromYear; });
        return after == Entries.begin() ? nullptr : &*std::prev(after);
    }

    friend bool operator==(const TDatedParameter &, const TDatedParameter &) = default;
};

// A parameter as its file names it: its key, its unit and the kind of its
// values.
template <class TKind> struct TParameterInfo {
    const char *Name;
    const char *Unit;
    TKind Kind;
};

// The enumerator of each parameter of a list X(name, key, unit, kind), and
// their count.
#define MONTHTAX_PARAMETER_ENUMERATOR(name, key, unit, kind) name,
#define MONTHTAX_PARAMETER_COUNT(name, key, unit, kind) +1
