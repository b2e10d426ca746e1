// SPDX-License-Identifier: MIT

#include "tax/explain/Explanation.h"

#include "income/IncomeTable.h"
#include "tax/common/Conversions.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/Sentences.h"
#include "tax/common/Spreadsheet.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"

namespace {

// The references of the deductions granted in a month, each once.
QString grantedLaws(const TLawMonth &month, const TLawYearResults &results)
{
    const TLawYear &law = results.Law;
    QStringList laws;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        if (month.Granted[r] != 0)
            laws << law.LawOf(results.Rights[r].AmountParameter);
    }
    return JoinLaws(laws);
}

// The children's deductions of a month together, before any limit.
TKopecks childrenAmount(const TLawYearResults &results)
{
    TKopecks amount = 0;
    for (const TDeductionRight &right : results.Rights) {
        if (right.Kind == TDeductionKind::Child)
            amount += right.Amount;
    }
    return amount;
}

QString childWords(const TDeductionRight &right)
{
    return QStringLiteral("вычет на %1 ребенка").arg(ChildOrdinalText(right.Order));
}

// The right whose limit, of `parameter`, the year passed in `month`.
const TDeductionRight *rightPassedIn(const TLawYearResults &results, TLawParameter parameter,
                                     int month)
{
    for (const TDeductionRight &right : results.Rights) {
        if (right.Limit && right.LimitParameter == parameter && right.LimitPassedMonth == month)
            return &right;
    }
    return nullptr;
}

// The sentence on a limit passed or a higher rate reached in a month whose
// record says so.
QString limitSentence(int monthNumber, TLawParameter parameter, const TLawYearResults &results)
{
    const TLawMonth &month = results.Months[std::size_t(monthNumber - 1)];
    const QString name = TIncomeTable::MonthCaption(monthNumber);
    if (parameter == TLawParameter::RateScale) {
        const TRateBracket &bracket = results.Law.Scale().Brackets()[std::size_t(month.Bracket)];
        TLimitPassing passing;
        passing.Figure = TLimitFigure::BaseFromJanuary;
        passing.Amount = month.BaseFromJanuary;
        passing.Limit = bracket.Above * 100;
        passing.Month = monthNumber;
        passing.Law = results.Law.LawOf(TLawParameter::RateScale);
        return WithLaw(QStringLiteral("%1: %2 — часть сверх этой суммы облагается по ставке %3 %")
                           .arg(name, LimitClause(passing, TLimitWording::Now))
                           .arg(bracket.RatePercent),
                       passing.Law);
    }
    const TDeductionRight *right = rightPassedIn(results, parameter, monthNumber);
    if (right == nullptr)
        return {};
    const TLimitPassing passing = LimitPassingOf(results, *right);
    if (parameter == TLawParameter::Personal400Limit)
        return WithLaw(
            QStringLiteral("%1: %2 — вычет %3 с этого месяца не предоставляется")
                .arg(name, LimitClause(passing, TLimitWording::Now), KopecksRubText(right->Amount)),
            passing.Law);
    return WithLaw(QStringLiteral("%1: %2 — вычеты на детей (%3 в месяц) с этого месяца до конца "
                                  "года не предоставляются")
                       .arg(name, LimitClause(passing, TLimitWording::Now),
                            KopecksRubText(childrenAmount(results))),
                   passing.Law);
}

