// SPDX-License-Identifier: MIT

#include "tax/refund/RefundEngine.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char *, 3> BaseNames = {"main", "northern", "deposit_interest"};
constexpr std::array<const char *, 4> GroupNames = {"standard", "social", "investment", "property"};
constexpr std::array<const char *, 15> CauseNames = {
    "none",        "not_in_law",     "non_resident",   "age",
    "child_limit", "common_limit",   "charity_share",  "account_year",
    "iis_limit",   "pool_limit",     "purchase_limit", "interest_limit",
    "one_object",  "not_yet_arisen", "year_closed"};
constexpr std::array<const char *, 6> RelationNames = {"self",  "spouse", "parent",
                                                       "child", "ward",   "sibling"};

constexpr TKopecks Rouble = 100;

TRefundCite citeOf(const QString &rule, const TRefundRuleEntry *entry, const QString &value)
{
    if (entry == nullptr)
        return {rule, value, QString(), QString(), QString()};
    return {rule, value, entry->Law, entry->Source, QString()};
}

// Reads the rules of one year and cites them.
class TYearRules final {
public:
    TYearRules(const TRefundRules &rules, int year) : m_rules(rules), m_year(year) {}

    const TRefundRuleEntry &entry(TRefundParameter p) const
    {
        return *m_rules.Parameter(p).EntryOn(m_year);
    }
    const TRefundRuleEntry &kind(TExpenseKind k) const { return *m_rules.Kind(k).EntryOn(m_year); }
    // An amount in kopecks; -1 where the law has none or no cap.
    TKopecks amount(TRefundParameter p) const
    {
        const TRefundValue &value = entry(p).Value;
        return value.State == TRefundValue::TState::Number ? value.Number * Rouble : -1;
    }
    qint64 number(TRefundParameter p) const { return entry(p).Value.Number; }
    bool flag(TRefundParameter p) const { return entry(p).Value.Flag; }
    TRefundCite cite(TRefundParameter p) const
    {
        const TRefundRuleEntry &e = entry(p);
        QString value = e.Value.State == TRefundValue::TState::Number &&
                                (p == TRefundParameter::PropertyAcrossObjects ||
                                 p == TRefundParameter::CarryBackNeedsNoIncome ||
                                 p == TRefundParameter::DepositInterestInMainBase ||
                                 p == TRefundParameter::DeductionsReachNorthern)
                            ? QString::fromLatin1(e.Value.Flag ? "true" : "false")
                            : RefundValueText(e.Value);
        TRefundCite cited = citeOf(QLatin1StringView(RefundParameterName(p)), &e, value);
        cited.Unit = QLatin1StringView(RefundParameterUnit(p));
        return cited;
    }
    TRefundCite citeKind(TExpenseKind k) const
    {
        const TRefundRuleEntry &e = kind(k);
        return citeOf(QLatin1StringView(ExpenseKindName(k)), &e,
                      QLatin1StringView(ExpensePoolName(e.Value.Pool)));
    }

private:
    const TRefundRules &m_rules;
    int m_year;
};

// The part of a year still open to deductions, base by base, and the scales
// that tax them.
struct TYearWork {
    TKopecks Main = 0;
    TKopecks Northern = 0;
    bool NorthernReducible = false;
    const TRateScale *MainScale = nullptr;
    const TRateScale *NorthernScale = nullptr;
    int MainIndex = -1;
    int NorthernIndex = -1;
    // A closed year's refund before a pensioner's balance came back into it:
    // that part is lost, what the balance adds can still be claimed.
    TKopecks ClosedRefund = -1;

    // Takes what it can of `amount`, main base first; returns what is left.
    TKopecks take(TKopecks amount, TDeductionDecision &decision)
    {
        const TKopecks main = std::min(amount, Main);
        Main -= main;
        decision.Main += main;
        amount -= main;
        if (NorthernReducible) {
            const TKopecks northern = std::min(amount, Northern);
            Northern -= northern;
            decision.Northern += northern;
            amount -= northern;
        }
        return amount;
    }
};

TKopecks taxOf(const TRateScale &scale, TKopecks base)
{
    return RoundedTax(scale.TaxExact(base));
}

