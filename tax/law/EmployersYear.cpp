// SPDX-License-Identifier: MIT

#include "tax/law/EmployersYear.h"

#include "tax/common/Sentences.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/RateScale.h"

#include <algorithm>
#include <cstdlib>

namespace {

// НК РФ ст. 218 п. 3: standard deductions are granted by one of the tax
// agents, of the taxpayer's choice, on a written application.
const QString OneAgentLaw = QStringLiteral(
    "НК РФ ст. 218 п. 3: стандартные вычеты предоставляет один из налоговых агентов по "
    "выбору налогоплательщика");
// What was granted less is claimed back by a declaration.
const QString DeclarationLaw = QStringLiteral("НК РФ ст. 218 п. 4");

// The year of the whole income: every employer's incomes, the children of
// the справка that gives the most, the statuses of all.
TTaxpayerYear wholeYear(const std::vector<TEmployerYear> &employers, int year)
{
    TTaxpayerYear whole;
    whole.Year = year;
    whole.FirstMonth = 12;
    whole.LastMonth = 1;
    TKopecks mostChildren = -1;
    for (const TEmployerYear &employer : employers) {
        const TTaxpayerYear &part = employer.Year;
        whole.Incomes.insert(whole.Incomes.end(), part.Incomes.begin(), part.Incomes.end());
        whole.FirstMonth = std::min(whole.FirstMonth, part.FirstMonth);
        whole.LastMonth = std::max(whole.LastMonth, part.LastMonth);
        for (const TTaxpayerStatus status : part.Statuses) {
            if (!whole.Has(status))
                whole.Statuses.push_back(status);
        }
        if (employer.Share.ChildDeductions > mostChildren) {
            mostChildren = employer.Share.ChildDeductions;
            whole.Children = part.Children;
        }
    }
    if (whole.FirstMonth > whole.LastMonth) {
        whole.FirstMonth = 1;
        whole.LastMonth = 12;
    }
    return whole;
}

void addTo(TEmployerShare &total, const TEmployerShare &part)
{
    total.Income += part.Income;
    total.Base += part.Base;
    total.Computed += part.Computed;
    total.Withheld += part.Withheld;
    total.OverWithheld += part.OverWithheld;
    total.NotWithheld += part.NotWithheld;
    total.ChildDeductions += part.ChildDeductions;
    total.NorthernBase += part.NorthernBase;
    total.NorthernComputed += part.NorthernComputed;
}

} // namespace

TEmployersYearResults ComputeEmployersYear(const std::vector<TEmployerYear> &employers,
                                           const TLawYear &law)
{
    TEmployersYearResults result;
    result.Year = law.Year;
    result.Law = law;
    result.DueDate = NoticeDueDate(law.Year);
    for (const TEmployerYear &employer : employers) {
        const TEmployerShare &figures = employer.Share;
        result.Employers.push_back(figures);
        addTo(result.Total, figures);
        result.MainBase += figures.Base - figures.NorthernBase;
        result.NorthernBase += figures.NorthernBase;
        if (employer.Year.ResidentFromMonth > 1)
            result.Resident = false;
    }
    const TEmployerShare &total = result.Total;

    if (result.Resident) {
        const TRateScale &scale = law.Scale();
        const TKopecks mainTax = RoundedTax(scale.TaxExact(result.MainBase));
        const TKopecks northernTax =
            law.NorthernScale() != nullptr
                ? RoundedTax(law.NorthernScale()->TaxExact(result.NorthernBase))
                : 0;
        result.ScaleTax = mainTax + northernTax;
        result.Bracket = scale.BracketOf(result.MainBase);
        result.ScaleExtra = result.ScaleTax - total.Computed;
        if (std::llabs(result.ScaleExtra) <= 100 * qint64(employers.size()))
            result.ScaleExtra = 0;

        const TLawYearResults whole = ComputeLawYear(wholeYear(employers, law.Year), law);
        result.ChildDue = GrantedInYear(whole, true);
        result.ChildExcess = total.ChildDeductions - result.ChildDue;
        if (result.ChildExcess != 0)
            result.ChildExtra = RoundedTax(scale.TaxExact(
                                    std::max<TKopecks>(0, result.MainBase + result.ChildExcess))) -
                                mainTax;
        if (const TDeductionRight *limited = FirstLimitedRight(whole, true)) {
            result.ChildLimit = LimitPassingOf(whole, *limited);
            result.ChildLimit.Figure = TLimitFigure::AllEmployersIncome;
        }
        result.YearTax = result.ScaleTax + result.ChildExtra;

        if (result.ScaleExtra > 0)
            result.Reasons.push_back(
                {TEmployersCause::ScaleJoined,
                 JoinLaws({law.LawOf(TLawParameter::RateScale),
                           law.Flag(TLawParameter::ScalePerAgentExplained)
                               ? law.LawOf(TLawParameter::ScalePerAgentExplained)
                               : QString(),
                           NoticeLaw()})});
        if (result.ChildExcess > 0 && result.ChildExtra > 0)
            result.Reasons.push_back(
                {TEmployersCause::ChildBeyond,
                 JoinLaws({OneAgentLaw, law.LawOf(TLawParameter::ChildLimit), NoticeLaw()})});
        if (result.ChildExtra < 0)
            result.Reasons.push_back({TEmployersCause::ChildBelow, DeclarationLaw});
    } else {
        result.YearTax = total.Computed;
    }

    if (total.NotWithheld > 0)
        result.Reasons.push_back({TEmployersCause::NotWithheld, NoticeLaw()});
    result.ToPay = std::max<TKopecks>(0, result.ScaleExtra) +
                   std::max<TKopecks>(0, result.ChildExtra) + total.NotWithheld;
    result.ToClaim = total.OverWithheld + std::max<TKopecks>(0, -result.ChildExtra);
    // What a справка reports as withheld in excess is the employer's own.
    result.OverWithheldBy = OverWithheldReturner(false);
    if (total.OverWithheld > 0)
        result.Reasons.push_back(
            {TEmployersCause::OverWithheld, ReturnerLaw(result.OverWithheldBy)});
    return result;
}