QStringList lawSentences(int monthNumber, const TLawYearResults &results)
{
    const TLawYear &law = results.Law;
    const TLawMonth &month = results.Months[std::size_t(monthNumber - 1)];
    const QString name = TIncomeTable::MonthCaption(monthNumber);
    QStringList sentences;
    if (month.Changed(TLawParameter::NonResidentRate))
        sentences << WithLaw(
            QStringLiteral("%1: налогоплательщик не резидент — налог %2 % с каждой "
                           "выплаты, без стандартных вычетов")
                .arg(name)
                .arg(law.Amount(TLawParameter::NonResidentRate)),
            law.LawOf(TLawParameter::NonResidentRate));
    if (month.Changed(TLawParameter::ResidentRecompute))
        sentences << WithLaw(QStringLiteral("%1: статус налогового резидента стал окончательным — "
                                            "налог с начала года пересчитан по ставкам резидента с "
                                            "вычетами, удержанное сверх него засчитывается в "
                                            "следующих месяцах года")
                                 .arg(name),
                             law.LawOf(TLawParameter::ResidentRecompute));
    // The start says only what the months before it lose: whether this month
    // grants a deduction is the limits' to say, in sentences of their own.
    if (month.Changed(TLawParameter::DeductionsWhileEmployed) && !results.Rights.empty()) {
        if (monthNumber != results.FirstMonth)
            sentences << WithLaw(QStringLiteral("%1: работа у этого работодателя закончилась в "
                                                "прошлом месяце — стандартные вычеты больше не "
                                                "предоставляются")
                                     .arg(name),
                                 law.LawOf(TLawParameter::DeductionsWhileEmployed));
        else if (results.PreviousIncome == 0)
            sentences << WithLaw(QStringLiteral("%1: работа у этого работодателя с этого месяца — "
                                                "за прошлые месяцы года стандартные вычеты не "
                                                "предоставляются")
                                     .arg(name),
                                 law.LawOf(TLawParameter::DeductionsWhileEmployed));
        else
            sentences << WithLaw(
                QStringLiteral("%1: работа у этого работодателя с этого месяца — за прошлые "
                               "месяцы года стандартные вычеты не предоставляются; облагаемый "
                               "доход с начала года включает доход у прежних работодателей (%2)")
                    .arg(name, KopecksRubText(results.PreviousIncome)),
                JoinLaws({law.LawOf(TLawParameter::DeductionsWhileEmployed),
                          law.LawOf(TLawParameter::PreviousIncomeCounts)}));
    }
    const std::array<qint64, 3> allowanceAmounts = law.Allowances();
    for (int kind = 0; kind < 3; ++kind) {
        if (month.Changed(AllowanceParameters[std::size_t(kind)]))
            sentences << WithLaw(QStringLiteral("%1: необлагаемые %2 за год по виду %3 исчерпаны "
                                                "— сверх них доход облагается")
                                     .arg(name, RubText(allowanceAmounts[std::size_t(kind)]),
                                          AllowanceKindText(kind)),
                                 law.LawOf(AllowanceParameters[std::size_t(kind)]));
    }
    if (month.Changed(TLawParameter::BirthAidAllowance))
        sentences << WithLaw(QStringLiteral("%1: необлагаемые %2 на ребенка по материальной помощи "
                                            "при рождении ребенка исчерпаны — сверх них доход "
                                            "облагается")
                                 .arg(name, RubText(law.Amount(TLawParameter::BirthAidAllowance))),
                             law.LawOf(TLawParameter::BirthAidAllowance));
    if (month.Changed(TLawParameter::NorthernScale))
        sentences << WithLaw(
            QStringLiteral("%1: районные коэффициенты и процентные надбавки — "
                           "отдельная налоговая база со своей шкалой, вычеты к ней "
                           "— только оставшиеся от основной базы")
                .arg(name),
            law.LawOf(TLawParameter::NorthernScale));
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        const TDeductionRight &right = results.Rights[r];
        if (right.Kind != TDeductionKind::Child || monthNumber == 1)
            continue;
        const TRightState before = results.Months[std::size_t(monthNumber - 2)].State[r];
        if (before == TRightState::NotYet && month.State[r] != TRightState::NotYet)
            sentences << WithLaw(QStringLiteral("%1: с этого месяца есть право на %2 (%3 в месяц)")
                                     .arg(name, childWords(right), KopecksRubText(right.Amount)),
                                 law.LawOf(right.AmountParameter));
        if (before != TRightState::Ended && month.State[r] == TRightState::Ended)
            sentences << WithLaw(QStringLiteral("%1: право на %2 закончилось в прошлом месяце")
                                     .arg(name, childWords(right)),
                                 law.LawOf(right.AmountParameter));
    }
    for (const TLawParameter limit : {TLawParameter::Personal400Limit, TLawParameter::ChildLimit}) {
        if (month.Changed(limit))
            sentences << limitSentence(monthNumber, limit, results);
    }
    if (month.Changed(TLawParameter::DeductionsStopWithPayments))
        sentences << WithLaw(
            QStringLiteral("%1: выплат в этом году больше нет — стандартные вычеты "
                           "за этот и следующие месяцы не предоставляются")
                .arg(name),
            law.LawOf(TLawParameter::DeductionsStopWithPayments));
    if (month.Changed(TLawParameter::RateScale))
        sentences << limitSentence(monthNumber, TLawParameter::RateScale, results);
    // A month without income withholds nothing anyway; that needs no sentence.
    if (month.Resident && month.Withholding == 0 && month.TaxableIncome > 0 &&
        month.TaxableIncome <= month.Deductions)
        sentences << WithLaw(
            QStringLiteral("%1: вычеты месяца (%2) не меньше облагаемого дохода "
                           "месяца (%3) — налог не удержан, остаток вычетов "
                           "уменьшает базу следующих месяцев года")
                .arg(name, KopecksRubText(month.Deductions), KopecksRubText(month.TaxableIncome)),
            grantedLaws(month, results));
    return sentences;
}

