// SPDX-License-Identifier: MIT

#include "tax/explain/StatementCheck.h"

#include "tax/common/Conversions.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tax/law/RateScale.h"
#include "tax/law/RateScaleText.h"

#include <algorithm>
#include <cstdlib>

namespace {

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
            const TLimitPassing passing = LimitPassingOf(results, *limited);
            laws.prepend(passing.Law);
            return WithLaw(QStringLiteral("%1: работодатель предоставил вычет, хотя %2, и с этого "
                                          "месяца он не положен")
                               .arg(start, LimitClause(passing, TLimitWording::Passed)),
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

// The same base, another tax: what the check found the stated tax to be.
std::optional<std::pair<TReconciliationCause, QString>> taxCause(const TStatementCheck &check,
                                                                 const TLawYear &law)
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
    if (check.Results.NonResident)
        return cause(TReconciliationCause::Rate,
                     WithLaw(QStringLiteral("%1: налог нерезидента — %2 % каждой выплаты")
                                 .arg(head)
                                 .arg(law.Amount(TLawParameter::NonResidentRate)),
                             law.LawOf(TLawParameter::NonResidentRate)));
    const TTaxSlip &slip = check.TaxSlip;
    const QString scaleLaw = law.LawOf(TLawParameter::RateScale);
    switch (slip.Kind) {
    case TTaxSlipKind::NotTried:
        return std::nullopt;
    case TTaxSlipKind::WithoutDeductions:
        return cause(
            TReconciliationCause::Arithmetic,
            WithLaw(
                QStringLiteral("%1: налог справки исчислен с дохода без стандартных "
                               "вычетов (%2), хотя база — за их вычетом; это ошибка "
                               "в арифметике самой справки")
                    .arg(head, KopecksRubText(check.Total(TStatementFigure::Deductions).Computed)),
                scaleLaw));
    case TTaxSlipKind::SwappedDigits:
        return cause(
            TReconciliationCause::Arithmetic,
            WithLaw(QStringLiteral("%1: в налоге справки переставлены две цифры (%3 "
                                   "вместо %4) — это ошибка записи, а не расчета")
                        .arg(head, RubText(*tax.Stated / 100), RubText(tax.Computed / 100)),
                    scaleLaw));
    case TTaxSlipKind::OneRate:
        return cause(TReconciliationCause::Rate,
                     WithLaw(QStringLiteral("%1: работодатель применил ставку %2 % ко всей "
                                            "базе, а по шкале года она делится между "
                                            "ставками (%3)")
                                 .arg(head)
                                 .arg(slip.RatePercent)
                                 .arg(RateScaleText(law.Scale().Brackets())),
                             scaleLaw));
    case TTaxSlipKind::OtherYearScale:
        return cause(TReconciliationCause::Rate,
                     WithLaw(QStringLiteral("%1: работодатель применил шкалу %2 года (%3), "
                                            "а в %4 году она такая: %5")
                                 .arg(head)
                                 .arg(slip.OtherYear)
                                 .arg(RateScaleText(slip.OtherScale))
                                 .arg(law.Year)
                                 .arg(RateScaleText(law.Scale().Brackets())),
                             scaleLaw));
    case TTaxSlipKind::Unknown:
        break;
    }
    return cause(TReconciliationCause::Arithmetic,
                 WithLaw(QStringLiteral("%1: налог справки — не ее налоговая база по ставкам "
                                        "года (%2), и ни одна известная ошибка (налог без "
                                        "вычетов, переставленные цифры, другая шкала) его не "
                                        "дает")
                             .arg(head, RateScaleText(law.Scale().Brackets())),
                         scaleLaw));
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
        const std::optional<TKopecks> &notWithheld =
            check.Total(TStatementFigure::NotWithheld).Stated;
        if (!row.Differs() || (notWithheld && *notWithheld > 0))
            continue;
        return QStringLiteral("Налог исчислен так же, как по расчету; %1: сверьте удержания по "
                              "месяцам с расчетными листками.")
            .arg(differenceHead(StatementFigureText(figure), *row.Stated, row.Computed)
                     .replace(0, 1, StatementFigureText(figure).left(1)));
    }
    return std::nullopt;
}

} // namespace

void ExplainStatementCheck(TStatementCheck &check)
{
    const TLawYearResults &results = check.Results;
    const TStatementComparison &notWithheld = check.Total(TStatementFigure::NotWithheld);
    if (notWithheld.Stated && *notWithheld.Stated > 0)
        check.NotWithheldNote =
            WithLaw(QStringLiteral("Работодатель не удержал налог %1: налоговый орган пришлет "
                                   "уведомление, заплатить нужно не позднее %2")
                        .arg(KopecksRubText(*notWithheld.Stated),
                             NoticeDueDate(results.Year).toString(QStringLiteral("dd.MM.yyyy"))),
                    NoticeLaw());

    if (check.Agrees) {
        check.Explanation = QStringLiteral("Цифры справки совпадают с расчетом по закону %1 года.")
                                .arg(results.Year);
        if (check.Returned > 0)
            check.Explanation += u' ' + WithLaw(QStringLiteral("Месяцы удержали на %1 больше "
                                                               "налога за год, и работодатель "
                                                               "вернул излишек: в справке "
                                                               "удержан налог за год")
                                                    .arg(KopecksRubText(check.Returned)),
                                                ReturnerLaw(TReturner::Employer));
        return;
    }

    using TRule = std::optional<QString> (*)(const TStatementCheck &, const TLawYear &);
    const std::array<std::pair<TReconciliationCause, TRule>, 3> causes = {{
        {TReconciliationCause::Unexplained,
         [](const TStatementCheck &c, const TLawYear &) { return leftOutCause(c); }},
        {TReconciliationCause::Deduction, deductionCause},
        {TReconciliationCause::Allowance, allowanceCause},
    }};
    for (const auto &[cause, rule] : causes) {
        if (std::optional<QString> sentence = rule(check, results.Law)) {
            check.Cause = cause;
            check.Explanation = *sentence;
            return;
        }
    }
    if (const auto tax = taxCause(check, results.Law)) {
        check.Cause = tax->first;
        check.Explanation = tax->second;
        return;
    }
    if (std::optional<QString> sentence = roundingCause(check, results.Law)) {
        check.Cause = TReconciliationCause::Rounding;
        check.Explanation = *sentence;
        return;
    }
    check.Cause = TReconciliationCause::Unexplained;
    if (std::optional<QString> split = splitCause(check, results.Law)) {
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
                    results.Law.LawOf(TLawParameter::RateScale));
    }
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
                 results.OverWithheldBy == TReturner::TaxOffice
                     ? QStringLiteral("возвращает налоговый орган по декларации после года")
                     : QStringLiteral("возвращает работодатель в течение трех месяцев со дня "
                                      "заявления о возврате"),
                 ReturnerLaw(results.OverWithheldBy));
    if (check.Agrees)
        return QStringLiteral("Справка сходится с расчетом %1: налог удержан верно%2.")
            .arg(law, check.Returned > 0 ? QStringLiteral(", излишне удержанное возвращено")
                                         : QString());
    return QStringLiteral("Справка расходится с расчетом %1 в цифрах, но налог удержан верно: "
                          "доплачивать и возвращать нечего.")
        .arg(law);
}