void settleBase(TRefundBaseRecord &base, const TRateScale *scale, TKopecks open)
{
    if (!base.Reducible || scale == nullptr) {
        base.BaseAfter = base.BaseBefore;
        base.TaxBefore = base.TaxAfter = base.Withheld;
        return;
    }
    base.BaseAfter = open;
    base.Deductions = base.BaseBefore - open;
    base.TaxBefore = taxOf(*scale, base.BaseBefore);
    base.TaxAfter = taxOf(*scale, base.BaseAfter);
    base.Refund = std::max<TKopecks>(0, base.Withheld - base.TaxAfter);
    base.ToPay = std::max<TKopecks>(0, base.TaxAfter - base.Withheld);
}

void settleYear(TRefundYearRecord &year, const TYearWork &work)
{
    for (std::size_t i = 0; i < year.Bases.size(); ++i) {
        TRefundBaseRecord &base = year.Bases[i];
        if (int(i) == work.MainIndex)
            settleBase(base, work.MainScale, work.Main);
        else if (int(i) == work.NorthernIndex)
            settleBase(base, work.NorthernScale,
                       work.NorthernReducible ? work.Northern : base.BaseBefore);
        else
            settleBase(base, nullptr, base.BaseBefore);
    }
    TKopecks refund = 0;
    TKopecks toPay = 0;
    for (const TRefundBaseRecord &base : year.Bases) {
        refund += base.Refund;
        toPay += base.ToPay;
    }
    const bool closed = year.Status == TYearStatus::Closed;
    year.Lost = !closed ? 0 : work.ClosedRefund < 0 ? refund : work.ClosedRefund;
    year.Refund = !closed ? refund : refund - year.Lost;
    year.ToPay = toPay;
    year.Lapsed = 0;
    for (const TDeductionDecision &decision : year.Decisions)
        year.Lapsed += decision.Lapsed;
}

TDeductionDecision propertyDecision(const char *what, int object, TKopecks claimed)
{
    TDeductionDecision decision;
    decision.Group = TDeductionGroup::Property;
    decision.What = QLatin1StringView(what);
    decision.Object = object;
    decision.Claimed = claimed;
    return decision;
}

// An object's standing across the years.
struct TObjectState {
    bool Denied = false;
    TRefundCite DeniedBy;
    TKopecks Total = 0;
    TKopecks PurchaseLeft = 0;
    TKopecks InterestBalance = 0;
    TKopecks InterestCap = -1; // -1: no cap
    TLimitCause TotalCause = TLimitCause::None;
    TRefundCite TotalRule;
};

std::vector<TObjectState> objectStates(const TRefundInput &input, const TRefundRules &rules)
{
    std::vector<TObjectState> states;
    // The 2 000 000 of the regime from 2014 is the person's, across objects.
    const TYearRules from2014(rules, 2014);
    TKopecks personLeft = std::max<TKopecks>(
        0, from2014.amount(TRefundParameter::PropertyPurchaseLimit) - input.PurchaseUsedElsewhere);
    bool oldRegimeUsed = input.PropertyUsedBefore2014;
    bool interestObjectTaken = false;
    for (const TRefundObject &object : input.Objects) {
        TObjectState state;
        const TYearRules regime(rules, object.RightYear);
        const bool across = regime.flag(TRefundParameter::PropertyAcrossObjects);
        const TKopecks ownCost = object.Cost * object.ShareNumerator / object.ShareDenominator;
        if (oldRegimeUsed) {
            state.Denied = true;
            state.DeniedBy = regime.cite(TRefundParameter::PropertyAcrossObjects);
        } else if (!across) {
            oldRegimeUsed = true;
            const TKopecks limit = regime.amount(TRefundParameter::PropertyPurchaseLimit) *
                                   object.ShareNumerator / object.ShareDenominator;
            state.Total = std::min(ownCost, limit);
            state.TotalRule = regime.cite(TRefundParameter::PropertyPurchaseLimit);
        } else {
            state.Total = std::min(ownCost, personLeft);
            personLeft -= state.Total;
            state.TotalRule = regime.cite(TRefundParameter::PropertyPurchaseLimit);
        }
        if (!state.Denied && state.Total < ownCost)
            state.TotalCause = TLimitCause::PurchaseLimit;
        state.PurchaseLeft = std::max<TKopecks>(0, state.Total - object.PurchaseUsedBefore);
        state.InterestBalance = object.InterestCarriedIn;
        if (object.LoanYear > 0 && !state.Denied) {
            const TYearRules loan(rules, object.LoanYear);
            const TKopecks cap = loan.amount(TRefundParameter::PropertyInterestLimit);
            if (cap >= 0) {
                // From 2014 the interest is for one object only.
                state.InterestCap = interestObjectTaken
                                        ? 0
                                        : std::max<TKopecks>(0, cap - object.InterestUsedBefore);
                interestObjectTaken = true;
            }
        } else if (object.LoanYear == 0) {
            state.InterestCap = 0;
        }
        states.push_back(std::move(state));
    }
    return states;
}

