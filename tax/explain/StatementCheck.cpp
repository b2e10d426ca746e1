// SPDX-License-Identifier: MIT

#include "tax/explain/StatementCheck.h"

#include "platform/Errors.h"
#include "tax/common/Sentences.h"
#include "tax/law/RateScale.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

void addTo(std::optional<TKopecks> &sum, std::optional<qint64> value, qint64 factor)
{
    if (value)
        sum = sum.value_or(0) + *value * factor;
}

void checkSections(TStatementCheck &check, const TIncomeStatement &statement, const TLawYear &law)
{
    // The calculation's part of each rate, used by the first section of it.
    const std::vector<TRatePart> &parts = check.Results.RateParts;
    std::vector<bool> used(parts.size(), false);
    const bool nonResident = check.Results.NonResident;
    for (std::size_t i = 0; i < std::size_t(statement.Sections.size()); ++i) {
        const TStatementRateSection &section = statement.Sections[qsizetype(i)];
        TStatementSectionCheck out;
        out.RatePercent = section.RatePercent;
        out.BudgetCode = section.BudgetCode;
        out.Use = check.Mapped.Sections[i];
        out.Northern = !nonResident && IsNorthernSection(section, law);
        if (out.Use != TSectionUse::NotComputed) {
            TKopecks base = 0;
            TKopecks tax = 0;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                if (!used[p] && parts[p].RatePercent == section.RatePercent &&
                    parts[p].Northern == out.Northern) {
                    used[p] = true;
                    base = parts[p].Base;
                    tax = parts[p].Tax;
                    break;
                }
            }
            std::optional<TKopecks> statedTax;
            addTo(statedTax, section.Totals.TaxComputedRoubles, 100);
            out.Figures.push_back({TStatementFigure::Base, section.Totals.TaxBaseKopecks, base});
            out.Figures.push_back({TStatementFigure::Computed, statedTax, tax});
        }
        check.Sections.push_back(std::move(out));
    }
}

// The bounds of a year file (MaxYearIncomes, MaxYearAmountKopecks): within
// them no sum of the year or of the check leaves 64 bits. A справка may hold
// larger amounts (the format allows 16 digits of roubles); such a one is not
// computed.
constexpr qsizetype MaxStatementItems = 10000;
constexpr qint64 MaxStatementKopecks = 10'000'000'000'000; // 100 billion roubles
constexpr qsizetype MaxStatementSections = 64;

void requireComputable(const TIncomeStatement &statement)
{
    const auto refuse = [&statement](const QString &why) {
        throw EStatementError(
            QStringLiteral("справка № %1 не рассчитывается: %2").arg(statement.Number, why));
    };
    if (statement.Sections.size() > MaxStatementSections)
        refuse(QStringLiteral("в ней больше %1 разделов по ставкам").arg(MaxStatementSections));
    qsizetype items = 0;
    const auto amount = [&](qint64 kopecks) {
        if (kopecks > MaxStatementKopecks || kopecks < -MaxStatementKopecks)
            refuse(QStringLiteral("сумма %1 больше 100 млрд руб.").arg(KopecksRubText(kopecks)));
    };
    const auto optional = [&](const std::optional<qint64> &value, qint64 factor) {
        if (value && std::llabs(*value) > MaxStatementKopecks / factor)
            refuse(QStringLiteral("сумма %1 больше 100 млрд руб.")
                       .arg(factor == 1 ? KopecksRubText(*value) : RubText(*value)));
    };
    for (const TStatementRateSection &section : statement.Sections) {
        items += section.Incomes.size() + section.Deductions.size();
        for (const TStatementIncome &income : section.Incomes) {
            amount(income.AmountKopecks);
            items += income.Deductions.size();
            for (const TStatementDeduction &deduction : income.Deductions)
                amount(deduction.AmountKopecks);
        }
        for (const TStatementDeduction &deduction : section.Deductions)
            amount(deduction.AmountKopecks);
        const TStatementTotals &totals = section.Totals;
        for (const auto &kopecks :
             {totals.TotalIncomeKopecks, totals.TaxBaseKopecks, totals.IncomeNotWithheldKopecks})
            optional(kopecks, 1);
        for (const auto &roubles :
             {totals.TaxComputedRoubles, totals.FixedAdvancePaymentsRoubles,
              totals.ProfitTaxCreditedRoubles, totals.ForeignTaxCreditedRoubles,
              totals.WithheldRoubles, totals.TransferredRoubles, totals.OverWithheldRoubles,
              totals.NotWithheldRoubles, totals.TaxNotWithheldRoubles})
            optional(roubles, 100);
        if (items > MaxStatementItems)
            refuse(QStringLiteral("в ней больше %1 сумм").arg(MaxStatementItems));
    }
}

