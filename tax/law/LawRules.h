// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The parameters of the law of a tax year, in the order of the rules file.
enum class TLawParameter {
    Personal400,
    Personal400Limit,
    Veteran500,
    Chernobyl3000,
    ChildFirst,
    ChildSecond,
    ChildThird,
    ChildDisabled,
    ChildDisabledMode,
    ChildRefusalFactor,
    ChildLimit,
    AllowanceGift,
    AllowanceMaterialAid,
    AllowanceMedicine,
    SanatoriumVoucherExempt,
    BereavementAidExempt,
    RateScale,
    Rounding,
};
inline constexpr int LawParameterCount = int(TLawParameter::Rounding) + 1;

// The kinds with a yearly allowance: gift, material aid, medicine payment.
inline constexpr std::array<TLawParameter, 3> AllowanceParameters = {
    TLawParameter::AllowanceGift, TLawParameter::AllowanceMaterialAid,
    TLawParameter::AllowanceMedicine};

enum class TRuleUnit { RubMonth, RubYear, Rub, Factor, Bool, Mode, Scale };

// How the disabled child's deduction relates to its amount by order.
enum class TChildDisabledMode { Double, Instead, Added };

struct TRateBracket {
    qint64 Above = 0; // roubles of the base from January
    int RatePercent = 0;

    friend bool operator==(const TRateBracket &, const TRateBracket &) = default;
};

// One value of a parameter as the file gives it; which field holds it depends
// on the parameter's unit. Amount is nullopt for a "no limit" null.
struct TRuleValue {
    std::optional<qint64> Amount;
    bool Flag = false;
    QString Mode;
    std::vector<TRateBracket> Scale;

    friend bool operator==(const TRuleValue &, const TRuleValue &) = default;
};

// A value from 1 January of FromYear, with the law that set it and where it
// was checked.
struct TRuleEntry {
    int FromYear = 0;
    TRuleValue Value;
    QString Law;
    QString Source;

    friend bool operator==(const TRuleEntry &, const TRuleEntry &) = default;
};

struct TRuleParameter {
    bool Present = false; // a file given on top of the built-in one may leave it out
    QString Description;
    std::vector<TRuleEntry> Entries; // by FromYear, increasing

    friend bool operator==(const TRuleParameter &, const TRuleParameter &) = default;
};

// A whole rules file, or the built-in rules with further files merged in.
struct TLawRules {
    int FirstYear = 0;
    int LastYear = 0;
    QStringList Notes;
    std::array<TRuleParameter, LawParameterCount> Parameters;

    const TRuleParameter &Parameter(TLawParameter p) const { return Parameters[std::size_t(p)]; }
    friend bool operator==(const TLawRules &, const TLawRules &) = default;
};

// The law of one tax year, every parameter resolved; amounts in roubles.
struct TLawYear {
    int Year = 0;
    qint64 Personal400 = 0;
    std::optional<qint64> Personal400Limit; // nullopt: no limit
    qint64 Veteran500 = 0;
    qint64 Chernobyl3000 = 0;
    qint64 ChildFirst = 0;
    qint64 ChildSecond = 0;
    qint64 ChildThird = 0;
    qint64 ChildDisabled = 0;
    TChildDisabledMode ChildDisabledMode = TChildDisabledMode::Double;
    qint64 ChildRefusalFactor = 1;
    std::optional<qint64> ChildLimit;
    qint64 AllowanceGift = 0;
    qint64 AllowanceMaterialAid = 0;
    qint64 AllowanceMedicine = 0;
    bool SanatoriumVoucherExempt = true;
    bool BereavementAidExempt = true;
    std::vector<TRateBracket> RateScale;

    // The entry each parameter was resolved from: its law and source.
    std::array<const TRuleEntry *, LawParameterCount> Entries{};

    const QString &LawOf(TLawParameter parameter) const
    {
        return Entries[std::size_t(parameter)]->Law;
    }
    // In the order of AllowanceParameters.
    std::array<qint64, 3> Allowances() const
    {
        return {AllowanceGift, AllowanceMaterialAid, AllowanceMedicine};
    }
};

// A rules file that cannot be used: the message names the file, the entry and
// what is wrong. Nothing of a refused file is used.
class ERulesError final : public EAppError {
public:
    using EAppError::EAppError;
};

// Largest money figure a rules file may give, so that no sum of a year can
// leave 64 bits.
inline constexpr qint64 MaxRuleAmount = 1'000'000'000'000;
inline constexpr qint64 MaxRuleFactor = 10;
inline constexpr int EarliestRuleYear = 2001; // the Tax Code's chapter 23 took effect
inline constexpr int LatestRuleYear = 2100;

const char *LawParameterName(TLawParameter parameter);

// Reads a rules file's text. A complete file (the built-in one) must give
// every parameter; a file over the built-in one may give some. Throws
// ERulesError naming fileName.
TLawRules ParseRules(const QByteArray &json, const QString &fileName, bool complete);

// Reads a rules file from disk (at most a few megabytes) with ParseRules.
TLawRules ReadRulesFile(const QString &path);

// The rules built into the program (the resource :/rules/ndfl-rules.json),
// read once.
const TLawRules &BuiltInRules();

// `extra` over `base`, parameter by parameter and entry by entry (the same
// FromYear replaces), years widened; the whole must pass validation, or
// ERulesError names extraName and `base` stays as it was.
TLawRules MergeRules(const TLawRules &base, const TLawRules &extra, const QString &extraName);

// What a complete set of rules must hold beyond each entry's own form: every
// parameter, a value for the first year, no amount for a doubled disabled
// child. Throws ERulesError naming fileName.
void ValidateRules(const TLawRules &rules, const QString &fileName);

bool CoversYear(const TLawRules &rules, int year);

// The law of `year`; rules must cover it (CoversYear). The result points into
// `rules`, which must outlive it.
TLawYear ResolveLawYear(const TLawRules &rules, int year);

// A value as the listing shows it: "400", "нет", "да", "double",
// "13 % свыше 0; 15 % свыше 5000000".
QString RuleValueText(TLawParameter parameter, const TRuleValue &value);