class TRefundEngine final {
public:
    TRefundEngine(const TRefundInput &input, const QDate &filingDate, const TLawRules &lawRules,
                  const TRefundRules &refundRules)
        : m_input(input), m_law(lawRules), m_rules(refundRules),
          m_objects(objectStates(input, refundRules))
    {
        m_record.FilingDate = filingDate;
    }

    TRefundRecord run()
    {
        for (const TRefundYearInput &year : m_input.Years) {
            if (!CoversYear(m_law, year.Year) || year.Year < m_rules.FirstYear ||
                year.Year > m_rules.LastYear)
                continue;
            computeYear(year);
        }
        for (const TRefundYearRecord &year : m_record.Years) {
            m_record.Refund += year.Status != TYearStatus::NotYet ? year.Refund : 0;
            m_record.Lost += year.Lost;
        }
        return std::move(m_record);
    }

private:
    void computeYear(const TRefundYearInput &input)
    {
        const TYearRules rules(m_rules, input.Year);
        TRefundYearRecord year;
        year.Year = input.Year;
        const int filingYear = m_record.FilingDate.year();
        const TYearRules filing(m_rules, std::min(filingYear, m_rules.LastYear));
        const int lookBack = int(filing.number(TRefundParameter::LookBackYears));
        year.LookBack = filing.cite(TRefundParameter::LookBackYears);
        year.WindowCloses = QDate(input.Year + lookBack, 12, 31);
        year.Status = input.Year >= filingYear             ? TYearStatus::NotYet
                      : input.Year < filingYear - lookBack ? TYearStatus::Closed
                                                           : TYearStatus::Claimable;

        TYearWork work;
        work.MainScale = &std::get<TRateScale>(
            m_law.Parameter(TLawParameter::RateScale).EntryOn(input.Year)->Value);
        work.NorthernScale = std::get_if<TRateScale>(
            &m_law.Parameter(TLawParameter::NorthernScale).EntryOn(input.Year)->Value);
        const bool depositInMain = rules.flag(TRefundParameter::DepositInterestInMainBase);

        TRefundBaseRecord main;
        main.Base = TRefundBase::Main;
        main.Rule = rules.cite(TRefundParameter::DepositInterestInMainBase);
        TRefundBaseRecord northern;
        northern.Base = TRefundBase::Northern;
        northern.Reducible = rules.flag(TRefundParameter::DeductionsReachNorthern);
        northern.Rule = rules.cite(TRefundParameter::DeductionsReachNorthern);
        TRefundBaseRecord deposit;
        deposit.Base = TRefundBase::DepositInterest;
        deposit.Reducible = false;
        deposit.Rule = main.Rule;
        bool hasNorthern = false;
        bool hasDeposit = false;
        for (const TRefundIncome &income : input.Incomes) {
            TRefundBaseRecord *base = &main;
            if (income.Base == TRefundBase::Northern && work.NorthernScale != nullptr) {
                base = &northern;
                hasNorthern = true;
            } else if (income.Base == TRefundBase::DepositInterest && !depositInMain) {
                base = &deposit;
                hasDeposit = true;
            }
            base->Income += income.Income;
            base->GivenByAgents += income.StandardGiven;
            base->Withheld += income.TaxWithheld;
        }
        TKopecks givenOnNotice = 0;
        for (const TRefundObject &object : m_input.Objects) {
            const auto given = object.GivenByEmployers.find(input.Year);
            givenOnNotice += given == object.GivenByEmployers.end() ? 0 : given->second;
        }
        main.GivenByAgents += givenOnNotice;
        main.BaseBefore = std::max<TKopecks>(0, main.Income - main.GivenByAgents);
        northern.BaseBefore = std::max<TKopecks>(0, northern.Income - northern.GivenByAgents);
        deposit.BaseBefore = std::max<TKopecks>(0, deposit.Income - deposit.GivenByAgents);
        work.Main = main.BaseBefore;
        work.NorthernReducible = hasNorthern && northern.Reducible;
        work.Northern = work.NorthernReducible ? northern.BaseBefore : 0;
        year.Bases.push_back(std::move(main));
        work.MainIndex = 0;
        if (hasNorthern) {
            work.NorthernIndex = int(year.Bases.size());
            year.Bases.push_back(std::move(northern));
        }
        if (hasDeposit)
            year.Bases.push_back(std::move(deposit));

        const TKopecks yearIncome = [&] {
            TKopecks sum = 0;
            for (const TRefundIncome &income : input.Incomes)
                sum += income.Income;
            return sum;
        }();

        standard(input, rules, year, work);
        expenses(TDeductionGroup::Social, input.Year, rules, year, work, yearIncome);
        expenses(TDeductionGroup::Investment, input.Year, rules, year, work, yearIncome);
        property(input.Year, rules, year, work);
        settleYear(year, work);
        m_work.push_back(work);
        m_record.Years.push_back(std::move(year));
        carryBack(input, rules);
    }