// A deduction of the own formulas that the calculation grants while the
// income from January stays below its limit: a sentence where it stops or
// comes back, empty in any other month.
QString ownLimitSentence(const TTaxResults &results, const std::array<qint32, 12> &granted,
                         qint32 limit, const QString &deduction, int month)
{
    const bool given = month == 1 || granted[std::size_t(month - 2)] != 0;
    const bool now = granted[std::size_t(month - 1)] != 0;
    if (given == now)
        return {};
    TLimitPassing passing;
    passing.Figure = TLimitFigure::IncomeFromPeriodStart;
    passing.Amount = qint64(results.RunningIncome[std::size_t(month - 1)]) * 100;
    passing.Limit = qint64(limit) * 100;
    passing.Month = month;
    passing.Reaching = true;
    if (given)
        return QStringLiteral("%1: %2 — %3 с этого месяца не предоставляется.")
            .arg(TIncomeTable::MonthCaption(month), LimitClause(passing, TLimitWording::Now),
                 deduction);
    return QStringLiteral("%1: %2 — %3 снова предоставляется.")
        .arg(TIncomeTable::MonthCaption(month), LimitClause(passing, TLimitWording::Back),
             deduction);
}

// The header line and a line a row.
std::vector<QStringList> explanationLines(const TExplanation &explanation)
{
    std::vector<QStringList> lines{explanation.Columns};
    for (const TExplanationRow &row : explanation.Rows)
        lines.push_back(ExplanationCells(row));
    return lines;
}

} // namespace

TExplanation ExplainLawYear(const TLawYearResults &results)
{
    TExplanation explanation;
    explanation.LawYear = results.Year;
    explanation.Title = QStringLiteral("%1 год по закону: налог с начала года по шкале за вычетом "
                                       "удержанного в прошлых месяцах")
                            .arg(results.Year);
    explanation.Columns = {QStringLiteral("Месяц"),
                           QStringLiteral("Доход"),
                           QStringLiteral("Не облагается"),
                           QStringLiteral("Облагаемый доход с начала года"),
                           QStringLiteral("Вычеты"),
                           QStringLiteral("База с начала года"),
                           QStringLiteral("Налог с начала года"),
                           QStringLiteral("НДФЛ за месяц")};
    for (int m = 1; m <= 12; ++m) {
        const TLawMonth &month = results.Months[std::size_t(m - 1)];
        explanation.Rows.push_back({m, month.Income, month.ExemptTotal, month.LimitIncome,
                                    month.Deductions,
                                    month.BaseFromJanuary + month.NorthernBaseFromJanuary,
                                    QString::number(month.TaxFromJanuary / 100),
                                    QString::number(month.Withholding / 100)});
        explanation.Sentences << lawSentences(m, results);
    }
    if (const QString before = IncomeBeforeFirstMonthText(results); !before.isEmpty())
        explanation.Sentences.prepend(
            WithLaw(before, JoinLaws({results.Law.LawOf(TLawParameter::DeductionsWhileEmployed),
                                      results.Law.LawOf(TLawParameter::PreviousIncomeCounts)})));
    return explanation;
}

QString IncomeMonthText(int year)
{
    if (year >= 2023)
        return QStringLiteral(
            "Месяц дохода — месяц даты его получения: с 2023 года это день выплаты, в том числе "
            "аванса, так что зарплата за декабрь, выплаченная в январе, — доход января следующего "
            "года (НК РФ ст. 223 в ред. 263-ФЗ от 14.07.2022; письмо ФНС № БС-4-11/15099@; об "
            "авансе — письмо Минфина № 03-04-06/88989).");
    return QStringLiteral("Месяц дохода — месяц даты его получения: до 2023 года зарплата — доход "
                          "последнего дня отработанного месяца, и аванс облагается вместе с ней, "
                          "если выплачен не в последний день месяца (НК РФ ст. 223 п. 2 в ред. до "
                          "263-ФЗ от 14.07.2022).");
}

QString IncomeBeforeFirstMonthText(const TLawYearResults &results)
{
    if (results.IncomeBeforeFirstMonth == 0)
        return {};
    const int last = results.FirstMonth - 1;
    const QString months =
        last == 1 ? TIncomeTable::MonthCaption(1)
                  : QStringLiteral("%1 — %2").arg(TIncomeTable::MonthCaption(1),
                                                  TIncomeTable::MonthCaption(last).toLower());
    return QStringLiteral("%1: доход %2 — до начала работы у этого работодателя (с %3), но "
                          "посчитан как его выплата; если его выплатили прежние работодатели, "
                          "укажите его как доход у прежних работодателей")
        .arg(months, KopecksRubText(results.IncomeBeforeFirstMonth),
             MonthGenitiveText(results.FirstMonth));
}

