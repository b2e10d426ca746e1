// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"
#include "tax/law/DatedRule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// The dated rules of the deductions a taxpayer claims in a declaration
// (arts. 78, 210, 218-221): limits, which pool each kind of expense goes to,
// the property regimes by the year the right arose, the carrying of a
// property balance and the years a refund can still be claimed. The file
// (tax/refund/rules/refund-rules.json, format "monthtax-refund-rules/1") is
// strict as the year's rules file is: every value with its law and source.

// Every parameter in the order of the file: its name in the code, in the
// file, its unit, and what its values are.
#define MONTHTAX_REFUND_PARAMETERS(X)                                                              \
    X(SocialCommonLimit, "social_common_limit", "rub_year", Amount)                                \
    X(ChildEducationLimit, "child_education_limit", "rub_year", Amount)                            \
    X(CharityPercent, "charity_percent", "percent", Percent)                                       \
    X(IisALimit, "iis_a_limit", "rub_year", Amount)                                                \
    X(IisALastOpened, "iis_a_last_opened", "year", Year)                                           \
    X(Pool2192Limit, "pool_219_2_limit", "rub_year", Amount)                                       \
    X(GtoAmount, "gto_amount", "rub_year", Amount)                                                 \
    X(PropertyPurchaseLimit, "property_purchase_limit", "rub", Amount)                             \
    X(PropertyAcrossObjects, "property_across_objects", "bool", Flag)                              \
    X(PropertyInterestLimit, "property_interest_limit", "rub", Amount)                             \
    X(CarryBackYears, "carry_back_years", "years", Years)                                          \
    X(CarryBackNeedsNoIncome, "carry_back_needs_no_income", "bool", Flag)                          \
    X(LookBackYears, "look_back_years", "years", Years)                                            \
    X(ChildAgeEducation, "child_age_education", "years", Years)                                    \
    X(ChildAgeTreatment, "child_age_treatment", "years", Years)                                    \
    X(DepositInterestInMainBase, "deposit_interest_in_main_base", "bool", Flag)                    \
    X(DeductionsReachNorthern, "deductions_reach_northern", "bool", Flag)

enum class TRefundParameter { MONTHTAX_REFUND_PARAMETERS(MONTHTAX_PARAMETER_ENUMERATOR) };
inline constexpr int RefundParameterCount = 0 MONTHTAX_REFUND_PARAMETERS(MONTHTAX_PARAMETER_COUNT);

// The kinds of expense a declaration claims, with their word in the file
// and in a declaration file.
#define MONTHTAX_EXPENSE_KINDS(X)                                                                  \
    X(Treatment, "treatment")                                                                      \
    X(Medicines, "medicines")                                                                      \
    X(ExpensiveTreatment, "expensive_treatment")                                                   \
    X(MedicalInsurance, "medical_insurance")                                                       \
    X(EducationOwn, "education_own")                                                               \
    X(EducationSibling, "education_sibling")                                                       \
    X(EducationSpouse, "education_spouse")                                                         \
    X(EducationChild, "education_child")                                                           \
    X(EducationWard, "education_ward")                                                             \
    X(Fitness, "fitness")                                                                          \
    X(Qualification, "qualification")                                                              \
    X(Charity, "charity")                                                                          \
    X(PensionNpo, "pension_npo")                                                                   \
    X(PensionInsurance, "pension_insurance")                                                       \
    X(LifeInsurance, "life_insurance")                                                             \
    X(IisA, "iis_a")                                                                               \
    X(Iis3, "iis_3")                                                                               \
    X(Pds, "pds")

enum class TExpenseKind {
#define MONTHTAX_EXPENSE_ENUMERATOR(name, key) name,
    MONTHTAX_EXPENSE_KINDS(MONTHTAX_EXPENSE_ENUMERATOR)
#undef MONTHTAX_EXPENSE_ENUMERATOR
};
inline constexpr int ExpenseKindCount = 0
#define MONTHTAX_EXPENSE_COUNT(name, key) +1
    MONTHTAX_EXPENSE_KINDS(MONTHTAX_EXPENSE_COUNT)
#undef MONTHTAX_EXPENSE_COUNT
    ;

const char *RefundParameterName(TRefundParameter parameter);
// Its unit in the file: "rub_year", "rub", "percent", "year", "years", "bool".
const char *RefundParameterUnit(TRefundParameter parameter);
const char *ExpenseKindName(TExpenseKind kind);
// The kind of a word, or false.
bool ExpenseKindOf(QStringView name, TExpenseKind &kind);

// Where a kind of expense goes in a year: the common social limit, a social
// deduction without a limit, the per-child education limit, the share of the
// year's income for charity, the investment deduction of art. 219.1, the
// pool of art. 219.2; or nowhere, because the law had not yet brought it in
// or has since repealed it.
enum class TExpensePool {
    SocialCommon,
    SocialUncapped,
    ChildEducation,
    Charity,
    IisA,
    Pool2192,
    NotInLaw,
    Abolished,
};
const char *ExpensePoolName(TExpensePool pool);

// One value: a number (roubles, a percent, a year, a count of years), a flag
// or a pool; an amount may say that the law has none yet (NotInLaw) or puts
// no cap on it (Unlimited).
struct TRefundValue {
    enum class TState { Number, NotInLaw, Unlimited };
    TState State = TState::Number;
    qint64 Number = 0;
    bool Flag = false;
    TExpensePool Pool = TExpensePool::NotInLaw;

    friend bool operator==(const TRefundValue &, const TRefundValue &) = default;
};

using TRefundRuleEntry = TDatedEntry<TRefundValue>;
using TRefundRuleParameter = TDatedParameter<TRefundValue>;

struct TRefundRules {
    int FirstYear = 0;
    int LastYear = 0;
    QStringList Notes;
    std::array<TRefundRuleParameter, RefundParameterCount> Parameters;
    std::array<TRefundRuleParameter, ExpenseKindCount> Kinds;

    const TRefundRuleParameter &Parameter(TRefundParameter p) const
    {
        return Parameters[std::size_t(p)];
    }
    const TRefundRuleParameter &Kind(TExpenseKind k) const { return Kinds[std::size_t(k)]; }

    friend bool operator==(const TRefundRules &, const TRefundRules &) = default;
};

// A refund rules file that cannot be used: the message names the file, the
// entry and what is wrong.
class ERefundRulesError final : public EAppError {
public:
    using EAppError::EAppError;
};

// Reads a refund rules file's text: every parameter and every kind given,
// each value with "from" on 1 January in rising order, a value of its unit,
// a law and a source; nothing unknown, no key twice. Throws
// ERefundRulesError naming fileName.
TRefundRules ParseRefundRules(const QByteArray &json, const QString &fileName);

// The rules built into the program (:/refund/refund-rules.json), read once.
const TRefundRules &BuiltInRefundRules();

// A value as a listing shows it: "150000", "нет в законе", "без предела",
// "да", "social_common".
QString RefundValueText(const TRefundValue &value);

// Whether the law of `year` has the kind of expense (neither not yet brought
// in nor repealed).
bool ExpenseKindInLaw(const TRefundRules &rules, TExpenseKind kind, int year);
// The runs of years of the rules in which the law has the kind, rising:
// {2022, 2026}.
std::vector<std::pair<int, int>> ExpenseKindYears(const TRefundRules &rules, TExpenseKind kind);