    // Allowed amounts go to the bases; what they cannot take lapses.
    void grant(TRefundYearRecord &year, TYearWork &work, TDeductionDecision decision)
    {
        if (!m_input.Resident && decision.Allowed > 0) {
            decision.Allowed = 0;
            decision.Cause = TLimitCause::NonResident;
            decision.Rule = {QStringLiteral("resident"), QStringLiteral("false"),
                             QStringLiteral("НК РФ ст. 210 п. 4: к доходам нерезидента вычеты не "
                                            "применяются"),
                             QStringLiteral("Заметки проекта (law-notes.md); правила "
                                            "ndfl-rules.json, notes о нерезидентах"),
                             QString()};
        }
        if (year.Status == TYearStatus::Closed && decision.Group == TDeductionGroup::Property) {
            decision.Carried = decision.Allowed;
            decision.Allowed = 0;
            decision.Cause = TLimitCause::YearClosed;
            decision.Rule = year.LookBack;
        } else {
            const TKopecks left = work.take(decision.Allowed, decision);
            if (decision.Group == TDeductionGroup::Property)
                decision.Carried = left;
            else
                decision.Lapsed = left;
        }
        year.Decisions.push_back(std::move(decision));
    }

    void standard(const TRefundYearInput &input, const TYearRules &rules, TRefundYearRecord &year,
                  TYearWork &work)
    {
        if (input.StandardExtra > 0) {
            TDeductionDecision decision;
            decision.Group = TDeductionGroup::Standard;
            decision.What = QStringLiteral("standard_extra");
            decision.Claimed = decision.Allowed = input.StandardExtra;
            decision.Rule = {QStringLiteral("standard_extra"), QString(),
                             QStringLiteral("НК РФ ст. 218 п. 4: вычет, не предоставленный "
                                            "налоговым агентом, — по декларации"),
                             QStringLiteral("Сумма введена налогоплательщиком"), QString()};
            grant(year, work, std::move(decision));
        }
        if (input.Gto) {
            TDeductionDecision decision;
            decision.Group = TDeductionGroup::Standard;
            decision.What = QStringLiteral("gto");
            decision.Rule = rules.cite(TRefundParameter::GtoAmount);
            const TKopecks amount = rules.amount(TRefundParameter::GtoAmount);
            decision.Claimed = std::max<TKopecks>(0, amount);
            decision.Allowed = std::max<TKopecks>(0, amount);
            if (amount < 0)
                decision.Cause = TLimitCause::NotInLaw;
            grant(year, work, std::move(decision));
        }
    }

    bool childAgeFails(const TRefundExpense &expense, const TYearRules &rules,
                       TRefundCite &rule) const
    {
        if (expense.Age < 0)
            return false;
        const bool education = expense.Kind == TExpenseKind::EducationChild ||
                               expense.Kind == TExpenseKind::EducationWard ||
                               expense.Kind == TExpenseKind::EducationSibling;
        if (education) {
            rule = rules.cite(TRefundParameter::ChildAgeEducation);
            return !expense.FullTime && expense.Age >= 18
                       ? true
                       : expense.Age >= rules.number(TRefundParameter::ChildAgeEducation);
        }
        if (expense.For != TRelation::Child && expense.For != TRelation::Ward)
            return false;
        rule = rules.cite(TRefundParameter::ChildAgeTreatment);
        if (expense.Age < 18)
            return false;
        return !expense.FullTime ||
               expense.Age >= rules.number(TRefundParameter::ChildAgeTreatment);
    }

