// SPDX-License-Identifier: MIT

#include "tax/law/StatementYear.h"

#include "tax/common/Sentences.h"
#include "tax/law/LawYearCalculation.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// The most children one code of a справка is read as, however large its sum.
constexpr TKopecks MaxYearChildPerCode = 20;

constexpr std::array<const char16_t *, 12> MonthsNominative = {
    u"январь", u"февраль", u"март",     u"апрель",  u"май",    u"июнь",
    u"июль",   u"август",  u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};

QString monthRange(int first, int last)
{
    if (first == last)
        return QStringLiteral("только %1")
            .arg(QString::fromUtf16(MonthsNominative[std::size_t(first - 1)]));
    return QStringLiteral("с %1 по %2")
        .arg(MonthGenitiveText(first), QString::fromUtf16(MonthsNominative[std::size_t(last - 1)]));
}

// The taxpayer status codes of the справка: 1 a resident, 2 a non-resident;
// the others (a highly qualified specialist, a compatriot resettled, a
// refugee, a foreigner working under a patent, …) are taxed at resident rates
// without deductions, which the calculation does not model.
constexpr QStringView ResidentStatus = u"1";
constexpr QStringView NonResidentStatus = u"2";

// The meaning of a deduction code: the year's list, or the nearest year's that
// has it (a correction drawn up under a later list, say).
struct TFoundMeaning {
    const TRuleEntry *Entry = nullptr;
    int Year = 0;
};

TFoundMeaning meaningOf(const QString &code, const TLawYear &law, const TLawRules &rules)
{
    if (const TRuleEntry *entry = law.DeductionCode(code))
        return {entry, law.Year};
    const auto found = rules.DeductionCodes.find(code);
    if (found == rules.DeductionCodes.end())
        return {};
    TFoundMeaning best;
    for (const TRuleEntry &entry : found->second.Entries) {
        if (std::holds_alternative<TNoValue>(entry.Value))
            continue;
        // The entry's years run from its FromYear to the next entry's.
        const auto next =
            std::find_if(found->second.Entries.begin(), found->second.Entries.end(),
                         [&](const TRuleEntry &e) { return e.FromYear > entry.FromYear; });
        const int last = next == found->second.Entries.end() ? law.Year : next->FromYear - 1;
        const int nearest = std::clamp(law.Year, entry.FromYear, std::max(entry.FromYear, last));
        if (best.Entry == nullptr || std::abs(nearest - law.Year) < std::abs(best.Year - law.Year))
            best = {&entry, nearest};
    }
    return best;
}

TLawParameter orderParameter(int order)
{
    if (order <= 1)
        return TLawParameter::ChildFirst;
    return order == 2 ? TLawParameter::ChildSecond : TLawParameter::ChildThird;
}

// What one child gives a month under a code: its amount by order, or, for a
// disabled child's code, the part the disability gives (the whole amount
// where it is given instead of the amount by order or doubles it).
TKopecks monthlyOfCode(const TDeductionCodeMeaning &meaning, const TLawYear &law)
{
    const qint64 factor =
        meaning.Doubling == TCodeDoubling::None ? 1 : law.Amount(TLawParameter::ChildRefusalFactor);
    qint64 roubles = 0;
    if (meaning.ChildOrder > 0) {
        roubles = law.Amount(orderParameter(meaning.ChildOrder));
    } else if (law.ChildDisabledMode() == TChildDisabledMode::Double) {
        roubles = law.Amount(TLawParameter::ChildFirst) * 2;
    } else {
        roubles =
            law.Amount(meaning.Carer == TCodeCarer::Guardian ? TLawParameter::ChildDisabledGuardian
                                                             : TLawParameter::ChildDisabled);
    }
    return roubles * 100 * factor;
}

int statedKindOf(TIncomeTreatment allowance)
{
    return int(std::find(AllowanceTreatments.begin(), AllowanceTreatments.end(), allowance) -
               AllowanceTreatments.begin());
}

} // namespace

int ExemptKindOfStated(int statedKind)
{
    return statedKind < 3 ? statedKind : int(TExemptKind::BirthAid);
}

bool IsNorthernSection(const TStatementRateSection &section, const TLawYear &law)
{
    if (law.NorthernScale() == nullptr || section.Incomes.isEmpty())
        return false;
    return std::all_of(section.Incomes.begin(), section.Incomes.end(),
                       [&law](const TStatementIncome &income) {
                           const TRuleEntry *code = law.IncomeCode(income.Code);
                           return code != nullptr && std::get<TIncomeTreatment>(code->Value) ==
                                                         TIncomeTreatment::Northern;
                       });
}

