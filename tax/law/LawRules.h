// SPDX-License-Identifier: MIT

#pragma once

#include "tax/law/DatedRule.h"

#include "platform/Errors.h"
#include "tax/law/RateScale.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What a parameter's values are, and so how the rules file writes them.
enum class TRuleKind {
    Amount,          // roubles, "rub_month" or "rub_year": 0 where the law gives none
    Deduction,       // a deduction's roubles, "rub_month"; null: not (yet) in the law
    Limit,           // roubles of income from January, "rub"; null: not (yet) in the law
    Factor,          // a whole multiplier, "factor"
    Flag,            // "bool"
    DisabledMode,    // "mode": double, instead, added
    RoundingMode,    // "mode": roubles_half_up
    Scale,           // "scale": a marginal rate scale
    SeparateScale,   // "scale" or null: the scale of a separate base, null where there is none
    Percent,         // a whole percent, "percent"
    IncomeTreatment, // what an income code is: "taxed", "allowance_gift", …; null where not in use
    DeductionMeaning, // what a deduction code of the справка stands for; null where not in use
};

// Every parameter of the law of a year, in the order of the rules file: its
// name in the code, its name and unit in the file, and the kind of its values.
// A new parameter is a line here and its entry in the rules file.
#define MONTHTAX_LAW_PARAMETERS(X)                                                                 \
    X(Personal400, "personal_400", "rub_month", Deduction)                                         \
    X(Personal400Limit, "personal_400_limit", "rub", Limit)                                        \
    X(Veteran500, "veteran_500", "rub_month", Amount)                                              \
    X(Chernobyl3000, "chernobyl_3000", "rub_month", Amount)                                        \
    X(ChildFirst, "child_first", "rub_month", Amount)                                              \
    X(ChildSecond, "child_second", "rub_month", Amount)                                            \
    X(ChildThird, "child_third", "rub_month", Amount)                                              \
    X(ChildDisabled, "child_disabled", "rub_month", Amount)                                        \
    X(ChildDisabledMode, "child_disabled_mode", "mode", DisabledMode)                              \
    X(ChildRefusalFactor, "child_refusal_factor", "factor", Factor)                                \
    X(ChildLimit, "child_limit", "rub", Limit)                                                     \
    X(AllowanceGift, "allowance_gift", "rub_year", Amount)                                         \
    X(AllowanceMaterialAid, "allowance_material_aid", "rub_year", Amount)                          \
    X(AllowanceMedicine, "allowance_medicine", "rub_year", Amount)                                 \
    X(SanatoriumVoucherExempt, "sanatorium_voucher_exempt", "bool", Flag)                          \
    X(BereavementAidExempt, "bereavement_aid_exempt", "bool", Flag)                                \
    X(RateScale, "rate_scale", "scale", Scale)                                                     \
    X(Rounding, "rounding", "mode", RoundingMode)                                                  \
    X(ChildDisabledGuardian, "child_disabled_guardian", "rub_month", Amount)                       \
    X(BirthAidAllowance, "birth_aid_allowance", "rub_child", Amount)                               \
    X(NonResidentRate, "non_resident_rate", "percent", Percent)                                    \
    X(ResidentRecompute, "resident_recompute", "bool", Flag)                                       \
    X(NorthernScale, "northern_scale", "scale", SeparateScale)                                     \
    X(DeductionsWhileEmployed, "deductions_while_employed", "bool", Flag)                          \
    X(DeductionsStopWithPayments, "deductions_stop_with_payments", "bool", Flag)                   \
    X(PreviousIncomeCounts, "previous_income_counts", "bool", Flag)                                \
    X(ScalePerAgentExplained, "scale_per_agent_explained", "bool", Flag)

enum class TLawParameter { MONTHTAX_LAW_PARAMETERS(MONTHTAX_PARAMETER_ENUMERATOR) };
inline constexpr int LawParameterCount = 0 MONTHTAX_LAW_PARAMETERS(MONTHTAX_PARAMETER_COUNT);

// The income codes the income table's columns stand for, in column order:
// salary, bonus, gift, material aid, medicine, and the two kinds a справка о
// доходах has no code for (both fully exempt, never shown on it).
inline constexpr char SanatoriumVoucherCode[] = "sanatorium_voucher";
inline constexpr char BereavementAidCode[] = "bereavement_aid";
inline constexpr std::array<const char *, 7> TableIncomeCodes = {
    "2000", "2002", "2720", "2760", "2770", SanatoriumVoucherCode, BereavementAidCode};

