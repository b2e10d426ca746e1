// SPDX-License-Identifier: MIT

#include "tax/explain/Reconciliation.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/Conversions.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/Sentences.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// A deduction the grounds give, or a part of one, as a possible cause. Money
// in kopecks; a tax effect in hundredths of a kopeck (kopecks times a percent).
struct TDeductionCandidate {
    QString Name;
    qint64 Amount = 0; // a month
    QString Law;
    std::optional<qint64> Limit;
    QString LimitLaw;
    std::array<bool, 12> Granted{};  // by the calculation
    std::optional<int> StoppedMonth; // 1-based: the calculation's first month without it
};

// A kind with a yearly allowance as the calculation applied it.
struct TAllowanceFacts {
    QString Kind;
    qint64 Allowance = 0;
    QString Law;
    std::array<qint64, 12> Income{};
    std::array<qint64, 12> Exempt{};
};

// A month whose base passed one or more rate thresholds.
struct TRateStep {
    qint64 Base = 0;
    int Lower = 0; // the rate before the month
    std::vector<TRateBracket> Passed;
    qint64 ExtraExact = 0; // what the brackets passed add to the tax
};

// What the rules of the reconciliation need of either calculation.
struct TYearFacts {
    bool OwnFormulas = false;
    std::array<qint64, 12> Computed{};
    std::array<int, 12> RatePercent{};
    std::array<qint64, 12> IncomeFromJanuary{}; // what the deduction limits compare with
    TLimitFigure LimitFigure = TLimitFigure::TaxableFromJanuary;
    bool LimitReaching = false; // a deduction ends on reaching its limit
    std::vector<TDeductionCandidate> Deductions;
    std::vector<TAllowanceFacts> Allowances;
    std::array<std::optional<TRateStep>, 12> RateSteps;
    QString RoundingLaw;
    QString RateLaw;
};

// `difference` roubles against a tax effect in hundredths of a kopeck: the
// same to the rouble, as the employer's whole roubles allow.
bool sameToTheRouble(qint64 difference, qint64 exact)
{
    return std::llabs(difference * 10000 - exact) < 10000;
}

QString head(int month, const TReconciliationMonth &figures, qint64 difference, bool ownFormulas)
{
    return QStringLiteral("%1: удержано %2, по %3 %4, на %5 %6")
        .arg(TIncomeTable::MonthCaption(month), RubText(*figures.Withheld),
             ownFormulas ? QStringLiteral("формулам программы") : QStringLiteral("расчету"),
             RubText(figures.Computed), RubText(std::llabs(difference)),
             difference > 0 ? QStringLiteral("больше") : QStringLiteral("меньше"));
}

QString ratePart(int ratePercent, qint64 amount)
{
    return QStringLiteral("это %1 % от %2").arg(ratePercent).arg(KopecksRubText(amount));
}

// A cause found for a month: its sentence, and what tells it from another
// cause of the same kind (which deduction, which way).
struct TFinding {
    QString Sentence;
    QString Detail;
};

std::optional<TFinding> roundingCause(const TYearFacts &facts, const TReconciliation &result,
                                      int first)
{
    const TReconciliationMonth &month = result.Months[std::size_t(first - 1)];
    if (std::llabs(*month.DifferenceFromJanuary) > 1)
        return std::nullopt;
    for (int later = first + 1; later <= 12; ++later) {
        const std::optional<qint64> &fromJanuary =
            result.Months[std::size_t(later - 1)].DifferenceFromJanuary;
        if (!fromJanuary || *fromJanuary != 0)
            continue;
        const QString sentence =
            QStringLiteral("%1, а %2 разница с начала года снова равна нулю: это округление "
                           "налога до полных рублей%3")
                .arg(head(first, month, *month.Difference, facts.OwnFormulas), InMonthText(later),
                     facts.OwnFormulas ? QStringLiteral(", налог формул программы считается "
                                                        "с копейками")
                                       : QString());
        return TFinding{WithLaw(sentence, facts.RoundingLaw), QStringLiteral("rounding")};
    }
    return std::nullopt;
}

// What a rule looks at of a month: its index, its figures, its difference and
// the rate the calculation taxed it at.
struct TMonthAtHand {
    std::size_t Index;
    const TReconciliationMonth &Figures;
    qint64 Difference;
    int Rate;
};