TExplanation ExplainOwnFormulas(const TTaxResults &results, const TDeductionBasis &basis,
                                const QString &decimalSeparator)
{
    TExplanation explanation;
    explanation.Title =
        QStringLiteral("Формулы программы: налог каждого месяца считается отдельно, %1 %")
            .arg(OwnRatePercent);
    explanation.Columns = {QStringLiteral("Месяц"),
                           QStringLiteral("Доход"),
                           QStringLiteral("Льгота"),
                           QStringLiteral("Доход с начала периода"),
                           QStringLiteral("Вычеты"),
                           QStringLiteral("Налоговая база"),
                           QStringLiteral("НДФЛ с начала периода"),
                           QStringLiteral("НДФЛ за месяц")};
    for (int m = 1; m <= 12; ++m) {
        const std::size_t i = std::size_t(m - 1);
        explanation.Rows.push_back(
            {m, qint64(results.MonthIncome[i]) * 100, qint64(results.MonthAllowance[i]) * 100,
             qint64(results.RunningIncome[i]) * 100, qint64(results.Deductions[i]) * 100,
             qint64(results.TaxBase[i]) * 100,
             TaxValueText(results.RunningTax[i], decimalSeparator), results.MonthTaxText[i]});

        QStringList &sentences = explanation.Sentences;
        for (int kind = 0; kind < 3; ++kind) {
            if (results.AllowancesUsedUp[i] & (1U << kind))
                sentences << QStringLiteral("%1: льгота %2 по виду %3 исчерпана — сверх нее "
                                            "доход облагается.")
                                 .arg(TIncomeTable::MonthCaption(m), RubText(AllowanceLimit),
                                      AllowanceKindText(kind));
        }
        for (const TOwnDeduction deduction : {TOwnDeduction::Personal, TOwnDeduction::Children}) {
            if (const QString sentence = OwnLimitSentence(results, basis, deduction, m);
                !sentence.isEmpty())
                sentences << sentence;
        }
        const qint64 takenOff = qint64(results.Deductions[i]) + results.MonthAllowance[i];
        if (results.TaxBase[i] <= 0 && takenOff > 0)
            sentences
                << QStringLiteral("%1: вычеты и льгота (%2) не меньше дохода месяца (%3) — "
                                  "налог за месяц %4.")
                       .arg(TIncomeTable::MonthCaption(m), RubText(takenOff),
                            RubText(results.MonthIncome[i]),
                            results.TaxBase[i] == 0
                                ? QStringLiteral("равен нулю")
                                : QStringLiteral("отрицательный: %1").arg(results.MonthTaxText[i]));
    }
    return explanation;
}

QString LawChangeSentence(const TLawYearResults &results, int month, TLawParameter parameter)
{
    const bool described = parameter == TLawParameter::Personal400Limit ||
                           parameter == TLawParameter::ChildLimit ||
                           parameter == TLawParameter::RateScale;
    if (!described || !results.Months[std::size_t(month - 1)].Changed(parameter))
        return {};
    return limitSentence(month, parameter, results);
}

QString OwnLimitSentence(const TTaxResults &results, const TDeductionBasis &basis,
                         TOwnDeduction deduction, int month)
{
    if (deduction == TOwnDeduction::Personal) {
        const std::optional<qint32> limit = PersonalDeductionLimit(basis);
        if (!limit)
            return {};
        return ownLimitSentence(results, results.PersonalGranted, *limit,
                                QStringLiteral("вычет %1").arg(RubText(basis.PersonalDeduction())),
                                month);
    }
    if (basis.ChildDeduction() <= 0)
        return {};
    return ownLimitSentence(
        results, results.ChildrenGranted, ChildIncomeLimit,
        QStringLiteral("вычет на детей %1").arg(RubText(basis.ChildDeduction())), month);
}

QStringList ExplanationCells(const TExplanationRow &row)
{
    // Russian spreadsheets read a comma as the decimal separator.
    const QString comma = QStringLiteral(",");
    return {TIncomeTable::MonthCaption(row.Month),
            MoneyText(row.Income, comma),
            MoneyText(row.Exempt, comma),
            MoneyText(row.IncomeFromJanuary, comma),
            MoneyText(row.Deductions, comma),
            MoneyText(row.Base, comma),
            row.Tax,
            row.MonthTax};
}

QString ExplanationTsv(const TExplanation &explanation)
{
    if (explanation.IsEmpty())
        return {};
    return SpreadsheetTsv(explanationLines(explanation));
}

QByteArray ExplanationCsv(const TExplanation &explanation)
{
    return SpreadsheetCsv(explanationLines(explanation));
}