// The employer's return of what the months withheld above the year's tax,
// as the справка shows it: withheld is the tax itself, nothing left
// over-withheld. НК РФ ст. 231 п. 1 has the employer return it; the справка's
// withheld is read as net of what was returned (the form's order of filling
// its section 2 was not read among the sources kept here).
TKopecks returnedByEmployer(const TStatementCheck &check)
{
    const TLawYearResults &results = check.Results;
    const TStatementComparison &withheld = check.Total(TStatementFigure::Withheld);
    const TStatementComparison &over = check.Total(TStatementFigure::OverWithheld);
    if (results.OverWithheld <= 0 || results.OverWithheldBy != TReturner::Employer ||
        !withheld.Stated || *withheld.Stated != results.YearTax || over.Stated.value_or(0) != 0)
        return 0;
    return results.OverWithheld;
}

// Two digits of one figure swapped: "88 253" written "88 523".
bool digitsSwapped(qint64 stated, qint64 computed)
{
    const QString a = QString::number(stated);
    const QString b = QString::number(computed);
    if (a.size() != b.size() || a == b)
        return false;
    QList<qsizetype> differ;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            differ << i;
    }
    return differ.size() == 2 && a[differ[0]] == b[differ[1]] && a[differ[1]] == b[differ[0]];
}

// The same base, another tax: a slip of the справка's own arithmetic where
// one fits exactly, another split of the base between rates where one gives
// the stated tax, else Unknown.
TTaxSlip findTaxSlip(const TStatementCheck &check, const TLawYear &law, const TLawRules &rules)
{
    const TStatementComparison &base = check.Total(TStatementFigure::Base);
    const TStatementComparison &tax = check.Total(TStatementFigure::Computed);
    if (check.Results.NonResident || base.Differs() || !tax.Stated ||
        std::llabs(*tax.Stated - tax.Computed) <= 100)
        return {};
    const TLawMonth &december = check.Results.Months[11];
    const TKopecks northernTax = december.NorthernTaxFromJanuary;
    const auto byScale = [&](const TRateScale &scale, TKopecks mainBase) {
        return RoundedTax(scale.TaxExact(mainBase)) + northernTax;
    };
    const TKopecks deductions = check.Total(TStatementFigure::Deductions).Computed;
    if (deductions > 0 &&
        *tax.Stated == byScale(law.Scale(), december.BaseFromJanuary + deductions))
        return {TTaxSlipKind::WithoutDeductions, 0, 0, {}};
    if (digitsSwapped(*tax.Stated / 100, tax.Computed / 100))
        return {TTaxSlipKind::SwappedDigits, 0, 0, {}};
    const std::vector<TRateBracket> &brackets = law.Scale().Brackets();
    for (const TRateBracket &bracket : brackets) {
        if (brackets.size() > 1 &&
            *tax.Stated == RoundedTax(december.BaseFromJanuary * bracket.RatePercent) + northernTax)
            return {TTaxSlipKind::OneRate, bracket.RatePercent, 0, {}};
    }
    for (const int other : {law.Year - 1, law.Year + 1}) {
        if (!CoversYear(rules, other))
            continue;
        const TLawYear otherLaw = ResolveLawYear(rules, other);
        if (!(otherLaw.Scale() == law.Scale()) &&
            *tax.Stated == byScale(otherLaw.Scale(), december.BaseFromJanuary))
            return {TTaxSlipKind::OtherYearScale, 0, other, otherLaw.Scale().Brackets()};
    }
    return {TTaxSlipKind::Unknown, 0, 0, {}};
}

