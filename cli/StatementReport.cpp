// SPDX-License-Identifier: MIT

#include "cli/StatementReport.h"

#include "cli/OutputText.h"

#include "income/IncomeStatement.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"

#include <QString>

#include <array>

namespace {

void appendJsonMoney(std::string &out, const std::optional<qint64> &kopecks)
{
    if (kopecks)
        AppendMoney(out, *kopecks);
    else
        out += "null";
}

// {"stated":…,"computed":…}
void appendComparisonJson(std::string &out, const TStatementComparison &row)
{
    out += "{\"stated\":";
    appendJsonMoney(out, row.Stated);
    out += ",\"computed\":";
    AppendMoney(out, row.Computed);
    out += '}';
}

void appendKey(std::string &out, std::string_view key, bool first = false)
{
    if (!first)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void appendPersonJson(std::string &out, const TStatementPerson &person)
{
    out += '{';
    appendKey(out, "inn", true);
    if (person.Inn.isEmpty())
        out += "null";
    else
        AppendJsonString(out, person.Inn);
    appendKey(out, "surname");
    AppendJsonString(out, person.Surname);
    appendKey(out, "name");
    AppendJsonString(out, person.Name);
    appendKey(out, "patronymic");
    AppendJsonString(out, person.Patronymic);
    appendKey(out, "birth_date");
    AppendJsonString(out, person.BirthDate.toString(Qt::ISODate));
    appendKey(out, "status");
    AppendJsonString(out, person.Status);
    out += '}';
}

void appendEmployerJson(std::string &out, const TStatementEmployer &employer)
{
    appendKey(out, "inn", true);
    AppendJsonString(out, employer.Inn);
    appendKey(out, "kpp");
    AppendJsonString(out, employer.Kpp);
    appendKey(out, "name");
    AppendJsonString(out, employer.Name);
    appendKey(out, "oktmo");
    AppendJsonString(out, employer.Oktmo);
}

void appendStrings(std::string &out, const QStringList &texts)
{
    out += '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendJsonString(out, texts[i]);
    }
    out += ']';
}

constexpr qsizetype FigureColumn = 28;
constexpr qsizetype AmountColumn = 16;

void appendFigureLine(std::string &out, const QString &name, const std::optional<qint64> &stated,
                      qint64 computed, std::string_view separator)
{
    std::string cell;
    AppendUtf8(cell, name);
    AppendAligned(out, cell, FigureColumn, false);
    cell.clear();
    if (stated)
        AppendMoney(cell, *stated, separator);
    else
        cell = "—";
    AppendAligned(out, cell, AmountColumn, true);
    cell.clear();
    AppendMoney(cell, computed, separator);
    AppendAligned(out, cell, AmountColumn, true);
    if (stated && *stated != computed)
        out += "  ≠";
    out += '\n';
}

} // namespace

std::string StatementCheckText(const TStatementCheck &check, std::string_view separator)
{
    std::string out;
    out += check.Agrees ? "Проверка справки: цифры совпадают с расчетом\n"
                        : "Проверка справки: цифры расходятся с расчетом\n";
    std::string head;
    AppendAligned(head, "", FigureColumn, false);
    AppendAligned(head, "По справке", AmountColumn, true);
    AppendAligned(head, "По расчету", AmountColumn, true);
    out += head;
    out += '\n';
    for (const auto &[name, row] : StatementCheckRows(check))
        appendFigureLine(out, name, row.Stated, row.Computed, separator);
    if (!check.Agrees) {
        out += "Причина";
        if (check.Cause) {
            out += " (";
            out += ReconciliationCauseKey(*check.Cause);
            out += ')';
        }
        out += ": ";
        AppendUtf8(out, check.Explanation);
        out += '\n';
    }
    for (const QString &note : StatementCheckNotes(
             check, QString::fromUtf8(separator.data(), qsizetype(separator.size())))) {
        AppendUtf8(out, note);
        out += '\n';
    }
    return out;
}