TMonthAtHand monthAt(const TYearFacts &facts, const TReconciliation &result, int month)
{
    const std::size_t m = std::size_t(month - 1);
    return {m, result.Months[m], *result.Months[m].Difference, facts.RatePercent[m]};
}

// A deduction's limit against the income of `month`, for LimitClause.
TLimitPassing limitOf(const TYearFacts &facts, const TDeductionCandidate &deduction, int month)
{
    TLimitPassing passing;
    passing.Figure = facts.LimitFigure;
    passing.Amount = facts.IncomeFromJanuary[std::size_t(month - 1)];
    passing.Limit = deduction.Limit.value_or(0);
    passing.Month = month;
    passing.Reaching = facts.LimitReaching;
    passing.Law = deduction.LimitLaw;
    return passing;
}

std::optional<TFinding> deductionCause(const TYearFacts &facts, const TReconciliation &result,
                                       int first)
{
    const auto [m, month, difference, rate] = monthAt(facts, result, first);
    for (const TDeductionCandidate &deduction : facts.Deductions) {
        const qint64 effect = deduction.Amount * rate;
        if (deduction.Amount <= 0 ||
            !sameToTheRouble(difference, difference > 0 ? effect : -effect))
            continue;
        const QString start = QStringLiteral("%1; %2").arg(
            head(first, month, difference, facts.OwnFormulas), ratePart(rate, deduction.Amount));
        const QString what =
            QStringLiteral("%1 (%2 в месяц)").arg(deduction.Name, KopecksRubText(deduction.Amount));
        if (difference > 0) {
            QString sentence =
                QStringLiteral("%1: работодатель не предоставил %2").arg(start, what);
            if (deduction.Granted[m] && deduction.Limit)
                sentence +=
                    QStringLiteral(", положенный в этом месяце: %1")
                        .arg(LimitClause(limitOf(facts, deduction, first), TLimitWording::Within));
            else if (deduction.Granted[m])
                sentence += QStringLiteral(", положенный в этом месяце");
            return TFinding{WithLaw(sentence, JoinLaws({deduction.Law, deduction.LimitLaw})),
                            QStringLiteral("not given: ") + deduction.Name};
        }
        if (deduction.StoppedMonth && *deduction.StoppedMonth <= first && deduction.Limit) {
            return TFinding{
                WithLaw(QStringLiteral("%1: работодатель предоставил %2, хотя %3")
                            .arg(start, what,
                                 LimitClause(limitOf(facts, deduction, *deduction.StoppedMonth),
                                             TLimitWording::Passed)),
                        JoinLaws({deduction.LimitLaw, deduction.Law})),
                QStringLiteral("past the limit: ") + deduction.Name};
        }
        return TFinding{WithLaw(QStringLiteral("%1: работодатель предоставил %2 сверх "
                                               "положенного по указанным основаниям")
                                    .arg(start, what),
                                deduction.Law),
                        QStringLiteral("beyond the grounds: ") + deduction.Name};
    }
    return std::nullopt;
}

std::optional<TFinding> allowanceCause(const TYearFacts &facts, const TReconciliation &result,
                                       int first)
{
    const auto [m, month, difference, rate] = monthAt(facts, result, first);
    for (const TAllowanceFacts &kind : facts.Allowances) {
        const QString allowance = QStringLiteral("не облагаются %1 в год по виду %2")
                                      .arg(KopecksRubText(kind.Allowance), kind.Kind);
        // Taxed by the employer although the allowance exempts it.
        const qint64 exempt = kind.Exempt[m];
        if (difference > 0 && exempt > 0 && sameToTheRouble(difference, exempt * rate))
            return TFinding{WithLaw(QStringLiteral("%1; %2: работодатель не освободил от налога %3 "
                                                   "дохода %4, а %5")
                                        .arg(head(first, month, difference, facts.OwnFormulas),
                                             ratePart(rate, exempt), KopecksRubText(exempt),
                                             kind.Kind, allowance),
                                    kind.Law),
                            QStringLiteral("taxed: ") + kind.Kind};
        // Exempted by the employer beyond what the allowance leaves.
        const qint64 beyond = std::clamp<qint64>(kind.Income[m], 0, kind.Allowance) - exempt;
        if (difference < 0 && beyond > 0 && sameToTheRouble(difference, -beyond * rate))
            return TFinding{WithLaw(QStringLiteral("%1; %2: работодатель освободил от налога %3 "
                                                   "дохода %4, хотя %5 и за год они уже учтены")
                                        .arg(head(first, month, difference, facts.OwnFormulas),
                                             ratePart(rate, beyond), KopecksRubText(beyond),
                                             kind.Kind, allowance),
                                    kind.Law),
                            QStringLiteral("exempted: ") + kind.Kind};
    }
    return std::nullopt;
}