// The check of `statement` as `mapped` gives it as a year.
TStatementCheck checkMapped(const TIncomeStatement &statement, TStatementYear mapped,
                            const TLawYear &law, const TLawRules &rules)
{
    TStatementCheck check;
    check.Mapped = std::move(mapped);
    check.Results = ComputeLawYear(check.Mapped.Year, law);
    const TLawYearResults &results = check.Results;
    const TLawMonth &december = results.Months[11];

    // The справка's figures over the sections the calculation covers.
    std::array<std::optional<TKopecks>, StatementFigureCount> stated{};
    for (std::size_t i = 0; i < std::size_t(statement.Sections.size()); ++i) {
        if (check.Mapped.Sections[i] == TSectionUse::NotComputed)
            continue;
        const TStatementTotals &totals = statement.Sections[qsizetype(i)].Totals;
        addTo(stated[std::size_t(TStatementFigure::Income)], totals.TotalIncomeKopecks, 1);
        addTo(stated[std::size_t(TStatementFigure::Base)], totals.TaxBaseKopecks, 1);
        addTo(stated[std::size_t(TStatementFigure::Computed)], totals.TaxComputedRoubles, 100);
        addTo(stated[std::size_t(TStatementFigure::Withheld)], totals.WithheldRoubles, 100);
        addTo(stated[std::size_t(TStatementFigure::OverWithheld)], totals.OverWithheldRoubles, 100);
        addTo(stated[std::size_t(TStatementFigure::NotWithheld)],
              totals.NotWithheldRoubles ? totals.NotWithheldRoubles : totals.TaxNotWithheldRoubles,
              100);
    }
    TKopecks statedExempt = 0;
    for (const auto &month : check.Mapped.StatedExempt) {
        for (const TKopecks amount : month)
            statedExempt += amount;
    }
    stated[std::size_t(TStatementFigure::Exempt)] = statedExempt;
    TKopecks statedDeductions = 0;
    for (const TStatementDeductionCode &code : check.Mapped.Deductions)
        statedDeductions += code.Amount;
    stated[std::size_t(TStatementFigure::Deductions)] = statedDeductions;

    TKopecks exempt = 0;
    for (const TLawMonth &month : results.Months) {
        for (const TExemptKind kind : {TExemptKind::Gift, TExemptKind::MaterialAid,
                                       TExemptKind::MedicinePayment, TExemptKind::BirthAid})
            exempt += month.Exempt[std::size_t(kind)];
    }
    const std::array<TKopecks, StatementFigureCount> computed = {december.IncomeFromJanuary,
                                                                 exempt,
                                                                 results.YearDeductions,
                                                                 results.YearBase,
                                                                 results.YearTax,
                                                                 results.YearWithholding,
                                                                 results.OverWithheld,
                                                                 0};
    for (int figure = 0; figure < StatementFigureCount; ++figure)
        check.Totals.push_back(
            {TStatementFigure(figure), stated[std::size_t(figure)], computed[std::size_t(figure)]});

    checkSections(check, statement, law);
    check.BrokenRatios = StatementRatios(statement);
    check.Returned = returnedByEmployer(check);
    check.TaxSlip = findTaxSlip(check, law, rules);

    // Tax reported as not withheld is not a difference when, with it, the
    // withholding is the calculation's.
    const TStatementComparison &notWithheld = check.Total(TStatementFigure::NotWithheld);
    const TStatementComparison &withheld = check.Total(TStatementFigure::Withheld);
    const bool notWithheldExplains = notWithheld.Stated && *notWithheld.Stated > 0 &&
                                     withheld.Stated &&
                                     *withheld.Stated + *notWithheld.Stated == withheld.Computed;
    bool agrees = check.BrokenRatios.empty();
    for (const TStatementComparison &row : check.Totals) {
        const bool withholding = row.Figure == TStatementFigure::Withheld ||
                                 row.Figure == TStatementFigure::OverWithheld;
        if (row.Figure == TStatementFigure::NotWithheld ||
            (row.Figure == TStatementFigure::Withheld && notWithheldExplains) ||
            (withholding && check.Returned > 0))
            continue;
        agrees = agrees && !row.Differs();
    }
    for (const TStatementSectionCheck &section : check.Sections) {
        for (const TStatementComparison &row : section.Figures)
            agrees = agrees && !row.Differs();
    }
    check.Agrees = agrees;
    ExplainStatementCheck(check);
    return check;
}

} // namespace

TStatementCheck CheckStatement(const TIncomeStatement &statement, const TLawYear &law,
                               const TLawRules &rules)
{
    requireComputable(statement);
    return checkMapped(statement, StatementTaxpayerYear(statement, law, rules), law, rules);
}

TStatementCheck CheckStatementWithYear(const TIncomeStatement &statement, const TTaxpayerYear &year,
                                       const TLawYear &law, const TLawRules &rules)
{
    requireComputable(statement);
    TStatementYear mapped = StatementTaxpayerYear(statement, law, rules);
    mapped.Year = year;
    mapped.Assumptions = {QStringLiteral("Расчет сделан по сведениям, исправленным в окнах "
                                         "программы после чтения справки.")};
    return checkMapped(statement, std::move(mapped), law, rules);
}

