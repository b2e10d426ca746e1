// SPDX-License-Identifier: MIT

#include "tax/explain/YearAcrossEmployers.h"

#include "tax/common/Conversions.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/Sentences.h"
#include "tax/common/Spreadsheet.h"
#include "tax/law/RateScale.h"
#include "tax/law/RateScaleText.h"

#include <algorithm>

namespace {

TKopecks statedOf(const TStatementCheck &check, TStatementFigure figure)
{
    return check.Total(figure).Stated.value_or(0);
}

QString reasonSentence(const TEmployersYearResults &year, const TEmployersReason &reason)
{
    const TEmployerShare &total = year.Total;
    const QString dueText = year.DueDate.toString(QStringLiteral("dd.MM.yyyy"));
    switch (reason.Cause) {
    case TEmployersCause::ScaleJoined: {
        const std::vector<TRateBracket> &brackets = year.Law.Scale().Brackets();
        const std::vector<TRateBracket> reached(
            brackets.begin(),
            brackets.begin() + std::min<std::ptrdiff_t>(year.Bracket + 1, brackets.size()));
        return WithLaw(
            QStringLiteral("Каждый работодатель применил шкалу ставок только к своей части "
                           "дохода, а она применяется к сумме налоговых баз за год (%1 — по "
                           "шкале %2 налог %3, работодатели исчислили %4): налоговый орган "
                           "доначислит %5 и пришлет уведомление, заплатить не позднее %6")
                .arg(KopecksRubText(year.MainBase + year.NorthernBase), RateScaleText(reached),
                     KopecksRubText(year.ScaleTax), KopecksRubText(total.Computed),
                     KopecksRubText(year.ScaleExtra), dueText),
            reason.Law);
    }
    case TEmployersCause::ChildBeyond: {
        QString limit;
        if (year.ChildLimit.Month != 0) {
            TLimitPassing passing = year.ChildLimit;
            passing.NameAmount = false; // a figure of no справка: the limit alone is named
            limit = QStringLiteral("; ") + LimitClause(passing, TLimitWording::Passed);
        }
        return WithLaw(
            QStringLiteral("Работодатели вместе предоставили вычеты на детей %1, а за год по "
                           "всему доходу положено %2%3: лишние %4 облагаются, налог с них %5 "
                           "налоговый орган доначислит, заплатить не позднее %6")
                .arg(KopecksRubText(total.ChildDeductions), KopecksRubText(year.ChildDue), limit,
                     KopecksRubText(year.ChildExcess), KopecksRubText(year.ChildExtra), dueText),
            reason.Law);
    }
    case TEmployersCause::ChildBelow:
        return WithLaw(
            QStringLiteral("Работодатели предоставили вычеты на детей %1, а по всему доходу "
                           "за год (если право было весь год) положено %2: налог %3 можно "
                           "вернуть декларацией 3-НДФЛ")
                .arg(KopecksRubText(total.ChildDeductions), KopecksRubText(year.ChildDue),
                     KopecksRubText(-year.ChildExtra)),
            reason.Law);
    case TEmployersCause::NotWithheld:
        return WithLaw(QStringLiteral("Работодатели не удержали налог %1: налоговый орган пришлет "
                                      "уведомление, заплатить не позднее %2")
                           .arg(KopecksRubText(total.NotWithheld), dueText),
                       reason.Law);
    case TEmployersCause::OverWithheld:
        break;
    }
    return WithLaw(QStringLiteral("Работодатели удержали лишнее — %1: %2")
                       .arg(KopecksRubText(total.OverWithheld),
                            year.OverWithheldBy == TReturner::TaxOffice
                                ? QStringLiteral("его возвращает налоговый орган")
                                : QStringLiteral("его возвращает работодатель по заявлению")),
                   reason.Law);
}

} // namespace

QString PersonYearKey(const TIncomeStatement &statement)
{
    return PersonKey(statement.Person) + u'\x1e' + QString::number(statement.TaxYear);
}

TCheckedEmployer EmployerYearOf(const TIncomeStatement &statement, const TStatementCheck &check)
{
    TCheckedEmployer checked{statement.Person, {{}, check.Mapped.Year}};
    TEmployerShare &share = checked.Employer.Share;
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
    return checked;
}

TYearAcrossEmployers WordYearAcross(TEmployersYearResults record, const TStatementPerson &person)
{
    TYearAcrossEmployers year;
    static_cast<TEmployersYearResults &>(year) = std::move(record);
    year.Person = person;
    for (const TEmployersReason &reason : year.Reasons)
        year.Sentences << reasonSentence(year, reason);
    year.Sentences << YearAcrossSettlement(year);
    return year;
}

TYearAcrossEmployers YearAcrossEmployers(const std::vector<TCheckedEmployer> &employers,
                                         const TLawYear &law)
{
    std::vector<TEmployerYear> years;
    years.reserve(employers.size());
    for (const TCheckedEmployer &checked : employers)
        years.push_back(checked.Employer);
    return WordYearAcross(ComputeEmployersYear(years, law),
                          employers.empty() ? TStatementPerson() : employers.front().Person);
}

TYearAcrossEmployers YearAcrossEmployers(const std::vector<const TIncomeStatement *> &statements,
                                         const std::vector<const TStatementCheck *> &checks,
                                         const TLawYear &law)
{
    std::vector<TCheckedEmployer> employers;
    employers.reserve(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i)
        employers.push_back(EmployerYearOf(*statements[i], *checks[i]));
    return YearAcrossEmployers(employers, law);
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