    // An expense's kind goes to the investment group where the law makes it
    // an investment or art. 219.2 deduction, or where it is one that is not
    // yet in the law; to the social group otherwise.
    static TDeductionGroup groupOf(TExpenseKind kind, TExpensePool pool)
    {
        const bool investmentKind =
            kind == TExpenseKind::IisA || kind == TExpenseKind::Iis3 || kind == TExpenseKind::Pds;
        return investmentKind || pool == TExpensePool::IisA || pool == TExpensePool::Pool2192
                   ? TDeductionGroup::Investment
                   : TDeductionGroup::Social;
    }

    // Holds `allowed` to what is left of a limit, and says so.
    static void limitTo(TKopecks &allowed, TKopecks &left, TDeductionDecision &decision,
                        TLimitCause cause, const TRefundCite &rule)
    {
        if (allowed > left) {
            allowed = std::max<TKopecks>(0, left);
            decision.Cause = cause;
            decision.Rule = rule;
        }
        left -= allowed;
    }

    // The expenses of a year of one group, each limited by its kind's place
    // in that year's law, in the order given.
    void expenses(TDeductionGroup group, int yearNumber, const TYearRules &rules,
                  TRefundYearRecord &year, TYearWork &work, TKopecks yearIncome)
    {
        TKopecks commonLeft = rules.amount(TRefundParameter::SocialCommonLimit);
        TKopecks charityLeft = yearIncome * rules.number(TRefundParameter::CharityPercent) / 100;
        TKopecks iisLeft = rules.amount(TRefundParameter::IisALimit);
        TKopecks poolLeft = rules.amount(TRefundParameter::Pool2192Limit);
        const int lastOpened = int(rules.number(TRefundParameter::IisALastOpened));
        std::map<QString, TKopecks> childLeft;
        for (std::size_t i = 0; i < m_input.Expenses.size(); ++i) {
            const TRefundExpense &expense = m_input.Expenses[i];
            const TExpensePool pool = rules.kind(expense.Kind).Value.Pool;
            if (expense.Year != yearNumber || groupOf(expense.Kind, pool) != group)
                continue;
            TDeductionDecision decision;
            decision.Group = group;
            decision.What = QLatin1StringView(ExpenseKindName(expense.Kind));
            decision.Expense = int(i);
            decision.Claimed = expense.Amount;
            decision.Rule = rules.citeKind(expense.Kind);
            TKopecks allowed = expense.Amount;
            TRefundCite ageRule;
            if (pool == TExpensePool::NotInLaw || pool == TExpensePool::Abolished) {
                allowed = 0;
                decision.Cause = TLimitCause::NotInLaw;
            } else if (childAgeFails(expense, rules, ageRule)) {
                allowed = 0;
                decision.Cause = TLimitCause::Age;
                decision.Rule = ageRule;
            } else if (pool == TExpensePool::ChildEducation) {
                auto left = childLeft.find(expense.Whom);
                if (left == childLeft.end())
                    left = childLeft
                               .emplace(expense.Whom,
                                        std::max<TKopecks>(
                                            0, rules.amount(TRefundParameter::ChildEducationLimit) -
                                                   expense.OtherParentClaimed))
                               .first;
                limitTo(allowed, left->second, decision, TLimitCause::ChildLimit,
                        rules.cite(TRefundParameter::ChildEducationLimit));
            } else if (pool == TExpensePool::SocialCommon) {
                limitTo(allowed, commonLeft, decision, TLimitCause::CommonLimit,
                        rules.cite(TRefundParameter::SocialCommonLimit));
            } else if (pool == TExpensePool::Charity) {
                limitTo(allowed, charityLeft, decision, TLimitCause::CharityShare,
                        rules.cite(TRefundParameter::CharityPercent));
            } else if (pool == TExpensePool::IisA &&
                       (expense.AccountOpened > lastOpened ||
                        (expense.AccountOpened > 0 &&
                         expense.AccountOpened < rules.kind(expense.Kind).FromYear))) {
                allowed = 0;
                decision.Cause = TLimitCause::AccountYear;
                decision.Rule = rules.cite(TRefundParameter::IisALastOpened);
            } else if (pool == TExpensePool::IisA) {
                limitTo(allowed, iisLeft, decision, TLimitCause::IisLimit,
                        rules.cite(TRefundParameter::IisALimit));
            } else if (pool == TExpensePool::Pool2192) {
                limitTo(allowed, poolLeft, decision, TLimitCause::PoolLimit,
                        rules.cite(TRefundParameter::Pool2192Limit));
            }
            decision.Allowed = allowed;
            grant(year, work, std::move(decision));
        }
    }