// The kinds with a yearly allowance: gift, material aid, medicine payment.
inline constexpr std::array<TLawParameter, 3> AllowanceParameters = {
    TLawParameter::AllowanceGift, TLawParameter::AllowanceMaterialAid,
    TLawParameter::AllowanceMedicine};

// How the disabled child's deduction relates to its amount by order.
enum class TChildDisabledMode { Double, Instead, Added };

enum class TRoundingMode { RoublesHalfUp };

// What the law does with an income of a code: taxed in the main base, taxed
// in the separate base of district coefficients and northern allowances, or
// exempt up to an allowance or in full.
enum class TIncomeTreatment {
    Taxed,
    Northern,
    Gift,              // art. 217 p. 28, up to allowance_gift a year
    MaterialAid,       // art. 217 p. 28, up to allowance_material_aid
    Medicine,          // art. 217 p. 28, up to allowance_medicine
    BirthAid,          // art. 217 p. 8, up to birth_aid_allowance a child
    SanatoriumVoucher, // art. 217 p. 9, as sanatorium_voucher_exempt says
    BereavementAid,    // art. 217 p. 8, as bereavement_aid_exempt says
};

// The allowances a deduction code of the справка may stand for, in the order
// a справка's exempt parts are kept (StatementYear.h).
inline constexpr std::array<TIncomeTreatment, 4> AllowanceTreatments = {
    TIncomeTreatment::Gift, TIncomeTreatment::MaterialAid, TIncomeTreatment::Medicine,
    TIncomeTreatment::BirthAid};

// Who a child's deduction code of the справка is for: a parent (a parent's
// spouse, an adoptive parent), a guardian (a trustee, a foster parent, a
// foster parent's spouse), or either where one code covers both.
enum class TCodeCarer { Parent, Guardian, Either };

// Whether a child's code gives the amount doubled, and why.
enum class TCodeDoubling { None, SingleParent, Refusal };

enum class TDeductionCodeKind { Personal400, Veteran500, Chernobyl3000, Child, Allowance };

// What a deduction code of the справка о доходах stands for: a standard
// deduction (art. 218) with, for a child's, the order, the carer and the
// doubling it names, or the exempt part of an income with a yearly allowance
// (art. 217 p. 28, p. 8). Written in the rules file as one word:
// "personal_400", "veteran_500", "chernobyl_3000", "allowance_gift",
// "allowance_material_aid", "allowance_medicine", "allowance_birth_aid", or
// "child_<first|second|third|disabled>_<parent|guardian|either>" with
// "_single" or "_refusal" for the doubled ones.
struct TDeductionCodeMeaning {
    TDeductionCodeKind Kind = TDeductionCodeKind::Child;
    int ChildOrder = 1; // 1, 2, 3 (third and each later); 0: a disabled child of any order
    TCodeCarer Carer = TCodeCarer::Parent;
    TCodeDoubling Doubling = TCodeDoubling::None;
    // For an allowance: Gift, MaterialAid, Medicine or BirthAid.
    TIncomeTreatment Allowance = TIncomeTreatment::Gift;

    friend bool operator==(const TDeductionCodeMeaning &, const TDeductionCodeMeaning &) = default;
};

// The rules file's word for a meaning, and back; nullopt for a word that is
// not one.
QString DeductionMeaningName(const TDeductionCodeMeaning &meaning);
std::optional<TDeductionCodeMeaning> DeductionMeaningOf(QStringView name);

// Why the law has no value on a date (the rules file's null): a value that
// is not yet in the law (no earlier entry gives one), or one the law had and
// abolished.
enum class TNoValueReason { NotYetInLaw, Abolished };

// No value: a limit, a separate scale or a code the law does not have on
// that date.
struct TNoValue {
    TNoValueReason Reason = TNoValueReason::Abolished;

    friend bool operator==(const TNoValue &, const TNoValue &) = default;
};

// One value of a parameter; the alternative is fixed by the parameter's kind
// (an amount or a factor is qint64; a limit is qint64 or TNoValue).
using TRuleValue = std::variant<qint64, TNoValue, bool, TChildDisabledMode, TRoundingMode,
                                TRateScale, TIncomeTreatment, TDeductionCodeMeaning>;

