// SPDX-License-Identifier: MIT

#include "cli/StatementReport.h"

#include "income/IncomeStatement.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <charconv>

namespace {

void appendUtf8(std::string &out, QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    out.append(bytes.constData(), std::size_t(bytes.size()));
}

void appendNumber(std::string &out, qint64 value)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// Kopecks as roubles: plain digits when whole, else two decimals after
// `separator`, as the month tables write them.
void appendMoney(std::string &out, qint64 kopecks, std::string_view separator = ".")
{
    const qint64 cents = (kopecks < 0 ? -kopecks : kopecks) % 100;
    if (kopecks < 0 && kopecks > -100 && cents != 0)
        out += '-';
    appendNumber(out, kopecks / 100);
    if (cents == 0)
        return;
    out += separator;
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

void appendJsonString(std::string &out, QStringView text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    out += '"';
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void appendJsonMoney(std::string &out, const std::optional<qint64> &kopecks)
{
    if (kopecks)
        appendMoney(out, *kopecks);
    else
        out += "null";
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
        appendJsonString(out, person.Inn);
    appendKey(out, "surname");
    appendJsonString(out, person.Surname);
    appendKey(out, "name");
    appendJsonString(out, person.Name);
    appendKey(out, "patronymic");
    appendJsonString(out, person.Patronymic);
    appendKey(out, "birth_date");
    appendJsonString(out, person.BirthDate.toString(Qt::ISODate));
    appendKey(out, "status");
    appendJsonString(out, person.Status);
    out += '}';
}

void appendEmployerJson(std::string &out, const TStatementEmployer &employer)
{
    appendKey(out, "inn", true);
    appendJsonString(out, employer.Inn);
    appendKey(out, "kpp");
    appendJsonString(out, employer.Kpp);
    appendKey(out, "name");
    appendJsonString(out, employer.Name);
    appendKey(out, "oktmo");
    appendJsonString(out, employer.Oktmo);
}

void appendStrings(std::string &out, const QStringList &texts)
{
    out += '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonString(out, texts[i]);
    }
    out += ']';
}

constexpr std::size_t FigureColumn = 28;
constexpr std::size_t AmountColumn = 16;

void appendPadded(std::string &out, const std::string &text, std::size_t width, bool right)
{
    std::size_t characters = 0;
    for (const char byte : text)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    const std::size_t padding = characters < width ? width - characters : 0;
    if (right)
        out.append(padding, ' ');
    out += text;
    if (!right)
        out.append(padding, ' ');
}

void appendFigureLine(std::string &out, const QString &name, const std::optional<qint64> &stated,
                      qint64 computed, std::string_view separator)
{
    std::string cell;
    appendUtf8(cell, name);
    appendPadded(out, cell, FigureColumn, false);
    cell.clear();
    if (stated)
        appendMoney(cell, *stated, separator);
    else
        cell = "—";
    appendPadded(out, cell, AmountColumn, true);
    cell.clear();
    appendMoney(cell, computed, separator);
    appendPadded(out, cell, AmountColumn, true);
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
    appendPadded(head, "", FigureColumn, false);
    appendPadded(head, "По справке", AmountColumn, true);
    appendPadded(head, "По расчету", AmountColumn, true);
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
        appendUtf8(out, check.Explanation);
        out += '\n';
    }
    for (const QString &note : StatementCheckNotes(
             check, QString::fromUtf8(separator.data(), qsizetype(separator.size())))) {
        appendUtf8(out, note);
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
    appendJsonString(out, fileName);
    appendKey(out, "form");
    out += statement.Form == TStatementForm::Ndfl6 ? "\"6-НДФЛ\"" : "\"2-НДФЛ\"";
    appendKey(out, "format_version");
    appendJsonString(out, statement.FormatVersion);
    appendKey(out, "tax_year");
    appendNumber(out, statement.TaxYear);
    appendKey(out, "number");
    appendJsonString(out, statement.Number);
    appendKey(out, "correction");
    appendNumber(out, statement.CorrectionNumber);
    appendKey(out, "person");
    appendPersonJson(out, statement.Person);
    appendKey(out, "employer");
    out += '{';
    appendEmployerJson(out, statement.Employer);
    out += "}}";

    appendKey(out, "check");
    out += '{';
    appendKey(out, "agrees", true);
    out += check.Agrees ? "true" : "false";
    appendKey(out, "cause");
    if (check.Cause)
        appendJsonString(out, QString::fromLatin1(ReconciliationCauseKey(*check.Cause)));
    else
        out += "null";
    appendKey(out, "explanation");
    appendJsonString(out, check.Explanation);
    appendKey(out, "figures");
    out += '{';
    for (std::size_t i = 0; i < check.Totals.size(); ++i) {
        const TStatementComparison &row = check.Totals[i];
        appendKey(out, StatementFigureKey(row.Figure), i == 0);
        out += "{\"stated\":";
        appendJsonMoney(out, row.Stated);
        out += ",\"computed\":";
        appendMoney(out, row.Computed);
        out += '}';
    }
    out += '}';
    appendKey(out, "sections");
    out += '[';
    for (std::size_t i = 0; i < check.Sections.size(); ++i) {
        const TStatementSectionCheck &section = check.Sections[i];
        out += i > 0 ? ",{" : "{";
        appendKey(out, "rate_percent", true);
        appendNumber(out, section.RatePercent);
        appendKey(out, "budget_code");
        appendJsonString(out, section.BudgetCode);
        appendKey(out, "computed");
        out += section.Use != TSectionUse::NotComputed ? "true" : "false";
        appendKey(out, "northern");
        out += section.Northern ? "true" : "false";
        for (const TStatementComparison &row : section.Figures) {
            appendKey(out, row.Figure == TStatementFigure::Base ? "base" : "tax");
            out += "{\"stated\":";
            appendJsonMoney(out, row.Stated);
            out += ",\"computed\":";
            appendMoney(out, row.Computed);
            out += '}';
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
        appendJsonString(out, ratio.Key);
        appendKey(out, "section");
        appendNumber(out, ratio.Section);
        appendKey(out, "text");
        appendJsonString(out, ratio.Text);
        out += '}';
    }
    out += ']';
    appendKey(out, "not_withheld_note");
    if (check.NotWithheldNote.isEmpty())
        out += "null";
    else
        appendJsonString(out, check.NotWithheldNote);
    appendKey(out, "left_out");
    out += '[';
    for (std::size_t i = 0; i < check.Mapped.LeftOut.size(); ++i) {
        const TStatementLeftOut &item = check.Mapped.LeftOut[i];
        out += i > 0 ? ",{" : "{";
        appendKey(out, "what", true);
        appendJsonString(out, item.What);
        appendKey(out, "amount");
        appendMoney(out, item.Amount);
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
    appendUtf8(out, YearAcrossTitle(year));
    out += '\n';
    const auto appendShare = [&](const TEmployerShare &share) {
        out += ": доход ";
        appendMoney(out, share.Income, separator);
        out += ", база ";
        appendMoney(out, share.Base, separator);
        out += ", исчислено ";
        appendMoney(out, share.Computed, separator);
        out += ", удержано ";
        appendMoney(out, share.Withheld, separator);
        if (share.ChildDeductions != 0) {
            out += ", вычеты на детей ";
            appendMoney(out, share.ChildDeductions, separator);
        }
        out += '\n';
    };
    for (const TEmployerShare &share : year.Employers) {
        out += "  ";
        appendUtf8(out, StatementEmployerText(share.Employer));
        out += ", справка № ";
        appendUtf8(out, share.Number);
        appendShare(share);
    }
    out += "  Всего";
    appendShare(year.Total);
    appendUtf8(out, YearTaxCaption());
    out += ": ";
    appendMoney(out, year.YearTax, separator);
    out += '\n';
    for (const QString &sentence : year.Sentences) {
        appendUtf8(out, sentence);
        out += '\n';
    }
    return out;
}

std::string YearAcrossJson(const TYearAcrossEmployers &year)
{
    std::string out = "{\"year_across_employers\":{";
    appendKey(out, "year", true);
    appendNumber(out, year.Year);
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
            appendMoney(out, value);
        }
    };
    appendKey(out, "employers");
    out += '[';
    for (std::size_t i = 0; i < year.Employers.size(); ++i) {
        out += i > 0 ? ",{" : "{";
        appendEmployerJson(out, year.Employers[i].Employer);
        appendKey(out, "number");
        appendJsonString(out, year.Employers[i].Number);
        appendShare(year.Employers[i]);
        out += '}';
    }
    out += ']';
    appendKey(out, "total");
    out += "{\"employers\":";
    appendNumber(out, qint64(year.Employers.size()));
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
        appendMoney(out, value);
    }
    appendKey(out, "due_date");
    appendJsonString(out, year.DueDate.toString(Qt::ISODate));
    appendKey(out, "sentences");
    appendStrings(out, year.Sentences);
    out += "}}";
    return out;
}