std::optional<TFinding> rateCause(const TYearFacts &facts, const TReconciliation &result, int first)
{
    const std::size_t m = std::size_t(first - 1);
    const TReconciliationMonth &month = result.Months[m];
    const std::optional<TRateStep> &step = facts.RateSteps[m];
    if (!step || !sameToTheRouble(*month.Difference, -step->ExtraExact))
        return std::nullopt;
    QStringList rates;
    QStringList thresholds;
    for (const TRateBracket &bracket : step->Passed) {
        rates << QStringLiteral("%1 %").arg(bracket.RatePercent);
        thresholds << RubText(bracket.Above);
    }
    const bool one = step->Passed.size() == 1;
    const QString and_ = QStringLiteral(" и ");
    return TFinding{
        WithLaw(QStringLiteral(
                    "%1; это разница между ставкой %2 % и %3 %4 на %5 налоговой базы с начала "
                    "года (%6) сверх %7: работодатель не применил в этом месяце %8 %4")
                    .arg(head(first, month, *month.Difference, facts.OwnFormulas))
                    .arg(step->Lower)
                    .arg(one ? QStringLiteral("ставкой") : QStringLiteral("ставками"),
                         rates.join(and_), one ? QStringLiteral("часть") : QStringLiteral("части"),
                         KopecksRubText(step->Base), thresholds.join(and_),
                         one ? QStringLiteral("ставку") : QStringLiteral("ставки")),
                facts.RateLaw),
        QStringLiteral("rate")};
}

QString unexplained(const TYearFacts &facts, const TReconciliation &result, int first)
{
    const TReconciliationMonth &month = result.Months[std::size_t(first - 1)];
    return WithLaw(QStringLiteral("%1; разницу не объясняют ни округление, ни вычеты, ни "
                                  "необлагаемые суммы, ни ставки: сверьте доходы месяца и "
                                  "основания вычетов с расчетным листком")
                       .arg(head(first, month, *month.Difference, facts.OwnFormulas)),
                   facts.RateLaw);
}

// The cause of a month's difference: the rules tried in this order.
std::pair<TReconciliationCause, TFinding> causeOf(const TYearFacts &facts,
                                                  const TReconciliation &result, int month)
{
    using TRule = std::optional<TFinding> (*)(const TYearFacts &, const TReconciliation &, int);
    constexpr std::array<std::pair<TReconciliationCause, TRule>, 4> Rules = {{
        {TReconciliationCause::Rounding, roundingCause},
        {TReconciliationCause::Deduction, deductionCause},
        {TReconciliationCause::Allowance, allowanceCause},
        {TReconciliationCause::Rate, rateCause},
    }};
    for (const auto &[cause, rule] : Rules) {
        if (std::optional<TFinding> finding = rule(facts, result, month))
            return {cause, *finding};
    }
    return {TReconciliationCause::Unexplained,
            {unexplained(facts, result, month), QStringLiteral("unexplained")}};
}