std::vector<TBrokenRatio> StatementRatios(const TIncomeStatement &statement)
{
    requireComputable(statement);
    std::vector<TBrokenRatio> broken;
    for (qsizetype i = 0; i < statement.Sections.size(); ++i) {
        const TStatementRateSection &section = statement.Sections[i];
        const TStatementTotals &totals = section.Totals;
        const QString where = QStringLiteral("по ставке %1 %").arg(section.RatePercent);
        const auto add = [&](const char *key, const QString &text) {
            broken.push_back({QLatin1StringView(key), int(i), text});
        };
        TKopecks incomes = 0;
        TKopecks incomeDeductions = 0;
        for (const TStatementIncome &income : section.Incomes) {
            incomes += income.AmountKopecks;
            TKopecks own = 0;
            for (const TStatementDeduction &deduction : income.Deductions)
                own += deduction.AmountKopecks;
            incomeDeductions += own;
            if (income.AmountKopecks >= 0 && own > income.AmountKopecks)
                add("deduction_within_income",
                    QStringLiteral("%1: вычет %2 к доходу с кодом %3 за месяц %4 больше самого "
                                   "дохода (%5)")
                        .arg(where, KopecksRubText(own), income.Code)
                        .arg(income.Month)
                        .arg(KopecksRubText(income.AmountKopecks)));
        }
        TKopecks sectionDeductions = 0;
        for (const TStatementDeduction &deduction : section.Deductions)
            sectionDeductions += deduction.AmountKopecks;
        if (totals.TotalIncomeKopecks && *totals.TotalIncomeKopecks != incomes)
            add("income_sum", QStringLiteral("%1: общая сумма дохода %2 не равна сумме доходов "
                                             "по месяцам %3")
                                  .arg(where, KopecksRubText(*totals.TotalIncomeKopecks),
                                       KopecksRubText(incomes)));
        if (totals.TotalIncomeKopecks && totals.TaxBaseKopecks) {
            const TKopecks expected = std::max<TKopecks>(
                0, *totals.TotalIncomeKopecks - incomeDeductions - sectionDeductions);
            if (*totals.TaxBaseKopecks != expected)
                add("base", QStringLiteral("%1: налоговая база %2 не равна общей сумме дохода за "
                                           "вычетом вычетов (%3 − %4 − %5 = %6)")
                                .arg(where, KopecksRubText(*totals.TaxBaseKopecks),
                                     KopecksRubText(*totals.TotalIncomeKopecks),
                                     KopecksRubText(incomeDeductions),
                                     KopecksRubText(sectionDeductions), KopecksRubText(expected)));
        }
        if (totals.TaxBaseKopecks && totals.TaxComputedRoubles) {
            const TKopecks expected = RoundedTax(*totals.TaxBaseKopecks * section.RatePercent);
            if (std::llabs(*totals.TaxComputedRoubles * 100 - expected) > 100)
                add("tax", QStringLiteral("%1: исчисленный налог %2 не равен налоговой базе %3 по "
                                          "ставке %4 % (%5)")
                               .arg(where, RubText(*totals.TaxComputedRoubles),
                                    KopecksRubText(*totals.TaxBaseKopecks))
                               .arg(section.RatePercent)
                               .arg(KopecksRubText(expected)));
        }
        if (totals.TaxComputedRoubles && totals.WithheldRoubles) {
            const qint64 due = *totals.TaxComputedRoubles -
                               totals.FixedAdvancePaymentsRoubles.value_or(0) -
                               totals.ProfitTaxCreditedRoubles.value_or(0) -
                               totals.ForeignTaxCreditedRoubles.value_or(0);
            const qint64 notWithheld =
                totals.NotWithheldRoubles.value_or(totals.TaxNotWithheldRoubles.value_or(0));
            const qint64 accounted =
                *totals.WithheldRoubles - totals.OverWithheldRoubles.value_or(0) + notWithheld;
            if (accounted != due)
                add("withheld",
                    QStringLiteral("%1: удержано %2, излишне удержано %3 и не удержано %4 — это "
                                   "%5, а исчислено к удержанию %6")
                        .arg(where, RubText(*totals.WithheldRoubles),
                             RubText(totals.OverWithheldRoubles.value_or(0)), RubText(notWithheld),
                             RubText(accounted), RubText(due)));
        }
    }
    return broken;
}
