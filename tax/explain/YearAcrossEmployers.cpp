// SPDX-License-Identifier: MIT

#include "tax/explain/YearAcrossEmployers.h"

#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/common/Spreadsheet.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/RateScale.h"
#include "tax/law/RateScaleText.h"

#include <algorithm>

namespace {

TKopecks statedOf(const TStatementCheck &check, TStatementFigure figure)
{
    return check.Total(figure).Stated.value_or(0);
}

// Each employer applies the scale to its own payments only; the tax office
// joins them after the year (Минфин России, письмо от 16.06.2025
// № 03-04-06/58233, as 1С:ИТС and pcs.ru quote it: «налоговый агент исчисляет
// НДФЛ … без учета сумм, выплаченных физическому лицу другими агентами …
// налоговые органы … объединяют их и проводят перерасчет налога (п. 6 ст. 228
// НК РФ)»).
QString scaleLetter(int year)
{
    return year >= 2025 ? QStringLiteral("письмо Минфина России от 16.06.2025 № 03-04-06/58233")
                        : QString();
}

// НК РФ ст. 218 п. 3: standard deductions are granted by one of the tax
// agents, of the taxpayer's choice, on a written application.
const QString OneAgentLaw = QStringLiteral(
    "НК РФ ст. 218 п. 3: стандартные вычеты предоставляет один из налоговых агентов по "
    "выбору налогоплательщика");
const QString ReturnLaw = QStringLiteral("НК РФ ст. 231 п. 1");
const QString DeclarationLaw = QStringLiteral("НК РФ ст. 218 п. 4");

} // namespace

QString PersonYearKey(const TIncomeStatement &statement)
{
    return PersonKey(statement.Person) + u'\x1e' + QString::number(statement.TaxYear);
}

TEmployerYear EmployerYearOf(const TIncomeStatement &statement, const TStatementCheck &check)
{
    TEmployerYear employer{statement.Person, {}, check.Mapped.Year};
    TEmployerShare &share = employer.Share;
    share.Employer = statement.Employer;
    share.Number = statement.Number;
    share.Income = statedOf(check, TStatementFigure::Income);
    share.Base = statedOf(check, TStatementFigure::Base);
    share.Computed = statedOf(check, TStatementFigure::Computed);
    share.Withheld = statedOf(check, TStatementFigure::Withheld);
    share.OverWithheld = statedOf(check, TStatementFigure::OverWithheld);
    share.NotWithheld = statedOf(check, TStatementFigure::NotWithheld);
    for (const TStatementDeductionCode &code : check.Mapped.Deductions) {
        if (code.Meaning.Kind == TDeductionCodeKind::Child)
            share.ChildDeductions += code.Amount;
    }
    for (std::size_t s = 0; s < check.Sections.size(); ++s) {
        const TStatementSectionCheck &section = check.Sections[s];
        if (!section.Northern || section.Use == TSectionUse::NotComputed)
            continue;
        const TStatementTotals &totals = statement.Sections[qsizetype(s)].Totals;
        share.NorthernBase += totals.TaxBaseKopecks.value_or(0);
        share.NorthernComputed += totals.TaxComputedRoubles.value_or(0) * 100;
    }
    return employer;
}

TYearAcrossEmployers YearAcrossEmployers(const std::vector<const TIncomeStatement *> &statements,
                                         const std::vector<const TStatementCheck *> &checks,
                                         const TLawYear &law)
{
    std::vector<TEmployerYear> employers;
    for (std::size_t i = 0; i < statements.size(); ++i)
        employers.push_back(EmployerYearOf(*statements[i], *checks[i]));
    return YearAcrossEmployers(employers, law);
}