    void property(int yearNumber, const TYearRules &rules, TRefundYearRecord &year, TYearWork &work)
    {
        Q_UNUSED(rules);
        for (std::size_t i = 0; i < m_input.Objects.size(); ++i) {
            const TRefundObject &object = m_input.Objects[i];
            TObjectState &state = m_objects[i];
            TObjectYearRecord record;
            record.Object = int(i);
            record.PurchaseTotal = state.Total;
            const auto paid = object.InterestPaid.find(yearNumber);
            record.InterestPaid = paid == object.InterestPaid.end() ? 0 : paid->second;
            const auto given = object.GivenByEmployers.find(yearNumber);
            record.GivenByEmployers = given == object.GivenByEmployers.end() ? 0 : given->second;
            // What employers gave on the tax office's notice is used already.
            TKopecks givenLeft = record.GivenByEmployers;
            const TKopecks fromPurchase = std::min(givenLeft, state.PurchaseLeft);
            state.PurchaseLeft -= fromPurchase;
            givenLeft -= fromPurchase;
            state.InterestBalance += record.InterestPaid;
            const TKopecks fromInterest = std::min(givenLeft, state.InterestBalance);
            state.InterestBalance -= fromInterest;
            if (state.InterestCap > 0)
                state.InterestCap = std::max<TKopecks>(0, state.InterestCap - fromInterest);
            record.PurchaseIn = state.PurchaseLeft;
            record.InterestIn = state.InterestBalance;
            if (state.Denied) {
                TDeductionDecision decision =
                    propertyDecision("purchase", int(i),
                                     object.Cost * object.ShareNumerator / object.ShareDenominator);
                decision.Cause = TLimitCause::OneObject;
                decision.Rule = state.DeniedBy;
                year.Decisions.push_back(std::move(decision));
            } else if (object.RightYear > yearNumber) {
                TDeductionDecision decision =
                    propertyDecision("purchase", int(i), state.PurchaseLeft);
                decision.Carried = state.PurchaseLeft + state.InterestBalance;
                decision.Cause = TLimitCause::NotYetArisen;
                year.Decisions.push_back(std::move(decision));
            } else {
                TDeductionDecision purchase =
                    propertyDecision("purchase", int(i), state.PurchaseLeft);
                purchase.Allowed = state.PurchaseLeft;
                purchase.Cause = state.TotalCause;
                purchase.Rule = state.TotalRule;
                const int at = int(year.Decisions.size());
                grant(year, work, std::move(purchase));
                const TDeductionDecision &granted = year.Decisions[std::size_t(at)];
                record.PurchaseUsed = granted.Main + granted.Northern;
                state.PurchaseLeft -= record.PurchaseUsed;

                if (state.InterestBalance > 0 || record.InterestPaid > 0) {
                    TDeductionDecision interest =
                        propertyDecision("interest", int(i), state.InterestBalance);
                    interest.Allowed = state.InterestBalance;
                    if (state.InterestCap >= 0 && interest.Allowed > state.InterestCap) {
                        interest.Allowed = state.InterestCap;
                        interest.Cause = TLimitCause::InterestLimit;
                        interest.Rule = TYearRules(m_rules, std::max(object.LoanYear, 2001))
                                            .cite(TRefundParameter::PropertyInterestLimit);
                    }
                    const int interestAt = int(year.Decisions.size());
                    grant(year, work, std::move(interest));
                    const TDeductionDecision &used = year.Decisions[std::size_t(interestAt)];
                    record.InterestUsed = used.Main + used.Northern;
                    state.InterestBalance -= record.InterestUsed;
                    if (state.InterestCap >= 0) {
                        state.InterestCap -= record.InterestUsed;
                        state.InterestBalance = std::min(state.InterestBalance, state.InterestCap);
                    }
                }
            }
            record.PurchaseOut = state.PurchaseLeft;
            record.InterestOut = state.InterestBalance;
            record.InterestCapLeft = state.InterestCap;
            year.PropertyIn += record.PurchaseIn + record.InterestIn;
            year.PropertyOut += record.PurchaseOut + record.InterestOut;
            year.Objects.push_back(record);
        }
    }

