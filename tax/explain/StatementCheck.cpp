// SPDX-License-Identifier: MIT

#include "tax/explain/StatementCheck.h"

#include "platform/Errors.h"
#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tax/law/RateScale.h"
#include "tax/law/RateScaleText.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>

namespace {

// Whole roubles of an exact tax in hundredths of a kopeck, in kopecks: under
// 50 kopecks dropped, 50 and more up, as the calculation rounds (НК РФ ст. 52
// п. 6).
void addTo(std::optional<TKopecks> &sum, std::optional<qint64> value, qint64 factor)
{
    if (value)
        sum = sum.value_or(0) + *value * factor;
}

// The words of the statuses: how the kind of an allowance and the figures read.
QString statedKindText(int kind)
{
    if (kind < 3)
        return AllowanceKindText(kind);
    return QStringLiteral("«Материальная помощь при рождении ребенка»");
}

TLawParameter statedKindParameter(int kind)
{
    return kind < 3 ? AllowanceParameters[std::size_t(kind)] : TLawParameter::BirthAidAllowance;
}

// The codes of the law's deduction list that stand for a kind of allowance.
QString codesOfAllowance(const TLawYear &law, int kind)
{
    QStringList codes;
    for (const auto &[code, entry] : *law.DeductionCodes) {
        const auto *meaning = std::get_if<TDeductionCodeMeaning>(&entry.Value);
        if (meaning && meaning->Kind == TDeductionCodeKind::Allowance &&
            meaning->Allowance == AllowanceTreatments[std::size_t(kind)])
            codes << code;
    }
    return codes.join(QStringLiteral(", "));
}

QString differenceHead(const QString &what, TKopecks stated, TKopecks computed)
{
    const TKopecks difference = stated - computed;
    return QStringLiteral("%1 по справке %2, по расчету %3, на %4 %5")
        .arg(what, KopecksRubText(stated), KopecksRubText(computed),
             KopecksRubText(std::llabs(difference)),
             difference > 0 ? QStringLiteral("больше") : QStringLiteral("меньше"));
}

// The head of a cause's sentence: the tax where it differs, else the base.
QString headOf(const TStatementCheck &check)
{
    for (const TStatementFigure figure :
         {TStatementFigure::Computed, TStatementFigure::Base, TStatementFigure::Income}) {
        const TStatementComparison &row = check.Total(figure);
        if (row.Differs())
            return differenceHead(StatementFigureText(figure), *row.Stated, row.Computed);
    }
    return QStringLiteral("Налог по справке и по расчету одинаков");
}

std::optional<QString> leftOutCause(const TStatementCheck &check)
{
    QStringList parts;
    for (const TStatementLeftOut &item : check.Mapped.LeftOut) {
        if (item.InComputedSection)
            parts << QStringLiteral("%1 — %2").arg(item.What, KopecksRubText(item.Amount));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1; в справке есть суммы, которые программа не считает (%2): с ними "
                          "сверить налог нельзя, сверьте их по документам работодателя.")
        .arg(headOf(check), parts.join(QStringLiteral("; ")));
}

// The deductions of a kind granted over the year by the calculation.
std::optional<QString> deductionCause(const TStatementCheck &check, const TLawYear &law)
{
    const TLawYearResults &results = check.Results;
    for (const bool children : {true, false}) {
        TKopecks stated = 0;
        QStringList codes;
        QStringList laws;
        for (const TStatementDeductionCode &code : check.Mapped.Deductions) {
            if ((code.Meaning.Kind == TDeductionCodeKind::Child) != children)
                continue;
            stated += code.Amount;
            codes << code.Code;
            laws << code.Law;
        }
        const TKopecks computed = GrantedInYear(results, children);
        if (stated == computed)
            continue;
        const QString what = children ? QStringLiteral("вычеты на детей")
                                      : QStringLiteral("вычет на налогоплательщика");
        const QString named =
            codes.isEmpty() ? what
                            : QStringLiteral("%1 (код%2 %3)")
                                  .arg(what, codes.size() > 1 ? QStringLiteral("ы") : QString(),
                                       codes.join(QStringLiteral(", ")));
        const QString start =
            QStringLiteral("%1; %2 по справке %3 за год, по расчету %4")
                .arg(headOf(check), named, KopecksRubText(stated), KopecksRubText(computed));
        // Past an income limit: when the calculation stopped it.
        const TDeductionRight *limited = FirstLimitedRight(results, children);
        if (stated > computed && limited) {
            const int month = limited->LimitPassedMonth;
            laws.prepend(law.LawOf(limited->LimitParameter));
            return WithLaw(
                QStringLiteral("%1: работодатель предоставил вычет, хотя облагаемый доход с "
                               "начала года (%2) превысил %3 %4, и с этого месяца он не положен")
                    .arg(start, KopecksRubText(results.Months[std::size_t(month - 1)].LimitIncome),
                         KopecksRubText(*limited->Limit), InMonthText(month)),
                JoinLaws(laws));
        }
        if (stated > computed)
            return WithLaw(QStringLiteral("%1: работодатель предоставил больше, чем дают эти коды "
                                          "за месяцы работы")
                               .arg(start),
                           JoinLaws(laws));
        return WithLaw(
            QStringLiteral("%1: работодатель предоставил меньше положенного по этим "
                           "основаниям (если право было не весь год или заявление "
                           "подано позже, так и должно быть)")
                .arg(start),
            JoinLaws(laws.isEmpty() ? QStringList{law.LawOf(TLawParameter::ChildFirst)} : laws));
    }
    return std::nullopt;
}

std::optional<QString> allowanceCause(const TStatementCheck &check, const TLawYear &law)
{
    for (int kind = 0; kind < StatedExemptKinds; ++kind) {
        const std::size_t exemptKind = std::size_t(ExemptKindOfStated(kind));
        TKopecks stated = 0;
        TKopecks computed = 0;
        for (int month = 1; month <= 12; ++month) {
            stated += check.Mapped.StatedExempt[std::size_t(month - 1)][std::size_t(kind)];
            computed += check.Results.Months[std::size_t(month - 1)].Exempt[exemptKind];
            if (stated == computed)
                continue;
            const TLawParameter parameter = statedKindParameter(kind);
            const QString codes = codesOfAllowance(law, kind);
            return WithLaw(
                QStringLiteral("%1; %2 работодатель освободил от налога %3 дохода %4%5 с начала "
                               "года, по расчету %6: не облагаются %7 %8 по виду %4")
                    .arg(headOf(check), InMonthText(month), KopecksRubText(stated),
                         statedKindText(kind),
                         codes.isEmpty() ? QString()
                                         : QStringLiteral(" (код вычета %1)").arg(codes),
                         KopecksRubText(computed), RubText(law.Amount(parameter)),
                         kind < 3 ? QStringLiteral("в год") : QStringLiteral("на ребенка")),
                law.LawOf(parameter));
        }
    }
    return std::nullopt;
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
// the stated tax, else the tax is simply not the base at the rates.
std::optional<std::pair<TReconciliationCause, QString>>
taxCause(const TStatementCheck &check, const TLawYear &law, const TLawRules &rules)
{
    const TStatementComparison &base = check.Total(TStatementFigure::Base);
    const TStatementComparison &tax = check.Total(TStatementFigure::Computed);
    if (base.Differs() || !tax.Stated || std::llabs(*tax.Stated - tax.Computed) <= 100)
        return std::nullopt;
    const QString head = QStringLiteral("%1 при той же налоговой базе %2")
                             .arg(differenceHead(StatementFigureText(TStatementFigure::Computed),
                                                 *tax.Stated, tax.Computed),
                                  KopecksRubText(base.Computed));
    const auto cause = [](TReconciliationCause why, const QString &sentence) {
        return std::make_optional(std::make_pair(why, sentence));
    };
    const bool nonResident = check.Mapped.Year.ResidentFromMonth > 12;
    if (nonResident)
        return cause(TReconciliationCause::Rate,
                     WithLaw(QStringLiteral("%1: налог нерезидента — %2 % каждой выплаты")
                                 .arg(head)
                                 .arg(law.Amount(TLawParameter::NonResidentRate)),
                             law.LawOf(TLawParameter::NonResidentRate)));

    const TLawMonth &december = check.Results.Months[11];
    const TKopecks northernTax = december.NorthernTaxFromJanuary;
    const auto byScale = [&](const TRateScale &scale, TKopecks mainBase) {
        return RoundedTax(scale.TaxExact(mainBase)) + northernTax;
    };
    const TKopecks deductions = check.Total(TStatementFigure::Deductions).Computed;
    if (deductions > 0 &&
        *tax.Stated == byScale(law.Scale(), december.BaseFromJanuary + deductions))
        return cause(TReconciliationCause::Arithmetic,
                     WithLaw(QStringLiteral("%1: налог справки исчислен с дохода без стандартных "
                                            "вычетов (%2), хотя база — за их вычетом; это ошибка "
                                            "в арифметике самой справки")
                                 .arg(head, KopecksRubText(deductions)),
                             law.LawOf(TLawParameter::RateScale)));
    if (digitsSwapped(*tax.Stated / 100, tax.Computed / 100))
        return cause(
            TReconciliationCause::Arithmetic,
            WithLaw(QStringLiteral("%1: в налоге справки переставлены две цифры (%3 "
                                   "вместо %4) — это ошибка записи, а не расчета")
                        .arg(head, RubText(*tax.Stated / 100), RubText(tax.Computed / 100)),
                    law.LawOf(TLawParameter::RateScale)));

    // Another split of the base: all of it at one rate of the scale, or the
    // scale of the year before or after.
    const std::vector<TRateBracket> &brackets = law.Scale().Brackets();
    for (const TRateBracket &bracket : brackets) {
        if (brackets.size() > 1 &&
            *tax.Stated == RoundedTax(december.BaseFromJanuary * bracket.RatePercent) + northernTax)
            return cause(TReconciliationCause::Rate,
                         WithLaw(QStringLiteral("%1: работодатель применил ставку %2 % ко всей "
                                                "базе, а по шкале года она делится между "
                                                "ставками (%3)")
                                     .arg(head)
                                     .arg(bracket.RatePercent)
                                     .arg(RateScaleText(law.Scale().Brackets())),
                                 law.LawOf(TLawParameter::RateScale)));
    }
    for (const int other : {law.Year - 1, law.Year + 1}) {
        if (!CoversYear(rules, other))
            continue;
        const TLawYear otherLaw = ResolveLawYear(rules, other);
        if (!(otherLaw.Scale() == law.Scale()) &&
            *tax.Stated == byScale(otherLaw.Scale(), december.BaseFromJanuary))
            return cause(TReconciliationCause::Rate,
                         WithLaw(QStringLiteral("%1: работодатель применил шкалу %2 года (%3), "
                                                "а в %4 году она такая: %5")
                                     .arg(head)
                                     .arg(other)
                                     .arg(RateScaleText(otherLaw.Scale().Brackets()))
                                     .arg(law.Year)
                                     .arg(RateScaleText(law.Scale().Brackets())),
                                 law.LawOf(TLawParameter::RateScale)));
    }
    return cause(TReconciliationCause::Arithmetic,
                 WithLaw(QStringLiteral("%1: налог справки — не ее налоговая база по ставкам "
                                        "года (%2), и ни одна известная ошибка (налог без "
                                        "вычетов, переставленные цифры, другая шкала) его не "
                                        "дает")
                             .arg(head, RateScaleText(law.Scale().Brackets())),
                         law.LawOf(TLawParameter::RateScale)));
}

std::optional<QString> roundingCause(const TStatementCheck &check, const TLawYear &law)
{
    const TStatementComparison &base = check.Total(TStatementFigure::Base);
    const TStatementComparison &tax = check.Total(TStatementFigure::Computed);
    if (base.Differs() || !tax.Stated || std::llabs(*tax.Stated - tax.Computed) > 100)
        return std::nullopt;
    bool sectionsDiffer = tax.Differs();
    for (const TStatementSectionCheck &section : check.Sections) {
        for (const TStatementComparison &row : section.Figures) {
            if (row.Differs() && (row.Figure != TStatementFigure::Computed ||
                                  std::llabs(*row.Stated - row.Computed) > 100))
                return std::nullopt;
            sectionsDiffer = sectionsDiffer || row.Differs();
        }
    }
    if (!sectionsDiffer)
        return std::nullopt;
    return WithLaw(
        QStringLiteral("%1: налог разнится не больше чем на рубль при той же "
                       "налоговой базе — это округление налога до полных рублей "
                       "(по каждой ставке отдельно или целиком)")
            .arg(tax.Differs() ? headOf(check) : QStringLiteral("Налог по ставкам справки")),
        law.LawOf(TLawParameter::Rounding));
}

std::optional<QString> splitCause(const TStatementCheck &check, const TLawYear &law)
{
    // The same base and tax in all, parted between the rates otherwise.
    for (const TStatementSectionCheck &section : check.Sections) {
        for (const TStatementComparison &row : section.Figures) {
            if (!row.Differs())
                continue;
            return WithLaw(QStringLiteral("%1 по ставке %2 % по справке %3, по расчету %4: "
                                          "работодатель разделил налоговую базу между "
                                          "ставками не по шкале года")
                               .arg(StatementFigureText(row.Figure))
                               .arg(section.RatePercent)
                               .arg(KopecksRubText(*row.Stated), KopecksRubText(row.Computed)),
                           law.LawOf(TLawParameter::RateScale));
        }
    }
    return std::nullopt;
}

std::optional<QString> withheldCause(const TStatementCheck &check)
{
    for (const TStatementFigure figure :
         {TStatementFigure::Withheld, TStatementFigure::OverWithheld}) {
        const TStatementComparison &row = check.Total(figure);
        if (!row.Differs() || !check.NotWithheldNote.isEmpty())
            continue;
        return QStringLiteral("Налог исчислен так же, как по расчету; %1: сверьте удержания по "
                              "месяцам с расчетными листками.")
            .arg(differenceHead(StatementFigureText(figure), *row.Stated, row.Computed)
                     .replace(0, 1, StatementFigureText(figure).left(1)));
    }
    return std::nullopt;
}

bool isNorthern(const TStatementRateSection &section, const TLawYear &law)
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

void checkSections(TStatementCheck &check, const TIncomeStatement &statement, const TLawYear &law)
{
    const TLawMonth &december = check.Results.Months[11];
    // What the program gives each rate, used by the first section of it.
    struct TPart {
        int Rate = 0;
        bool Northern = false;
        TKopecks Base = 0;
        TKopecks Tax = 0;
        bool Used = false;
    };
    std::vector<TPart> parts;
    const auto addScale = [&parts](const TRateScale &scale, TKopecks base, bool northern) {
        const std::vector<qint64> split = scale.PartsOf(base);
        for (std::size_t i = 0; i < split.size(); ++i) {
            const int rate = scale.Brackets()[i].RatePercent;
            parts.push_back({rate, northern, split[i], RoundedTax(split[i] * rate), false});
        }
    };
    const bool nonResident = check.Mapped.Year.ResidentFromMonth > 12;
    if (nonResident) {
        parts.push_back({int(law.Amount(TLawParameter::NonResidentRate)), false,
                         december.TaxableFromJanuary, check.Results.YearTax, false});
    } else {
        addScale(law.Scale(), december.BaseFromJanuary, false);
        if (law.NorthernScale() != nullptr)
            addScale(*law.NorthernScale(), december.NorthernBaseFromJanuary, true);
    }
    for (std::size_t i = 0; i < std::size_t(statement.Sections.size()); ++i) {
        const TStatementRateSection &section = statement.Sections[qsizetype(i)];
        TStatementSectionCheck out;
        out.RatePercent = section.RatePercent;
        out.BudgetCode = section.BudgetCode;
        out.Use = check.Mapped.Sections[i];
        out.Northern = !nonResident && isNorthern(section, law);
        if (out.Use != TSectionUse::NotComputed) {
            TKopecks base = 0;
            TKopecks tax = 0;
            for (TPart &part : parts) {
                if (!part.Used && part.Rate == section.RatePercent &&
                    part.Northern == out.Northern) {
                    part.Used = true;
                    base = part.Base;
                    tax = part.Tax;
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
    if (results.OverWithheld <= 0 || results.ResidentReached || !withheld.Stated ||
        *withheld.Stated != results.YearTax || over.Stated.value_or(0) != 0)
        return 0;
    return results.OverWithheld;
}

QString returnedLaw()
{
    return QStringLiteral("НК РФ ст. 231 п. 1");
}

} // namespace

TStatementCheck CheckStatement(const TIncomeStatement &statement, const TLawYear &law,
                               const TLawRules &rules)
{
    requireComputable(statement);
    TStatementCheck check;
    check.Mapped = StatementTaxpayerYear(statement, law, rules);
    check.Results = ComputeLawYear(check.Mapped.Year, law);
    const TLawYearResults &results = check.Results;
    const TLawMonth &december = results.Months[11];
    const bool nonResident = check.Mapped.Year.ResidentFromMonth > 12;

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
    // Deductions above the income are not granted in the end: the base stops at 0.
    const TKopecks deductions =
        nonResident ? 0
                    : std::clamp<TKopecks>(december.DeductionsFromJanuary, 0,
                                           std::max<TKopecks>(0, december.TaxableFromJanuary));
    const TKopecks base = nonResident ? december.TaxableFromJanuary
                                      : december.BaseFromJanuary + december.NorthernBaseFromJanuary;
    const std::array<TKopecks, StatementFigureCount> computed = {december.IncomeFromJanuary,
                                                                 exempt,
                                                                 deductions,
                                                                 base,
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

    // Tax reported as not withheld is not a difference when, with it, the
    // withholding is the calculation's.
    const TStatementComparison &notWithheld = check.Total(TStatementFigure::NotWithheld);
    const TStatementComparison &withheld = check.Total(TStatementFigure::Withheld);
    const bool notWithheldExplains = notWithheld.Stated && *notWithheld.Stated > 0 &&
                                     withheld.Stated &&
                                     *withheld.Stated + *notWithheld.Stated == withheld.Computed;
    if (notWithheld.Stated && *notWithheld.Stated > 0)
        check.NotWithheldNote = WithLaw(
            QStringLiteral("Работодатель не удержал налог %1: налоговый орган пришлет "
                           "уведомление, заплатить нужно не позднее %2")
                .arg(KopecksRubText(*notWithheld.Stated),
                     NoticeDueDate(statement.TaxYear).toString(QStringLiteral("dd.MM.yyyy"))),
            NoticeLaw());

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
    if (agrees) {
        check.Explanation = QStringLiteral("Цифры справки совпадают с расчетом по закону %1 года.")
                                .arg(statement.TaxYear);
        if (check.Returned > 0)
            check.Explanation += u' ' + WithLaw(QStringLiteral("Месяцы удержали на %1 больше "
                                                               "налога за год, и работодатель "
                                                               "вернул излишек: в справке "
                                                               "удержан налог за год")
                                                    .arg(KopecksRubText(check.Returned)),
                                                returnedLaw());
        return check;
    }

    using TRule = std::optional<QString> (*)(const TStatementCheck &, const TLawYear &);
    const std::array<std::pair<TReconciliationCause, TRule>, 3> causes = {{
        {TReconciliationCause::Unexplained,
         [](const TStatementCheck &c, const TLawYear &) { return leftOutCause(c); }},
        {TReconciliationCause::Deduction, deductionCause},
        {TReconciliationCause::Allowance, allowanceCause},
    }};
    for (const auto &[cause, rule] : causes) {
        if (std::optional<QString> sentence = rule(check, law)) {
            check.Cause = cause;
            check.Explanation = *sentence;
            return check;
        }
    }
    if (const auto tax = taxCause(check, law, rules)) {
        check.Cause = tax->first;
        check.Explanation = tax->second;
        return check;
    }
    if (std::optional<QString> sentence = roundingCause(check, law)) {
        check.Cause = TReconciliationCause::Rounding;
        check.Explanation = *sentence;
        return check;
    }
    check.Cause = TReconciliationCause::Unexplained;
    if (std::optional<QString> split = splitCause(check, law)) {
        check.Cause = TReconciliationCause::Rate;
        check.Explanation = *split;
    } else if (std::optional<QString> sentence = withheldCause(check)) {
        check.Explanation = *sentence;
    } else if (!check.BrokenRatios.empty() && !check.Total(TStatementFigure::Base).Differs() &&
               !check.Total(TStatementFigure::Computed).Differs()) {
        check.Explanation = QStringLiteral("Итоги справки совпадают с расчетом, но ее "
                                           "собственные цифры не сходятся: %1")
                                .arg(check.BrokenRatios.front().Text);
    } else {
        check.Explanation =
            WithLaw(QStringLiteral("%1; разницу не объясняют ни вычеты, ни необлагаемые суммы, ни "
                                   "ставки, ни округление: сверьте доходы по месяцам и основания "
                                   "вычетов с документами работодателя")
                        .arg(headOf(check)),
                    law.LawOf(TLawParameter::RateScale));
    }
    return check;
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

const char *StatementFigureKey(TStatementFigure figure)
{
    constexpr std::array<const char *, StatementFigureCount> Keys = {
        "income",   "exempt",   "deductions",    "base",
        "computed", "withheld", "over_withheld", "not_withheld"};
    return Keys[std::size_t(figure)];
}

QString StatementFigureText(TStatementFigure figure)
{
    constexpr std::array<const char16_t *, StatementFigureCount> Texts = {
        u"Общая сумма дохода",       u"Необлагаемые части доходов", u"Стандартные вычеты",
        u"Налоговая база",           u"Налог исчисленный",          u"Налог удержанный",
        u"Налог излишне удержанный", u"Налог не удержанный"};
    return QString::fromUtf16(Texts[std::size_t(figure)]);
}

std::vector<TNamedComparison> StatementCheckRows(const TStatementCheck &check)
{
    std::vector<TNamedComparison> rows;
    for (const TStatementComparison &row : check.Totals)
        rows.push_back({StatementFigureText(row.Figure), row});
    for (const TStatementSectionCheck &section : check.Sections) {
        if (section.Use == TSectionUse::NotComputed)
            continue;
        for (const TStatementComparison &row : section.Figures)
            rows.push_back(
                {QStringLiteral("%1 %2 %")
                     .arg(row.Figure == TStatementFigure::Base ? QStringLiteral("База по ставке")
                                                               : QStringLiteral("Налог по ставке"))
                     .arg(section.RatePercent),
                 row});
    }
    return rows;
}

QStringList StatementCheckNotes(const TStatementCheck &check, QStringView decimalSeparator)
{
    QStringList notes;
    for (const TBrokenRatio &ratio : check.BrokenRatios)
        notes << QStringLiteral("Не сходятся цифры самой справки: ") + ratio.Text;
    if (!check.NotWithheldNote.isEmpty())
        notes << check.NotWithheldNote;
    for (const TStatementLeftOut &item : check.Mapped.LeftOut)
        notes << QStringLiteral("Не вошло в расчет: %1 — %2")
                     .arg(item.What, MoneyText(item.Amount, decimalSeparator));
    for (const QString &assumption : check.Mapped.Assumptions)
        notes << QStringLiteral("Допущение: ") + assumption;
    // The справка's months are its incomes' dates, and so are the calculation's.
    notes << IncomeMonthText(check.Results.Year);
    return notes;
}

QString StatementPersonText(const TStatementPerson &person)
{
    QStringList parts{person.Surname, person.Name};
    if (!person.Patronymic.isEmpty())
        parts << person.Patronymic;
    QString text = parts.join(u' ');
    if (!person.Inn.isEmpty())
        text += QStringLiteral(", ИНН %1").arg(person.Inn);
    return text;
}

QString StatementEmployerText(const TStatementEmployer &employer)
{
    QString text = QStringLiteral("%1, ИНН %2").arg(employer.Name, employer.Inn);
    if (!employer.Kpp.isEmpty())
        text += QStringLiteral(", КПП %1").arg(employer.Kpp);
    return text;
}

QString StatementLabel(QStringView fileName, const TIncomeStatement &statement)
{
    return QStringLiteral("%1, справка № %2%3: %4; налоговый агент %5")
        .arg(fileName, statement.Number,
             statement.CorrectionNumber > 0
                 ? QStringLiteral(" (корректировка %1)")
                       .arg(statement.CorrectionNumber, 2, 10, QChar(u'0'))
                 : QString(),
             StatementPersonText(statement.Person), StatementEmployerText(statement.Employer));
}

QString StatementVerdict(const TStatementCheck &check)
{
    const TLawYearResults &results = check.Results;
    const std::optional<TKopecks> withheld = check.Total(TStatementFigure::Withheld).Stated;
    const QString law = QStringLiteral("по закону %1 года").arg(results.Year);
    if (!withheld)
        return QStringLiteral("Справка %1 с расчетом %2; удержанного налога в ней нет — с чем "
                              "сверить налог, неизвестно.")
            .arg(check.Agrees ? QStringLiteral("сходится") : QStringLiteral("расходится"), law);
    // Sums the calculation leaves out have their tax in the справка's
    // withholding: no difference can be named.
    const bool leftOut =
        std::any_of(check.Mapped.LeftOut.begin(), check.Mapped.LeftOut.end(),
                    [](const TStatementLeftOut &item) { return item.InComputedSection; });
    if (leftOut)
        return QStringLiteral("Справка %1 с расчетом %2 без сумм, которые программа не считает; "
                              "сколько налога удержано лишнего или недостает, по ней сказать "
                              "нельзя.")
            .arg(check.Agrees ? QStringLiteral("сходится") : QStringLiteral("расходится"), law);
    // What the person bears against what the law asks for the year.
    const TKopecks difference = *withheld - results.YearTax;
    const QString due = NoticeDueDate(results.Year).toString(QStringLiteral("dd.MM.yyyy"));
    if (difference < 0)
        return QStringLiteral("Справка расходится с расчетом %1: налог удержан на %2 меньше — "
                              "налоговый орган пришлет уведомление, заплатить не позднее %3 (НК "
                              "РФ ст. 228 п. 6).")
            .arg(law, KopecksRubText(-difference), due);
    if (difference > 0)
        return QStringLiteral("Справка %1 с расчетом %2: налог удержан на %3 больше — излишек "
                              "%4 (%5).")
            .arg(check.Agrees ? QStringLiteral("сходится") : QStringLiteral("расходится"), law,
                 KopecksRubText(difference),
                 results.ResidentReached
                     ? QStringLiteral("возвращает налоговый орган по декларации после года")
                     : QStringLiteral("возвращает работодатель в течение трех месяцев со дня "
                                      "заявления о возврате"),
                 results.ResidentReached ? QStringLiteral("НК РФ ст. 231 п. 1.1") : returnedLaw());
    if (check.Agrees)
        return QStringLiteral("Справка сходится с расчетом %1: налог удержан верно%2.")
            .arg(law, check.Returned > 0 ? QStringLiteral(", излишне удержанное возвращено")
                                         : QString());
    return QStringLiteral("Справка расходится с расчетом %1 в цифрах, но налог удержан верно: "
                          "доплачивать и возвращать нечего.")
        .arg(law);
}

QDate NoticeDueDate(int taxYear)
{
    // НК РФ ст. 228 п. 6: on the tax office's notice, not later than 1
    // December of the year after the tax period.
    return QDate(taxYear + 1, 12, 1);
}

QString NoticeLaw()
{
    return QStringLiteral("НК РФ ст. 228 п. 6: по налоговому уведомлению не позднее 1 декабря "
                          "года, следующего за истекшим налоговым периодом");
}