using TRuleEntry = TDatedEntry<TRuleValue>;

struct TRuleParameter : TDatedParameter<TRuleValue> {
    bool Present = false; // a file given on top of the built-in one may leave it out

    friend bool operator==(const TRuleParameter &, const TRuleParameter &) = default;
};

// A whole rules file, or the built-in rules with further files merged in.
struct TLawRules {
    int FirstYear = 0;
    int LastYear = 0;
    QStringList Notes;
    std::array<TRuleParameter, LawParameterCount> Parameters;
    // The income codes of the справка о доходах, each with its name as the
    // description and its treatment by date; null where a code is not in use.
    std::map<QString, TRuleParameter, std::less<>> IncomeCodes;
    // The deduction codes of the справка, each with its name and its meaning
    // by date (by the tax year whose справки use it); null where not in use.
    std::map<QString, TRuleParameter, std::less<>> DeductionCodes;

    const TRuleParameter &Parameter(TLawParameter p) const { return Parameters[std::size_t(p)]; }
    friend bool operator==(const TLawRules &, const TLawRules &) = default;
};

// The law of one tax year: the entry in force for every parameter.
struct TLawYear {
    int Year = 0;
    std::array<TRuleEntry, LawParameterCount> Entries;
    // The codes in use that year, with their treatment and its law; shared,
    // so that a law copied with every calculation costs little.
    using TIncomeCodes = std::map<QString, TRuleEntry, std::less<>>;
    std::shared_ptr<const TIncomeCodes> IncomeCodes = std::make_shared<TIncomeCodes>();
    // The deduction codes in use that year, with their meaning.
    std::shared_ptr<const TIncomeCodes> DeductionCodes = std::make_shared<TIncomeCodes>();

    const TRuleEntry &Entry(TLawParameter p) const { return Entries[std::size_t(p)]; }
    const QString &LawOf(TLawParameter p) const { return Entry(p).Law; }

    // An amount or a factor, 0 for a deduction not in the law; a limit gives
    // nullopt where it is abolished.
    qint64 Amount(TLawParameter p) const;
    std::optional<qint64> Limit(TLawParameter p) const;
    bool Flag(TLawParameter p) const { return std::get<bool>(Entry(p).Value); }
    const TRateScale &Scale() const
    {
        return std::get<TRateScale>(Entry(TLawParameter::RateScale).Value);
    }
    TChildDisabledMode ChildDisabledMode() const
    {
        return std::get<TChildDisabledMode>(Entry(TLawParameter::ChildDisabledMode).Value);
    }
    // The scale of the separate base of district coefficients and northern
    // allowances; nullptr in a year without one.
    const TRateScale *NorthernScale() const
    {
        return std::get_if<TRateScale>(&Entry(TLawParameter::NorthernScale).Value);
    }
    // The treatment of an income code; nullptr for a code not in use.
    const TRuleEntry *IncomeCode(QStringView code) const;
    // The meaning of a deduction code; nullptr for a code not in use.
    const TRuleEntry *DeductionCode(QStringView code) const;

    // In the order of AllowanceParameters.
    std::array<qint64, 3> Allowances() const;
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

// The parameter's name in the rules file.
const char *LawParameterName(TLawParameter parameter);
// Its unit in the rules file: "rub_month", "rub", "percent", ….
const char *LawParameterUnit(TLawParameter parameter);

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
// child, a limit for every deduction that has one in the law. Throws
// ERulesError naming fileName.
void ValidateRules(const TLawRules &rules, const QString &fileName);

bool CoversYear(const TLawRules &rules, int year);

// "правил для 2030 года нет: правила есть на 2009-2026 годы".
QString MissingRulesText(const TLawRules &rules, int year);

// The law of `year`; rules must cover it (CoversYear).
TLawYear ResolveLawYear(const TLawRules &rules, int year);

// The treatment's word in the rules file: "taxed", "allowance_gift", ….
const char *IncomeTreatmentName(TIncomeTreatment treatment);

// A value as the listing shows it: "400", "отменен", "еще нет в законе", "нет",
// "да", "double",
// "13 % свыше 0; 15 % свыше 5000000", "taxed".
QString RuleValueText(const TRuleValue &value);
