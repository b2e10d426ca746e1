// SPDX-License-Identifier: MIT

#pragma once

#include "tax/law/LawRules.h"
#include "tax/law/TaxpayerYear.h"
#include "tax/refund/RefundRules.h"

#include <QDate>
#include <QString>

#include <array>
#include <map>
#include <vector>

// What a taxpayer gets back by a declaration: the deductions of arts. 218-221
// claimed for each year, limited by that year's law, applied base by base in
// the order standard, social, investment and art. 219.2, property; the tax
// on each base before and after; the property balance carried forward (and
// back, for a pensioner); and which years can still be claimed. A pure
// function of its input and the rules; every decision goes into the record,
// which the describers only word.

// The bases a refund looks at: the main base (13/15 %, and from 2025 the
// scale of five steps), the base of district coefficients and northern
// allowances (from 2025), and deposit interest (inside the main base in
// 2021-2024, a base of its own from 2025).
enum class TRefundBase { Main, Northern, DepositInterest };
const char *RefundBaseName(TRefundBase base);

// An income as a справка or the taxpayer gives it: the tax agent, the income
// taxable in that base, the standard deductions the agent gave, and the tax
// it withheld (or the taxpayer paid).
struct TRefundIncome {
    TRefundBase Base = TRefundBase::Main;
    QString Agent;
    QString AgentInn;
    QString AgentKpp;
    QString Oktmo;
    TKopecks Income = 0;
    TKopecks StandardGiven = 0;
    TKopecks TaxWithheld = 0;
    // The income by month where a справка gives it (all zero: not given), for
    // the income limits of the children's deductions.
    std::array<TKopecks, 12> ByMonth{};

    friend bool operator==(const TRefundIncome &, const TRefundIncome &) = default;
};

// Whom an expense was for: what decides the age limits of a child's
// treatment and the per-child education limit.
enum class TRelation { Self, Spouse, Parent, Child, Ward, Sibling };
const char *RelationName(TRelation relation);

// One expense of a year. Whom names the child, ward or relative it was for,
// so that a child's limit is counted per child; Age and FullTime are the
// child's (Age -1: not given, not checked); OtherParentClaimed is what the
// other parent claims for the same child that year; AccountOpened is the
// year an investment account was opened.
struct TRefundExpense {
    int Year = 0;
    TExpenseKind Kind = TExpenseKind::Treatment;
    TKopecks Amount = 0;
    TRelation For = TRelation::Self;
    QString Whom;
    int Age = -1;
    bool FullTime = true;
    TKopecks OtherParentClaimed = 0;
    int AccountOpened = 0;

    friend bool operator==(const TRefundExpense &, const TRefundExpense &) = default;
};

// A home bought or built: the year the right arose (transfer act or
// registration) sets its regime; the year of its loan sets the cap of the
// interest. ShareNumerator/ShareDenominator is the part of the cost that is
// the taxpayer's (a share in shared ownership, or the part agreed between
// spouses in joint ownership); before 2014 the limit is split the same way.
// What a home is, as the declaration's sheet of property deductions codes it
// ("код наименования объекта" 1-7: order of the FNS of 03.10.2018
// No. MMV-7-11/569@, annex 6 to the filling procedure; the electronic format
// of order ED-7-11/615@ of 28.08.2020, table 4.46, keeps them); NotGiven
// where the taxpayer did not say. The code is the enumerator's value.
enum class TPropertyKind {
    NotGiven,
    House,
    Flat,
    Room,
    Share, // of a house, flat, room or plot
    LandForHouse,
    LandUnderHouse,
    HouseWithLand,
};