TYearAcrossEmployers YearAcrossEmployers(const std::vector<TEmployerYear> &employers,
                                         const TLawYear &law)
{
    TYearAcrossEmployers result;
    result.Year = law.Year;
    result.DueDate = NoticeDueDate(law.Year);
    if (!employers.empty())
        result.Person = employers.front().Person;

    // The year of the whole income: every employer's incomes, the children of
    // the справка that gives the most, the statuses of all.
    TTaxpayerYear whole;
    whole.Year = law.Year;
    whole.FirstMonth = 12;
    whole.LastMonth = 1;
    TKopecks mostChildren = -1;
    TKopecks mainBases = 0;
    TKopecks northernBases = 0;
    for (const TEmployerYear &employer : employers) {
        TEmployerShare share = employer.Share;
        mainBases += share.Base - share.NorthernBase;
        northernBases += share.NorthernBase;

        const TTaxpayerYear &year = employer.Year;
        if (year.ResidentFromMonth > 1)
            result.Resident = false;
        whole.Incomes.insert(whole.Incomes.end(), year.Incomes.begin(), year.Incomes.end());
        whole.FirstMonth = std::min(whole.FirstMonth, year.FirstMonth);
        whole.LastMonth = std::max(whole.LastMonth, year.LastMonth);
        for (const TTaxpayerStatus status : year.Statuses) {
            if (!whole.Has(status))
                whole.Statuses.push_back(status);
        }
        if (share.ChildDeductions > mostChildren) {
            mostChildren = share.ChildDeductions;
            whole.Children = year.Children;
        }

        TEmployerShare &total = result.Total;
        total.Income += share.Income;
        total.Base += share.Base;
        total.Computed += share.Computed;
        total.Withheld += share.Withheld;
        total.OverWithheld += share.OverWithheld;
        total.NotWithheld += share.NotWithheld;
        total.ChildDeductions += share.ChildDeductions;
        total.NorthernBase += share.NorthernBase;
        total.NorthernComputed += share.NorthernComputed;
        result.Employers.push_back(std::move(share));
    }
    if (whole.FirstMonth > whole.LastMonth) {
        whole.FirstMonth = 1;
        whole.LastMonth = 12;
    }
    const TEmployerShare &total = result.Total;
    const QString dueText = result.DueDate.toString(QStringLiteral("dd.MM.yyyy"));

    if (result.Resident) {
        // The scale on the sum of the bases; a rouble an employer is the
        // rounding of each one's own tax, which no one assesses.
        const TKopecks mainTax = RoundedTax(law.Scale().TaxExact(mainBases));
        const TKopecks northernTax = law.NorthernScale() != nullptr
                                         ? RoundedTax(law.NorthernScale()->TaxExact(northernBases))
                                         : 0;
        result.ScaleTax = mainTax + northernTax;
        result.ScaleExtra = result.ScaleTax - total.Computed;
        if (std::llabs(result.ScaleExtra) <= 100 * qint64(employers.size()))
            result.ScaleExtra = 0;

        // The child deductions due once for the whole income.
        const TLawYearResults wholeResults = ComputeLawYear(whole, law);
        const TKopecks childDue = GrantedInYear(wholeResults, true);
        result.ChildExcess = total.ChildDeductions - childDue;
        if (result.ChildExcess > 0)
            result.ChildExtra =
                RoundedTax(law.Scale().TaxExact(mainBases + result.ChildExcess)) - mainTax;
        else if (result.ChildExcess < 0)
            result.ChildExtra = RoundedTax(law.Scale().TaxExact(
                                    std::max<TKopecks>(0, mainBases + result.ChildExcess))) -
                                mainTax;
        result.YearTax = result.ScaleTax + result.ChildExtra;

        if (result.ScaleExtra > 0) {
            const int reached = law.Scale().BracketOf(mainBases);
            const std::vector<TRateBracket> &brackets = law.Scale().Brackets();
            result.Sentences << WithLaw(
                QStringLiteral("Каждый работодатель применил шкалу ставок только к своей части "
                               "дохода, а она применяется к сумме налоговых баз за год (%1 — по "
                               "шкале %2 налог %3, работодатели исчислили %4): налоговый орган "
                               "доначислит %5 и пришлет уведомление, заплатить не позднее %6")
                    .arg(KopecksRubText(mainBases + northernBases),
                         RateScaleText(std::vector<TRateBracket>(brackets.begin(),
                                                                 brackets.begin() + reached + 1)),
                         KopecksRubText(result.ScaleTax), KopecksRubText(total.Computed),
                         KopecksRubText(result.ScaleExtra), dueText),
                JoinLaws(
                    {law.LawOf(TLawParameter::RateScale), scaleLetter(law.Year), NoticeLaw()}));
        }
        const TDeductionRight *limited = FirstLimitedRight(wholeResults, true);
        if (result.ChildExcess > 0 && result.ChildExtra > 0) {
            QString limit;
            if (limited)
                limit = QStringLiteral("; доход со всех мест работы с начала года превысил %1 %2")
                            .arg(KopecksRubText(*limited->Limit),
                                 InMonthText(limited->LimitPassedMonth));
            result.Sentences << WithLaw(
                QStringLiteral("Работодатели вместе предоставили вычеты на детей %1, а за год по "
                               "всему доходу положено %2%3: лишние %4 облагаются, налог с них %5 "
                               "налоговый орган доначислит, заплатить не позднее %6")
                    .arg(KopecksRubText(total.ChildDeductions), KopecksRubText(childDue), limit,
                         KopecksRubText(result.ChildExcess), KopecksRubText(result.ChildExtra),
                         dueText),
                JoinLaws({OneAgentLaw, law.LawOf(TLawParameter::ChildLimit), NoticeLaw()}));
        }
        if (result.ChildExtra < 0)
            result.Sentences << WithLaw(
                QStringLiteral("Работодатели предоставили вычеты на детей %1, а по всему доходу "
                               "за год (если право было весь год) положено %2: налог %3 можно "
                               "вернуть декларацией 3-НДФЛ")
                    .arg(KopecksRubText(total.ChildDeductions), KopecksRubText(childDue),
                         KopecksRubText(-result.ChildExtra)),
                DeclarationLaw);
    } else {
        result.YearTax = total.Computed;
    }

    if (total.NotWithheld > 0)
        result.Sentences << WithLaw(
            QStringLiteral("Работодатели не удержали налог %1: налоговый орган пришлет "
                           "уведомление, заплатить не позднее %2")
                .arg(KopecksRubText(total.NotWithheld), dueText),
            NoticeLaw());
    result.ToPay = std::max<TKopecks>(0, result.ScaleExtra) +
                   std::max<TKopecks>(0, result.ChildExtra) + total.NotWithheld;
    result.ToClaim = total.OverWithheld + std::max<TKopecks>(0, -result.ChildExtra);
    if (total.OverWithheld > 0)
        result.Sentences << WithLaw(
            QStringLiteral("Работодатели удержали лишнее — %1: его возвращает работодатель по "
                           "заявлению")
                .arg(KopecksRubText(total.OverWithheld)),
            ReturnLaw);
    result.Sentences << YearAcrossSettlement(result);
    return result;
}