TStatementYear StatementTaxpayerYear(const TIncomeStatement &statement, const TLawYear &law,
                                     const TLawRules &rules)
{
    TStatementYear result;
    TTaxpayerYear &year = result.Year;
    year.Year = law.Year;
    const QString &status = statement.Person.Status;
    const bool resident = status == ResidentStatus;
    const bool nonResident = status == NonResidentStatus;
    if (nonResident)
        year.ResidentFromMonth = NonResidentAllYear;
    if (!resident && !nonResident)
        result.Assumptions << QStringLiteral(
                                  "Статус налогоплательщика «%1» (не резидент и не нерезидент "
                                  "по общим правилам) программа не считает: его доходы в расчет "
                                  "не вошли.")
                                  .arg(status);

    const qint64 nonResidentRate = law.Amount(TLawParameter::NonResidentRate);
    std::map<QString, std::size_t> deductionOfCode;
    std::set<int> monthsWithIncome;
    TKopecks birthAid = 0;
    std::map<QString, TStatementLeftOut> leftOut; // by description, to add up repeats
    QStringList leftOutOrder;
    bool inComputed = false;
    const auto leaveOut = [&](const QString &what, TKopecks amount) {
        auto [at, added] = leftOut.try_emplace(what, TStatementLeftOut{what, 0, inComputed});
        if (added)
            leftOutOrder << what;
        at->second.Amount += amount;
    };

    for (const TStatementRateSection &section : statement.Sections) {
        TSectionUse use = TSectionUse::NotComputed;
        if (resident &&
            (law.Scale().HasRate(section.RatePercent) ||
             (law.NorthernScale() != nullptr && law.NorthernScale()->HasRate(section.RatePercent))))
            use = TSectionUse::Main;
        else if (nonResident && section.RatePercent == nonResidentRate)
            use = TSectionUse::NonResident;
        result.Sections.push_back(use);
        inComputed = use != TSectionUse::NotComputed;
        if (use == TSectionUse::NotComputed) {
            TKopecks total = 0;
            for (const TStatementIncome &income : section.Incomes)
                total += income.AmountKopecks;
            leaveOut(QStringLiteral("доходы по ставке %1 %").arg(section.RatePercent), total);
            continue;
        }
        for (const TStatementIncome &income : section.Incomes) {
            if (law.IncomeCode(income.Code) == nullptr) {
                leaveOut(QStringLiteral("доход с кодом %1").arg(income.Code), income.AmountKopecks);
                continue;
            }
            year.Incomes.push_back({income.Month, income.Code, income.AmountKopecks, 0});
            if (income.AmountKopecks != 0)
                monthsWithIncome.insert(income.Month);
            if (std::get<TIncomeTreatment>(law.IncomeCode(income.Code)->Value) ==
                TIncomeTreatment::BirthAid)
                birthAid += income.AmountKopecks;
            for (const TStatementDeduction &deduction : income.Deductions) {
                const TFoundMeaning found = meaningOf(deduction.Code, law, rules);
                const auto *meaning = found.Entry == nullptr
                                          ? nullptr
                                          : std::get_if<TDeductionCodeMeaning>(&found.Entry->Value);
                if (meaning == nullptr || meaning->Kind != TDeductionCodeKind::Allowance) {
                    leaveOut(QStringLiteral("вычет с кодом %1").arg(deduction.Code),
                             deduction.AmountKopecks);
                    continue;
                }
                result.StatedExempt[std::size_t(income.Month - 1)]
                                   [std::size_t(statedKindOf(meaning->Allowance))] +=
                    deduction.AmountKopecks;
            }
        }
        for (const TStatementDeduction &deduction : section.Deductions) {
            const TFoundMeaning found = meaningOf(deduction.Code, law, rules);
            const auto *meaning = found.Entry == nullptr
                                      ? nullptr
                                      : std::get_if<TDeductionCodeMeaning>(&found.Entry->Value);
            if (meaning == nullptr || meaning->Kind == TDeductionCodeKind::Allowance ||
                use != TSectionUse::Main) {
                leaveOut(QStringLiteral("вычет с кодом %1").arg(deduction.Code),
                         deduction.AmountKopecks);
                continue;
            }
            if (found.Year != law.Year)
                result.Assumptions
                    << QStringLiteral("Кода вычета %1 нет в перечне %2 года: он прочитан по "
                                      "перечню %3 года.")
                           .arg(deduction.Code)
                           .arg(law.Year)
                           .arg(found.Year);
            auto [at, added] =
                deductionOfCode.try_emplace(deduction.Code, result.Deductions.size());
            if (added)
                result.Deductions.push_back({deduction.Code, 0, *meaning, found.Entry->Law, {}});
            result.Deductions[at->second].Amount += deduction.AmountKopecks;
        }
    }
    for (const QString &what : leftOutOrder)
        result.LeftOut.push_back(leftOut[what]);

    // The employment: from the first month with income to the last.
    if (!monthsWithIncome.empty()) {
        year.FirstMonth = *monthsWithIncome.begin();
        year.LastMonth = *monthsWithIncome.rbegin();
    }
    if (year.FirstMonth > 1 || year.LastMonth < 12)
        result.Assumptions << QStringLiteral("Месяцы работы у этого работодателя приняты по "
                                             "месяцам с доходом: %1.")
                                  .arg(monthRange(year.FirstMonth, year.LastMonth));

    // The statuses, then the children: codes by order first, in the order of
    // their codes, then the disabled ones.
    std::vector<std::size_t> codes(result.Deductions.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = i;
    std::sort(codes.begin(), codes.end(), [&](std::size_t a, std::size_t b) {
        const TStatementDeductionCode &x = result.Deductions[a];
        const TStatementDeductionCode &y = result.Deductions[b];
        const bool xDisabled = x.Meaning.ChildOrder == 0;
        const bool yDisabled = y.Meaning.ChildOrder == 0;
        if (xDisabled != yDisabled)
            return !xDisabled;
        return x.Code.toInt() < y.Code.toInt();
    });
    const auto childCount = [&](const TStatementDeductionCode &code) {
        // One child a code, unless its sum is more than one child's whole
        // year can give: then the fewest children that give it.
        const TKopecks yearly = monthlyOfCode(code.Meaning, law) * 12;
        if (yearly <= 0 || code.Amount <= yearly)
            return 1;
        return int(std::min<TKopecks>(MaxYearChildPerCode, (code.Amount + yearly - 1) / yearly));
    };
    std::set<int> orders;
    bool children = false;
    for (const std::size_t index : codes) {
        TStatementDeductionCode &code = result.Deductions[index];
        switch (code.Meaning.Kind) {
        case TDeductionCodeKind::Veteran500:
            year.Statuses.push_back(TTaxpayerStatus::Veteran500);
            continue;
        case TDeductionCodeKind::Chernobyl3000:
            year.Statuses.push_back(TTaxpayerStatus::Chernobyl3000);
            continue;
        case TDeductionCodeKind::Personal400:
        case TDeductionCodeKind::Allowance:
            continue;
        case TDeductionCodeKind::Child:
            break;
        }
        children = true;
        const TChildCarer carer = code.Meaning.Carer == TCodeCarer::Guardian ? TChildCarer::Guardian
                                                                             : TChildCarer::Parent;
        const bool doubled = code.Meaning.Doubling != TCodeDoubling::None;
        const int count =
            code.Meaning.ChildOrder == 1 || code.Meaning.ChildOrder == 2 ? 1 : childCount(code);
        if (count > 1)
            result.Assumptions << QStringLiteral("Сумма вычета с кодом %1 (%2) больше, чем дает "
                                                 "за год один ребенок: принято детей — %3.")
                                      .arg(code.Code, KopecksRubText(code.Amount))
                                      .arg(count);
        for (int n = 0; n < count; ++n) {
            if (code.Meaning.ChildOrder > 0) {
                int order = code.Meaning.ChildOrder;
                while (order >= 3 && orders.contains(order))
                    ++order;
                orders.insert(order);
                TYearChild child;
                child.Order = order;
                child.Carer = carer;
                child.Double = doubled;
                code.Children.push_back(int(year.Children.size()));
                year.Children.push_back(child);
                continue;
            }
            // A disabled child: in the years its amount is added to the
            // amount by order, it is one of the children by order with the
            // same carer and doubling; otherwise a child of its own.
            if (law.ChildDisabledMode() == TChildDisabledMode::Added) {
                const auto same = std::find_if(
                    year.Children.begin(), year.Children.end(), [&](const TYearChild &c) {
                        return !c.Disabled && c.Carer == carer && c.Double == doubled;
                    });
                if (same != year.Children.end()) {
                    same->Disabled = true;
                    code.Children.push_back(int(same - year.Children.begin()));
                    result.Assumptions
                        << QStringLiteral("Какой из детей — ребенок-инвалид, справка не говорит: "
                                          "принят %1 ребенок (код %2 к вычету по очередности).")
                               .arg(QStringLiteral("%1-й").arg(same->Order), code.Code);
                    continue;
                }
            }
            int order = 1;
            while (orders.contains(order))
                ++order;
            orders.insert(order);
            TYearChild child;
            child.Order = order;
            child.Disabled = true;
            child.Carer = carer;
            child.Double = doubled;
            code.Children.push_back(int(year.Children.size()));
            year.Children.push_back(child);
            result.Assumptions << QStringLiteral("Очередность ребенка-инвалида (код %1) справка "
                                                 "не указывает: принята %2-я.")
                                      .arg(code.Code)
                                      .arg(order);
        }
    }
    if (children)
        result.Assumptions << QStringLiteral("Право на вычеты на детей принято на весь год, с "
                                             "января по декабрь: справка не говорит, с какого "
                                             "по какой месяц оно было.");
    const bool limited = children || law.Amount(TLawParameter::Personal400) > 0;
    if (year.FirstMonth > 1 && limited && law.Flag(TLawParameter::PreviousIncomeCounts))
        result.Assumptions << WithLaw(QStringLiteral("Доход у прежних работодателей этого года "
                                                     "справка не показывает: для лимита вычетов "
                                                     "он принят равным нулю"),
                                      law.LawOf(TLawParameter::PreviousIncomeCounts));
    if (birthAid > law.Amount(TLawParameter::BirthAidAllowance) * 100)
        result.Assumptions << QStringLiteral("Материальную помощь при рождении ребенка (код 2762) "
                                             "справка не делит по детям: она принята на одного "
                                             "ребенка.");
    return result;
}