struct TRefundObject {
    QString Name;
    TPropertyKind Kind = TPropertyKind::NotGiven;
    int RightYear = 0;
    int LoanYear = 0; // 0: no loan
    QDate RightDate;  // as given, for the declaration's sheet; may be null
    QDate LoanDate;
    TKopecks Cost = 0;
    qint64 ShareNumerator = 1;
    qint64 ShareDenominator = 1;
    TKopecks PurchaseUsedBefore = 0; // in years before the first year given
    TKopecks InterestUsedBefore = 0;
    TKopecks InterestCarriedIn = 0;           // interest paid earlier and not yet used
    int FirstYearUsed = 0;                    // 0: not used before
    std::map<int, TKopecks> InterestPaid;     // by year
    std::map<int, TKopecks> GivenByEmployers; // by year, on the tax office's notice

    friend bool operator==(const TRefundObject &, const TRefundObject &) = default;
};

struct TRefundYearInput {
    int Year = 0;
    std::vector<TRefundIncome> Incomes;
    // Standard deductions the agents did not give (a child's, typed), and the
    // ГТО badge with the check-up of that year.
    TKopecks StandardExtra = 0;
    bool Gto = false;
    // The children of the year: their deductions are due by the year's law,
    // month by month with its income limit (the main base's income by the
    // справки's months, or spread evenly over the months worked); what the
    // agents gave for children is ChildrenGiven, and the declaration claims
    // the rest.
    std::vector<TYearChild> Children;
    int FirstMonth = 1;
    int LastMonth = 12;
    TKopecks ChildrenGiven = 0;

    friend bool operator==(const TRefundYearInput &, const TRefundYearInput &) = default;
};

struct TRefundInput {
    QString Inn;
    bool Resident = true;
    bool Pensioner = false;
    // A property deduction used before 2014 on an object not given here: no
    // other is allowed (art. 220 before 212-ФЗ; 212-ФЗ art. 2 p. 4).
    bool PropertyUsedBefore2014 = false;
    // What of the 2 000 000 from 2014 went to objects not given here.
    TKopecks PurchaseUsedElsewhere = 0;
    std::vector<TRefundYearInput> Years; // rising
    std::vector<TRefundExpense> Expenses;
    std::vector<TRefundObject> Objects;

    friend bool operator==(const TRefundInput &, const TRefundInput &) = default;
};

// A rule the engine read for a decision: its name in the rules file, the
// value and its law and source, and the value's unit as the file gives it
// ("rub_year", "years"; empty for a kind of expense, whose value is a pool).
struct TRefundCite {
    QString Rule;
    QString Value;
    QString Law;
    QString Source;
    QString Unit;
};

enum class TDeductionGroup { Standard, Social, Investment, Property };
const char *DeductionGroupName(TDeductionGroup group);

// Why less was allowed than claimed (or why a balance was not used).
enum class TLimitCause {
    None,
    NotInLaw,      // the kind is not in that year's law
    NonResident,   // art. 210 p. 4
    Age,           // the child's age or form of study
    ChildLimit,    // the per-child limit on both parents
    CommonLimit,   // the common social limit
    CharityShare,  // the share of the year's income
    AccountYear,   // an investment account opened outside the years
    IisLimit,      // art. 219.1 yearly limit
    PoolLimit,     // art. 219.2 pool
    PurchaseLimit, // the purchase limit of the object's regime
    InterestLimit, // the interest cap
    OneObject,     // one object in a lifetime (rights before 2014)
    NotYetArisen,  // the right arises in a later year
    YearClosed,    // the year is outside the window of art. 78 p. 7
    IncomeLimit,   // the income from January passed a child's deduction limit
};
const char *LimitCauseName(TLimitCause cause);

// One deduction of a year: as claimed, as the law allowed it and what
// limited it, how much each base took, and what lapsed (a standard, social
// or investment amount the year's income could not absorb) or is carried
// (a property balance).
struct TDeductionDecision {
    TDeductionGroup Group = TDeductionGroup::Social;
    QString
        What; // the kind of expense, "gto", "standard_extra", "standard_children", "purchase", …
    int Expense = -1;    // index into the input's expenses
    int Object = -1;     // index into the input's objects
    int CarriedFrom = 0; // a pensioner's balance carried back from this year
    TKopecks Claimed = 0;
    TKopecks Allowed = 0;
    TLimitCause Cause = TLimitCause::None;
    TRefundCite Rule; // the rule that limited it, or that gave the kind its place
    TKopecks Main = 0;
    TKopecks Northern = 0;
    TKopecks Lapsed = 0;
    TKopecks Carried = 0;
};