    // A pensioner's balance goes back to the years before, the nearest first.
    // The three years count from the year before the balance's when the
    // declaration is filed the year after it, fewer the later it is filed
    // (ФНС 02.10.2012 № ЕД-4-3/16501@): a year back is open down to the
    // filing year less the look-back less one.
    void carryBack(const TRefundYearInput &input, const TYearRules &rules)
    {
        TRefundYearRecord &year = m_record.Years.back();
        const int years = int(rules.number(TRefundParameter::CarryBackYears));
        if (!m_input.Pensioner || year.Status == TYearStatus::Closed || years == 0 ||
            year.PropertyOut == 0)
            return;
        if (rules.flag(TRefundParameter::CarryBackNeedsNoIncome)) {
            for (const TRefundIncome &income : input.Incomes)
                if (income.Base == TRefundBase::Main && income.Income > 0)
                    return;
        }
        const TRefundCite rule = rules.cite(TRefundParameter::CarryBackYears);
        for (int back = 1; back <= years; ++back) {
            const auto target = std::find_if(
                m_record.Years.begin(), m_record.Years.end(),
                [&](const TRefundYearRecord &r) { return r.Year == input.Year - back; });
            const int filingYear = m_record.FilingDate.year();
            const int lookBack = int(TYearRules(m_rules, std::min(filingYear, m_rules.LastYear))
                                         .number(TRefundParameter::LookBackYears));
            if (target == m_record.Years.end() || target->Year < filingYear - 1 - lookBack)
                continue;
            TYearWork &work = m_work[std::size_t(target - m_record.Years.begin())];
            if (target->Status == TYearStatus::Closed && work.ClosedRefund < 0)
                work.ClosedRefund = target->Lost;
            for (std::size_t i = 0; i < m_objects.size(); ++i) {
                TObjectState &state = m_objects[i];
                TObjectYearRecord &source = year.Objects[i];
                for (const bool purchase : {true, false}) {
                    TKopecks &balance = purchase ? state.PurchaseLeft : state.InterestBalance;
                    if (balance == 0)
                        continue;
                    TDeductionDecision decision =
                        propertyDecision(purchase ? "purchase" : "interest", int(i), balance);
                    decision.CarriedFrom = input.Year;
                    decision.Allowed = balance;
                    decision.Rule = rule;
                    decision.Carried = work.take(balance, decision);
                    const TKopecks used = decision.Main + decision.Northern;
                    if (used == 0)
                        continue;
                    balance -= used;
                    if (!purchase && state.InterestCap >= 0)
                        state.InterestCap -= used;
                    source.CarriedBack += used;
                    if (purchase)
                        source.PurchaseOut -= used;
                    else
                        source.InterestOut -= used;
                    year.PropertyOut -= used;
                    target->Decisions.push_back(std::move(decision));
                }
            }
            settleYear(*target, work);
        }
    }

    const TRefundInput &m_input;
    const TLawRules &m_law;
    const TRefundRules &m_rules;
    std::vector<TObjectState> m_objects;
    std::vector<TYearWork> m_work;
    TRefundRecord m_record;
};

} // namespace

const char *RefundBaseName(TRefundBase base)
{
    return BaseNames[std::size_t(base)];
}

const char *DeductionGroupName(TDeductionGroup group)
{
    return GroupNames[std::size_t(group)];
}

const char *LimitCauseName(TLimitCause cause)
{
    return CauseNames[std::size_t(cause)];
}

const char *RelationName(TRelation relation)
{
    return RelationNames[std::size_t(relation)];
}

TRefundRecord ComputeRefund(const TRefundInput &input, const QDate &filingDate,
                            const TLawRules &lawRules, const TRefundRules &refundRules)
{
    return TRefundEngine(input, filingDate, lawRules, refundRules).run();
}