QString YearAcrossTitle(const TYearAcrossEmployers &year)
{
    return QStringLiteral("Год по всем работодателям: %1, %2 год")
        .arg(StatementPersonText(year.Person))
        .arg(year.Year);
}

QString YearTaxCaption()
{
    return QStringLiteral("Налог за год по всему доходу");
}

QStringList YearAcrossSettlement(const TYearAcrossEmployers &year)
{
    QStringList sentences;
    if (year.ToPay > 0)
        sentences << QStringLiteral("Итого к уплате по уведомлению налогового органа: %1, не "
                                    "позднее %2.")
                         .arg(KopecksRubText(year.ToPay),
                              year.DueDate.toString(QStringLiteral("dd.MM.yyyy")));
    else
        sentences << QStringLiteral("Доплачивать нечего: работодатели исчислили налог за %1 год "
                                    "по всему доходу полностью.")
                         .arg(year.Year);
    if (year.ToClaim > 0)
        sentences << QStringLiteral("Вернуть можно: %1").arg(KopecksRubText(year.ToClaim));
    return sentences;
}

std::vector<QStringList> YearAcrossTable(const TYearAcrossEmployers &year)
{
    std::vector<QStringList> lines{
        {QStringLiteral("Работодатель"), QStringLiteral("ИНН/КПП"), QStringLiteral("Справка №"),
         StatementFigureText(TStatementFigure::Income), StatementFigureText(TStatementFigure::Base),
         StatementFigureText(TStatementFigure::Computed),
         StatementFigureText(TStatementFigure::Withheld),
         StatementFigureText(TStatementFigure::NotWithheld)}};
    // Russian spreadsheets read a comma as the decimal separator.
    const auto line = [](const QString &name, const QString &codes, const QString &number,
                         const TEmployerShare &share) {
        QStringList fields{name, codes, number};
        for (const TKopecks amount :
             {share.Income, share.Base, share.Computed, share.Withheld, share.NotWithheld})
            fields << MoneyWithKopecksText(amount, u",");
        return fields;
    };
    for (const TEmployerShare &share : year.Employers) {
        const TStatementEmployer &employer = share.Employer;
        lines.push_back(
            line(employer.Name,
                 employer.Kpp.isEmpty() ? employer.Inn : employer.Inn + u'/' + employer.Kpp,
                 share.Number, share));
    }
    lines.push_back(line(QStringLiteral("Всего"), {}, {}, year.Total));
    return lines;
}

namespace {

// The title first: a saved table names whose year it is.
std::vector<QStringList> yearAcrossLines(const TYearAcrossEmployers &year)
{
    std::vector<QStringList> lines{{YearAcrossTitle(year)}, {}};
    const std::vector<QStringList> table = YearAcrossTable(year);
    lines.insert(lines.end(), table.begin(), table.end());
    lines.push_back({});
    lines.push_back({YearTaxCaption(), MoneyWithKopecksText(year.YearTax, u",")});
    lines.push_back({});
    for (const QString &sentence : year.Sentences)
        lines.push_back({sentence});
    return lines;
}

} // namespace

QString YearAcrossTsv(const TYearAcrossEmployers &year)
{
    return SpreadsheetTsv(yearAcrossLines(year));
}

QByteArray YearAcrossCsv(const TYearAcrossEmployers &year)
{
    return SpreadsheetCsv(yearAcrossLines(year));
}