// A base of a year: the income, what the agents already deducted, the base
// and the tax before and after the declaration's deductions, the tax
// withheld, and what comes back or is to pay.
struct TRefundBaseRecord {
    TRefundBase Base = TRefundBase::Main;
    bool Reducible = true;
    TRefundCite Rule; // why the base is (not) reduced
    TKopecks Income = 0;
    TKopecks GivenByAgents = 0;
    TKopecks BaseBefore = 0;
    TKopecks Deductions = 0;
    TKopecks BaseAfter = 0;
    TKopecks TaxBefore = 0; // whole roubles, in kopecks
    TKopecks TaxAfter = 0;
    TKopecks Withheld = 0;
    TKopecks Refund = 0;
    TKopecks ToPay = 0;
};

// An object in a year: the balances in and out and what was used.
struct TObjectYearRecord {
    int Object = 0;
    TKopecks PurchaseTotal = 0; // what the object can give in all, after its limit
    TKopecks PurchaseIn = 0;
    TKopecks InterestIn = 0;
    TKopecks InterestPaid = 0;
    TKopecks GivenByEmployers = 0;
    TKopecks PurchaseUsed = 0;
    TKopecks InterestUsed = 0;
    TKopecks CarriedBack = 0;
    TKopecks PurchaseOut = 0;
    TKopecks InterestOut = 0;
    TKopecks InterestCapLeft = -1; // -1: no cap
};

// A child's right in a year as the law engine granted it: the monthly
// amount, the months it was granted and the sum, and the amount's rule.
struct TChildRightRecord {
    int Order = 1;
    bool Disabled = false;
    TKopecks Monthly = 0;
    int Months = 0;
    TKopecks Granted = 0;
    TRefundCite Rule;
};

// The children's deductions of a year: what the law gave (Due), what the
// agents gave, and the month the income from January passed the limit (0:
// never) with the limit's rule.
struct TChildrenRecord {
    std::vector<TChildRightRecord> Rights;
    int FirstMonth = 1;
    int LastMonth = 12;
    // The main base's income the limit saw by the справки's months, and
    // spread evenly over the months worked.
    TKopecks ByMonthIncome = 0;
    TKopecks SpreadIncome = 0;
    TKopecks Due = 0;
    TKopecks Given = 0;
    int LimitMonth = 0;
    TRefundCite Limit;
};

enum class TYearStatus { Claimable, Closed, NotYet };

struct TRefundYearRecord {
    int Year = 0;
    TYearStatus Status = TYearStatus::Claimable;
    QDate WindowCloses; // the last day a refund for the year can be claimed
    TRefundCite LookBack;
    std::vector<TRefundBaseRecord> Bases;
    std::vector<TDeductionDecision> Decisions;
    std::vector<TObjectYearRecord> Objects;
    TChildrenRecord Children; // no rights: the year has no children
    TKopecks Refund = 0;      // claimable or still to come
    TKopecks ToPay = 0;
    TKopecks Lost = 0; // what the year would give, had its window not closed
    TKopecks Lapsed = 0;
    TKopecks PropertyIn = 0;
    TKopecks PropertyOut = 0;
};

struct TRefundRecord {
    QDate FilingDate;
    std::vector<TRefundYearRecord> Years;
    TKopecks Refund = 0;
    TKopecks Lost = 0;
};

// Computes the refund of every year of the input as filed on filingDate.
// The input must be valid (ReadDeclaration checks it); years outside the
// rules give no record.
TRefundRecord ComputeRefund(const TRefundInput &input, const QDate &filingDate,
                            const TLawRules &lawRules, const TRefundRules &refundRules);