// What the known months come to over the year, and who settles the rest.
TReconciliationTotals totalsOf(const TYearFacts &facts, const TReconciliation &result)
{
    TReconciliationTotals totals;
    for (const TReconciliationMonth &month : result.Months) {
        if (!month.Withheld)
            continue;
        ++totals.KnownMonths;
        totals.Withheld += *month.Withheld;
        totals.Due += month.Computed;
    }
    totals.Difference = totals.Withheld - totals.Due;
    if (totals.KnownMonths == 0)
        return totals;
    const QString figures =
        QStringLiteral("%1 удержано %2, по %3 %4")
            .arg(totals.KnownMonths == 12 ? QStringLiteral("За год")
                                          : QStringLiteral("За %1 из 12 месяцев, за которые "
                                                           "удержанный налог указан,")
                                                .arg(totals.KnownMonths),
                 RubText(totals.Withheld),
                 facts.OwnFormulas ? QStringLiteral("формулам программы")
                                   : QStringLiteral("расчету"),
                 RubText(totals.Due));
    if (totals.Difference == 0) {
        totals.Sentence = figures + QStringLiteral(": налог удержан полностью, рассчитываться "
                                                   "не с кем.");
        return totals;
    }
    const QString way =
        QStringLiteral("%1, на %2 %3")
            .arg(figures, RubText(std::llabs(totals.Difference)),
                 totals.Difference > 0 ? QStringLiteral("больше") : QStringLiteral("меньше"));
    if (facts.OwnFormulas || totals.KnownMonths < 12) {
        // The own formulas are no year's law, and a part of the year settles
        // nothing: the figures alone.
        totals.Sentence = way + u'.';
        return totals;
    }
    if (totals.Difference > 0) {
        // What the employer withheld above the calculation's own withholding
        // never comes of the status of a resident: the calculation counts it.
        totals.Settlement = TSettlement::Refund;
        totals.ReturnedBy = OverWithheldReturner(false);
        totals.Sentence = WithLaw(
            way + (totals.ReturnedBy == TReturner::TaxOffice
                       ? QStringLiteral(": излишне удержанный налог возвращает налоговый орган")
                       : QStringLiteral(": излишне удержанный налог работодатель возвращает по "
                                        "письменному заявлению работника")),
            ReturnerLaw(totals.ReturnedBy));
    } else {
        totals.Settlement = TSettlement::Claim;
        totals.Sentence =
            WithLaw(way + QStringLiteral(": недоудержанное работодатель удерживает из следующих "
                                         "выплат, а если не может — сообщает в налоговый орган, "
                                         "и тот направляет налоговое уведомление, по которому "
                                         "налог уплачивается не позднее 1 декабря следующего "
                                         "года"),
                    QStringLiteral("НК РФ ст. 226 п. 4, 5; ст. 228 п. 6"));
    }
    return totals;
}

TReconciliation reconcile(const TYearFacts &facts, const TWithheldAmounts &withheld)
{
    TReconciliation result;
    qint64 fromJanuary = 0;
    int known = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        TReconciliationMonth &month = result.Months[m];
        month.Computed = facts.Computed[m];
        if (!withheld[m])
            continue;
        ++known;
        month.Withheld = withheld[m];
        month.Difference = *withheld[m] - month.Computed;
        fromJanuary += *month.Difference;
        month.DifferenceFromJanuary = fromJanuary;
        if (!result.FirstMonth && fromJanuary != 0)
            result.FirstMonth = int(m + 1);
    }
    result.Totals = totalsOf(facts, result);
    if (!result.FirstMonth) {
        if (known == 0)
            result.Explanation = QStringLiteral("Удержанный налог не указан ни за один месяц.");
        else if (known == 12)
            result.Explanation =
                QStringLiteral("Удержанный налог совпадает с расчетом во всех месяцах.");
        else
            result.Explanation = QStringLiteral("Удержанный налог совпадает с расчетом во всех "
                                                "месяцах, за которые он указан (%1 из 12).")
                                     .arg(known);
        return result;
    }

    // The first differing month and then every month whose difference has
    // another cause than the month before's.
    QString lastDetail;
    for (int month = *result.FirstMonth; month <= 12; ++month) {
        const TReconciliationMonth &figures = result.Months[std::size_t(month - 1)];
        const bool first = month == *result.FirstMonth;
        if (!first && (!figures.Difference || *figures.Difference == 0))
            continue;
        const auto [cause, finding] = causeOf(facts, result, month);
        if (!first && finding.Detail == lastDetail)
            continue;
        lastDetail = finding.Detail;
        result.Causes.push_back({month, cause, finding.Sentence});
    }
    result.Cause = result.Causes.front().Cause;
    result.Explanation = result.Causes.front().Explanation;
    return result;
}