std::string StatementCheckJson(QStringView fileName, const TIncomeStatement &statement,
                               const TStatementCheck &check)
{
    std::string out;
    appendKey(out, "statement");
    out += '{';
    appendKey(out, "source_file", true);
    AppendJsonString(out, fileName);
    appendKey(out, "form");
    out += statement.Form == TStatementForm::Ndfl6 ? "\"6-НДФЛ\"" : "\"2-НДФЛ\"";
    appendKey(out, "format_version");
    AppendJsonString(out, statement.FormatVersion);
    appendKey(out, "tax_year");
    AppendNumber(out, statement.TaxYear);
    appendKey(out, "number");
    AppendJsonString(out, statement.Number);
    appendKey(out, "correction");
    AppendNumber(out, statement.CorrectionNumber);
    appendKey(out, "person");
    appendPersonJson(out, statement.Person);
    appendKey(out, "employer");
    out += '{';
    appendEmployerJson(out, statement.Employer);
    out += "}}";

    appendKey(out, "check");
    out += '{';
    appendKey(out, "verdict", true);
    AppendJsonString(out, StatementVerdict(check));
    appendKey(out, "agrees");
    out += check.Agrees ? "true" : "false";
    appendKey(out, "cause");
    if (check.Cause)
        AppendJsonString(out, ReconciliationCauseKey(*check.Cause));
    else
        out += "null";
    appendKey(out, "explanation");
    AppendJsonString(out, check.Explanation);
    appendKey(out, "figures");
    out += '{';
    for (std::size_t i = 0; i < check.Totals.size(); ++i) {
        const TStatementComparison &row = check.Totals[i];
        appendKey(out, StatementFigureKey(row.Figure), i == 0);
        appendComparisonJson(out, row);
    }
    out += '}';
    appendKey(out, "sections");
    out += '[';
    for (std::size_t i = 0; i < check.Sections.size(); ++i) {
        const TStatementSectionCheck &section = check.Sections[i];
        out += i > 0 ? ",{" : "{";
        appendKey(out, "rate_percent", true);
        AppendNumber(out, section.RatePercent);
        appendKey(out, "budget_code");
        AppendJsonString(out, section.BudgetCode);
        appendKey(out, "computed");
        out += section.Use != TSectionUse::NotComputed ? "true" : "false";
        appendKey(out, "northern");
        out += section.Northern ? "true" : "false";
        for (const TStatementComparison &row : section.Figures) {
            appendKey(out, row.Figure == TStatementFigure::Base ? "base" : "tax");
            appendComparisonJson(out, row);
        }
        out += '}';
    }
    out += ']';
    appendKey(out, "broken_ratios");
    out += '[';
    for (std::size_t i = 0; i < check.BrokenRatios.size(); ++i) {
        const TBrokenRatio &ratio = check.BrokenRatios[i];
        out += i > 0 ? ",{" : "{";
        appendKey(out, "key", true);
        AppendJsonString(out, ratio.Key);
        appendKey(out, "section");
        AppendNumber(out, ratio.Section);
        appendKey(out, "text");
        AppendJsonString(out, ratio.Text);
        out += '}';
    }
    out += ']';
    appendKey(out, "not_withheld_note");
    if (check.NotWithheldNote.isEmpty())
        out += "null";
    else
        AppendJsonString(out, check.NotWithheldNote);
    appendKey(out, "left_out");
    out += '[';
    for (std::size_t i = 0; i < check.Mapped.LeftOut.size(); ++i) {
        const TStatementLeftOut &item = check.Mapped.LeftOut[i];
        out += i > 0 ? ",{" : "{";
        appendKey(out, "what", true);
        AppendJsonString(out, item.What);
        appendKey(out, "amount");
        AppendMoney(out, item.Amount);
        appendKey(out, "in_computed_section");
        out += item.InComputedSection ? "true" : "false";
        out += '}';
    }
    out += ']';
    appendKey(out, "assumptions");
    appendStrings(out, check.Mapped.Assumptions);
    out += '}';
    return out;
}

std::string YearAcrossText(const TYearAcrossEmployers &year, std::string_view separator)
{
    std::string out;
    AppendUtf8(out, YearAcrossTitle(year));
    out += '\n';
    const auto appendShare = [&](const TEmployerShare &share) {
        out += ": доход ";
        AppendMoney(out, share.Income, separator);
        out += ", база ";
        AppendMoney(out, share.Base, separator);
        out += ", исчислено ";
        AppendMoney(out, share.Computed, separator);
        out += ", удержано ";
        AppendMoney(out, share.Withheld, separator);
        if (share.ChildDeductions != 0) {
            out += ", вычеты на детей ";
            AppendMoney(out, share.ChildDeductions, separator);
        }
        out += '\n';
    };
    for (const TEmployerShare &share : year.Employers) {
        out += "  ";
        AppendUtf8(out, StatementEmployerText(share.Employer));
        out += ", справка № ";
        AppendUtf8(out, share.Number);
        appendShare(share);
    }
    out += "  Всего";
    appendShare(year.Total);
    AppendUtf8(out, YearTaxCaption());
    out += ": ";
    AppendMoney(out, year.YearTax, separator);
    out += '\n';
    for (const QString &sentence : year.Sentences) {
        AppendUtf8(out, sentence);
        out += '\n';
    }
    return out;
}

std::string YearAcrossJson(const TYearAcrossEmployers &year)
{
    std::string out = "{\"year_across_employers\":{";
    appendKey(out, "year", true);
    AppendNumber(out, year.Year);
    appendKey(out, "person");
    appendPersonJson(out, year.Person);
    const auto appendShare = [&out](const TEmployerShare &share) {
        for (const auto &[key, value] : std::array<std::pair<const char *, qint64>, 7>{
                 {{"income", share.Income},
                  {"base", share.Base},
                  {"computed", share.Computed},
                  {"withheld", share.Withheld},
                  {"over_withheld", share.OverWithheld},
                  {"not_withheld", share.NotWithheld},
                  {"child_deductions", share.ChildDeductions}}}) {
            appendKey(out, key);
            AppendMoney(out, value);
        }
    };
    appendKey(out, "employers");
    out += '[';
    for (std::size_t i = 0; i < year.Employers.size(); ++i) {
        out += i > 0 ? ",{" : "{";
        appendEmployerJson(out, year.Employers[i].Employer);
        appendKey(out, "number");
        AppendJsonString(out, year.Employers[i].Number);
        appendShare(year.Employers[i]);
        out += '}';
    }
    out += ']';
    appendKey(out, "total");
    out += "{\"employers\":";
    AppendNumber(out, qint64(year.Employers.size()));
    appendShare(year.Total);
    out += '}';
    appendKey(out, "resident");
    out += year.Resident ? "true" : "false";
    for (const auto &[key, value] :
         std::array<std::pair<const char *, qint64>, 7>{{{"scale_tax", year.ScaleTax},
                                                         {"scale_extra", year.ScaleExtra},
                                                         {"child_excess", year.ChildExcess},
                                                         {"child_extra", year.ChildExtra},
                                                         {"year_tax", year.YearTax},
                                                         {"to_pay", year.ToPay},
                                                         {"to_claim", year.ToClaim}}}) {
        appendKey(out, key);
        AppendMoney(out, value);
    }
    appendKey(out, "due_date");
    AppendJsonString(out, year.DueDate.toString(Qt::ISODate));
    appendKey(out, "sentences");
    appendStrings(out, year.Sentences);
    out += "}}";
    return out;
}