void addLawDeductions(TYearFacts &facts, const TLawYearResults &results, const TLawYear &law)
{
    // Whether a deduction was granted, and when its limit stopped it, is the
    // calculation's record.
    const auto statusOf = [&results](TDeductionCandidate &candidate, std::size_t r) {
        for (std::size_t m = 0; m < 12; ++m)
            candidate.Granted[m] = results.Months[m].Granted[r] != 0;
        if (const int passed = results.Rights[r].LimitPassedMonth; passed != 0)
            candidate.StoppedMonth = passed;
    };
    std::optional<std::size_t> firstChild;
    int children = 0;
    TKopecks allChildren = 0;
    TKopecks disabledPart = 0;
    TKopecks doublePart = 0;
    QString disabledLaw;
    QStringList childLaws;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        const TDeductionRight &right = results.Rights[r];
        TDeductionCandidate candidate;
        candidate.Amount = right.Amount;
        candidate.Law = law.LawOf(right.AmountParameter);
        if (right.Limit) {
            candidate.Limit = right.Limit;
            candidate.LimitLaw = law.LawOf(right.LimitParameter);
        }
        if (right.Kind == TDeductionKind::Child) {
            candidate.Name =
                QStringLiteral("вычет на %1 ребенка%2")
                    .arg(ChildOrdinalText(right.Order),
                         right.Disabled ? QStringLiteral(" (ребенка-инвалида)") : QString());
            if (!firstChild)
                firstChild = r;
            ++children;
            allChildren += right.Amount;
            disabledPart += right.DisabledPart;
            doublePart += right.DoublePart;
            if (right.Disabled && disabledLaw.isEmpty())
                disabledLaw = law.LawOf(right.AmountParameter);
            childLaws << law.LawOf(right.AmountParameter);
        } else {
            candidate.Name = QStringLiteral("стандартный вычет на налогоплательщика");
        }
        statusOf(candidate, r);
        facts.Deductions.push_back(candidate);
    }

    // The children's deductions together, and the parts a disability or the
    // doubling adds: all share the children's limit.
    const auto addChildPart = [&](const QString &name, TKopecks amount, const QString &amountLaw) {
        if (amount <= 0 || !firstChild)
            return;
        TDeductionCandidate candidate;
        candidate.Name = name;
        candidate.Amount = amount;
        candidate.Law = amountLaw;
        candidate.Limit = results.Rights[*firstChild].Limit;
        candidate.LimitLaw = law.LawOf(TLawParameter::ChildLimit);
        statusOf(candidate, *firstChild);
        facts.Deductions.push_back(candidate);
    };
    if (children > 1)
        addChildPart(
            QStringLiteral("вычет на всех детей"), allChildren,
            JoinLaws({law.LawOf(TLawParameter::ChildFirst), law.LawOf(TLawParameter::ChildSecond),
                      law.LawOf(TLawParameter::ChildThird)}));
    addChildPart(QStringLiteral("вычет на ребенка-инвалида сверх обычного"), disabledPart,
                 disabledLaw);
    addChildPart(QStringLiteral("удвоение вычетов на детей при отказе другого родителя"),
                 doublePart, law.LawOf(TLawParameter::ChildRefusalFactor));
}

} // namespace

TReconciliation ReconcileLawYear(const TLawYearResults &results, const TWithheldAmounts &withheld)
{
    const TLawYear &law = results.Law;
    TYearFacts facts;
    facts.RoundingLaw = law.LawOf(TLawParameter::Rounding);
    facts.RateLaw = law.LawOf(TLawParameter::RateScale);
    for (std::size_t m = 0; m < 12; ++m) {
        const TLawMonth &month = results.Months[m];
        facts.Computed[m] = month.Withholding / 100;
        facts.RatePercent[m] = month.HighestRatePercent;
        facts.IncomeFromJanuary[m] = month.LimitIncome;
        if (month.Changed(TLawParameter::RateScale)) {
            const std::vector<TRateBracket> &brackets = law.Scale().Brackets();
            TRateStep step;
            step.Base = month.BaseFromJanuary;
            step.Lower = law.Scale().RatePercent(month.HighestBracketBefore);
            step.Passed.assign(brackets.begin() + month.HighestBracketBefore + 1,
                               brackets.begin() + month.Bracket + 1);
            step.ExtraExact = month.RateSurplusExact;
            facts.RateSteps[m] = step;
        }
    }
    addLawDeductions(facts, results, law);

    const std::array<qint64, 3> allowances = law.Allowances();
    for (std::size_t k = 0; k < 3; ++k) {
        TAllowanceFacts kind;
        kind.Kind = AllowanceKindText(int(k));
        kind.Allowance = allowances[k] * 100;
        kind.Law = law.LawOf(AllowanceParameters[k]);
        for (std::size_t m = 0; m < 12; ++m) {
            kind.Income[m] = results.Months[m].AllowanceIncome[k];
            kind.Exempt[m] = results.Months[m].Exempt[k];
        }
        facts.Allowances.push_back(kind);
    }
    return reconcile(facts, withheld);
}

TReconciliation ReconcileOwnFormulas(const TTaxResults &results, const TTableAmounts &incomes,
                                     const TDeductionBasis &basis, const TWithheldAmounts &withheld)
{
    TYearFacts facts;
    facts.OwnFormulas = true;
    facts.LimitFigure = TLimitFigure::IncomeFromPeriodStart;
    facts.LimitReaching = true;
    for (std::size_t m = 0; m < 12; ++m) {
        facts.Computed[m] = results.MonthTaxRoubles[m];
        facts.RatePercent[m] = OwnRatePercent;
        facts.IncomeFromJanuary[m] = qint64(results.RunningIncome[m]) * 100;
    }

    // Whether a deduction was granted, and when it stopped, is the
    // calculation's record.
    const auto addDeduction = [&](const QString &name, qint64 amount, std::optional<qint64> limit,
                                  const std::array<qint32, 12> &granted, int stopped) {
        if (amount <= 0)
            return;
        TDeductionCandidate candidate;
        candidate.Name = name;
        candidate.Amount = amount * 100;
        if (limit)
            candidate.Limit = *limit * 100;
        for (std::size_t m = 0; m < 12; ++m)
            candidate.Granted[m] = granted[m] != 0;
        if (stopped != 0)
            candidate.StoppedMonth = stopped;
        facts.Deductions.push_back(candidate);
    };
    addDeduction(QStringLiteral("стандартный вычет на налогоплательщика"),
                 basis.PersonalDeduction(), PersonalDeductionLimit(basis), results.PersonalGranted,
                 results.PersonalStoppedMonth);
    const int children = basis.Children();
    if (children > 0) {
        addDeduction(QStringLiteral("вычет на детей"), basis.ChildDeduction(), ChildIncomeLimit,
                     results.ChildrenGranted, results.ChildrenStoppedMonth);
        if (children > 1)
            addDeduction(QStringLiteral("вычет на одного ребенка"),
                         basis.ChildDeduction() / children, ChildIncomeLimit,
                         results.ChildrenGranted, results.ChildrenStoppedMonth);
    }

    for (std::size_t k = 0; k < 3; ++k) {
        TAllowanceFacts kind;
        kind.Kind = AllowanceKindText(int(k));
        kind.Allowance = qint64(AllowanceLimit) * 100;
        for (std::size_t m = 0; m < 12; ++m) {
            kind.Income[m] = qint64(incomes[m][k + 2]) * 100;
            kind.Exempt[m] = results.KindAllowance[m][k] * 100;
        }
        facts.Allowances.push_back(kind);
    }
    return reconcile(facts, withheld);
}

const char *SettlementKey(TSettlement settlement)
{
    switch (settlement) {
    case TSettlement::Refund:
        return "refund";
    case TSettlement::Claim:
        return "claim";
    case TSettlement::None:
        break;
    }
    return "none";
}

const char *ReconciliationCauseKey(TReconciliationCause cause)
{
    switch (cause) {
    case TReconciliationCause::Rounding:
        return "rounding";
    case TReconciliationCause::Deduction:
        return "deduction";
    case TReconciliationCause::Allowance:
        return "allowance";
    case TReconciliationCause::Rate:
        return "rate";
    case TReconciliationCause::Arithmetic:
        return "arithmetic";
    case TReconciliationCause::Unexplained:
        break;
    }
    return "unexplained";
}

TWithheldAmounts ParseWithheldLines(const QStringList &lines)
{
    TWithheldAmounts amounts;
    for (qsizetype line = 0; line < std::min<qsizetype>(lines.size(), 12); ++line) {
        if (lines[line].isEmpty())
            continue;
        try {
            amounts[std::size_t(line)] = ParseAmount(lines[line]);
        } catch (const EConvertError &error) {
            throw EConvertError(QStringLiteral("строка %1: %2").arg(line + 1).arg(error.Message()));
        }
    }
    return amounts;
}

QStringList ReconciliationSentences(const TReconciliation &reconciliation)
{
    QStringList sentences{reconciliation.Explanation};
    for (std::size_t i = 1; i < reconciliation.Causes.size(); ++i)
        sentences << reconciliation.Causes[i].Explanation;
    return sentences;
}
