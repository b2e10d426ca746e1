// SPDX-License-Identifier: MIT

#include "cli/Report.h"

#include "cli/OutputText.h"

#include "income/IncomeTable.h"
#include "platform/FileDescriptor.h"
#include "tax/explain/Reconciliation.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/TaxCalculation.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

constexpr std::size_t FlushSize = 256 * 1024;

std::string utf8(QStringView text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void appendRightNumber(std::string &out, qint64 value, qsizetype width)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const qsizetype size = end - digits.data();
    if (size < width)
        out.append(std::size_t(width - size), ' ');
    out.append(digits.data(), end);
}

void appendFigureValue(std::string &out, const auto &figure, qint64 value)
{
    if (figure.Money)
        AppendMoney(out, value);
    else
        AppendNumber(out, value);
}

// The working values of a month in column order, with their CSV and JSON names.
struct TFigure {
    std::string_view Key;
    std::array<qint32, 12> TTaxResults::*Values;
};
constexpr std::array<TFigure, 5> Figures = {{
    {"income", &TTaxResults::MonthIncome},
    {"running_income", &TTaxResults::RunningIncome},
    {"allowance", &TTaxResults::MonthAllowance},
    {"deductions", &TTaxResults::Deductions},
    {"tax_base", &TTaxResults::TaxBase},
}};

// The figures of a law year's month in column order, with their CSV and JSON
// names: today's names first, in today's meaning where the law has one, then
// the new ones.
struct TLawFigure {
    std::string_view Key;
    qint64 (*Value)(const TLawYearResults &results, std::size_t m);
    bool Money = true; // kopecks, written as roubles
};
using TLawMonthKinds = std::array<qint64, ExemptKindCount>;
constexpr qint64 allowancePart(const TLawMonthKinds &exempt)
{
    return exempt[std::size_t(TExemptKind::Gift)] + exempt[std::size_t(TExemptKind::MaterialAid)] +
           exempt[std::size_t(TExemptKind::MedicinePayment)];
}
constexpr std::array<TLawFigure, 5> LawFiguresBeforeTax = {{
    {"income", [](const TLawYearResults &r, std::size_t m) { return r.Months[m].Income; }},
    {"running_income",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].IncomeFromJanuary; }},
    {"allowance",
     [](const TLawYearResults &r, std::size_t m) { return allowancePart(r.Months[m].Exempt); }},
    {"deductions", [](const TLawYearResults &r, std::size_t m) { return r.Months[m].Deductions; }},
    // The month's part of the base from January.
    {"tax_base",
     [](const TLawYearResults &r, std::size_t m) {
         return r.Months[m].BaseFromJanuary - (m > 0 ? r.Months[m - 1].BaseFromJanuary : 0);
     }},
}};
constexpr std::array<TLawFigure, 7> LawFiguresAfterTax = {{
    {"non_taxable",
     [](const TLawYearResults &r, std::size_t m) {
         return r.Months[m].ExemptTotal - allowancePart(r.Months[m].Exempt);
     }},
    {"exempt", [](const TLawYearResults &r, std::size_t m) { return r.Months[m].ExemptTotal; }},
    {"taxable_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].TaxableFromJanuary; }},
    {"deductions_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].DeductionsFromJanuary; }},
    {"base_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].BaseFromJanuary; }},
    {"tax_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].TaxFromJanuary; }},
    {"rate_percent",
     [](const TLawYearResults &r, std::size_t m) { return qint64(r.Months[m].HighestRatePercent); },
     false},
}};
// What the taxpayer's year adds, after every figure of today.
constexpr std::array<TLawFigure, 4> LawFiguresOfTheYear = {{
    {"net_pay", [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NetPay; }},
    {"northern_base_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NorthernBaseFromJanuary; }},
    {"northern_tax_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NorthernTaxFromJanuary; }},
    {"resident",
     [](const TLawYearResults &r, std::size_t m) { return qint64(r.Months[m].Resident); }, false},
}};

// ---- text ----

struct TTextColumn {
    const char16_t *Heading;
    qsizetype Width;
};

// Month, income, running income, allowance, deductions, tax base, tax, non-taxable.
constexpr std::array<TTextColumn, 8> TextColumns = {{
    {u"Месяц", 8},
    {u"Доход", 11},
    {u"Доход с начала года", 19},
    {u"Льгота", 11},
    {u"Вычеты", 11},
    {u"Налоговая база", 14},
    {u"НДФЛ", 16},
    {u"Не облагается", 13},
}};
constexpr std::string_view ColumnGap = "  ";

// The heading line of a table of `Columns`, built once.
template <const auto &Columns> const std::string &headingsOf()
{
    static const std::string headings = [] {
        std::string line;
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            if (i > 0)
                line += ColumnGap;
            AppendAligned(line, utf8(QStringView(Columns[i].Heading)), Columns[i].Width, i > 0);
        }
        line += '\n';
        return line;
    }();
    return headings;
}

// A law year's table: month, income, exempt part, taxable income from January,
// deductions granted, base from January, tax from January, rate, withholding.
constexpr std::array<TTextColumn, 9> LawTextColumns = {{
    {u"Месяц", 8},
    {u"Доход", 11},
    {u"Освобождено", 11},
    {u"Облагаемый с начала года", 24},
    {u"Вычеты", 9},
    {u"База с начала года", 18},
    {u"Налог с начала года", 19},
    {u"Ставка, %", 9},
    {u"НДФЛ", 11},
}};

const std::array<std::string, 12> &monthNames()
{
    static const std::array<std::string, 12> names = [] {
        std::array<std::string, 12> list;
        for (int month = 1; month <= 12; ++month)
            list[month - 1] = utf8(TIncomeTable::MonthCaption(month));
        return list;
    }();
    return names;
}

// The two columns a withheld file adds to either table.
constexpr std::array<TTextColumn, 2> WithheldTextColumns = {{
    {u"Удержано", 11},
    {u"Разница", 9},
}};

void appendHeadings(std::string &out, const std::string &headings, bool withheld)
{
    if (!withheld) {
        out += headings;
        return;
    }
    out.append(headings, 0, headings.size() - 1);
    for (const TTextColumn &column : WithheldTextColumns) {
        out += ColumnGap;
        AppendAligned(out, utf8(QStringView(column.Heading)), column.Width, true);
    }
    out += '\n';
}

void appendWithheldText(std::string &out, const TReconciliationMonth &month)
{
    const std::array<std::optional<qint64>, 2> figures = {month.Withheld, month.Difference};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        out += ColumnGap;
        if (figures[i])
            appendRightNumber(out, *figures[i], WithheldTextColumns[i].Width);
        else
            AppendAligned(out, "—", WithheldTextColumns[i].Width, true);
    }
}

void appendReconciliationText(std::string &out, const TReconciliation &reconciliation)
{
    out += "Сверка с удержанным налогом: ";
    AppendUtf8(out, reconciliation.Explanation);
    out += '\n';
    // The later months whose cause is another.
    for (std::size_t i = 1; i < reconciliation.Causes.size(); ++i) {
        out += "  Далее: ";
        AppendUtf8(out, reconciliation.Causes[i].Explanation);
        out += '\n';
    }
    if (!reconciliation.Totals.Sentence.isEmpty()) {
        out += "Итог сверки: ";
        AppendUtf8(out, reconciliation.Totals.Sentence);
        out += '\n';
    }
}

// ---- csv ----

void appendCsvField(std::string &out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == field.npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char ch : field) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

constexpr std::string_view WithheldCsvKeys = ",withheld,difference,first_month,cause,explanation";
// The year's totals of the check, after every other key; "causes" lists the
// later months whose cause is another, "5:deduction 9:rate".
constexpr std::string_view WithheldTotalsCsvKeys =
    ",withheld_total,due_total,difference_total,settlement,causes";
constexpr std::string_view NoWithheldTotals = ",,,,,";

void appendWithheldTotalsCsv(std::string &out, const TReconciliation &reconciliation)
{
    const TReconciliationTotals &totals = reconciliation.Totals;
    out += ',';
    AppendNumber(out, totals.Withheld);
    out += ',';
    AppendNumber(out, totals.Due);
    out += ',';
    AppendNumber(out, totals.Difference);
    out += ',';
    out += SettlementKey(totals.Settlement);
    out += ',';
    for (std::size_t i = 1; i < reconciliation.Causes.size(); ++i) {
        if (i > 1)
            out += ' ';
        AppendNumber(out, reconciliation.Causes[i].Month);
        out += ':';
        out += ReconciliationCauseKey(reconciliation.Causes[i].Cause);
    }
}

// ",key" for each figure of a table of figures.
template <typename TFigures> void appendCsvKeys(std::string &out, const TFigures &figures)
{
    for (const auto &figure : figures) {
        out += ',';
        out += figure.Key;
    }
}

void appendCsvHeader(std::string &out, bool withheld)
{
    out += "file,month";
    appendCsvKeys(out, Figures);
    out += ",tax_text,non_taxable";
    if (withheld) {
        out += WithheldCsvKeys;
        out += WithheldTotalsCsvKeys;
    }
    out += "\r\n";
}

void appendOptionalNumber(std::string &out, const std::optional<qint64> &value)
{
    if (value)
        AppendNumber(out, *value);
}

// A month's withheld amount and difference; the reconciliation's fields stay
// empty on month records.
void appendWithheldCsv(std::string &out, const TReconciliationMonth &month)
{
    out += ',';
    appendOptionalNumber(out, month.Withheld);
    out += ',';
    appendOptionalNumber(out, month.Difference);
    out += ",,,";
}

// The period record carries the reconciliation.
void appendReconciliationCsv(std::string &out, const TReconciliation &reconciliation)
{
    out += ",,,";
    if (reconciliation.FirstMonth)
        AppendNumber(out, *reconciliation.FirstMonth);
    out += ',';
    if (reconciliation.Cause)
        out += ReconciliationCauseKey(*reconciliation.Cause);
    out += ',';
    appendCsvField(out, utf8(reconciliation.Explanation));
}

void appendLawCsvHeader(std::string &out, bool withheld)
{
    out += "file,month";
    appendCsvKeys(out, LawFiguresBeforeTax);
    out += ",tax_text";
    appendCsvKeys(out, LawFiguresAfterTax);
    out += ",year";
    if (withheld)
        out += WithheldCsvKeys;
    appendCsvKeys(out, LawFiguresOfTheYear);
    out += ",child_deductions";
    if (withheld)
        out += WithheldTotalsCsvKeys;
    out += "\r\n";
}

// ---- json ----

void appendWithheldJson(std::string &out, const TReconciliationMonth &month)
{
    const auto appendNullable = [&out](const std::optional<qint64> &value) {
        if (value)
            AppendNumber(out, *value);
        else
            out += "null";
    };
    out += ",\"withheld\":";
    appendNullable(month.Withheld);
    out += ",\"difference\":";
    appendNullable(month.Difference);
}

void appendReconciliationJson(std::string &out, const TReconciliation &reconciliation)
{
    out += ",\n \"reconciliation\":{\"first_month\":";
    if (reconciliation.FirstMonth)
        AppendNumber(out, *reconciliation.FirstMonth);
    else
        out += "null";
    out += ",\"cause\":";
    if (reconciliation.Cause)
        AppendJsonString(out, ReconciliationCauseKey(*reconciliation.Cause));
    else
        out += "null";
    out += ",\"explanation\":";
    AppendJsonString(out, reconciliation.Explanation);
    const TReconciliationTotals &totals = reconciliation.Totals;
    out += ",\"withheld_total\":";
    AppendNumber(out, totals.Withheld);
    out += ",\"due_total\":";
    AppendNumber(out, totals.Due);
    out += ",\"difference_total\":";
    AppendNumber(out, totals.Difference);
    out += ",\"settlement\":";
    AppendJsonString(out, SettlementKey(totals.Settlement));
    out += ",\"totals\":";
    AppendJsonString(out, totals.Sentence);
    out += ",\"causes\":[";
    for (std::size_t i = 0; i < reconciliation.Causes.size(); ++i) {
        const TReconciliationCauseMonth &cause = reconciliation.Causes[i];
        out += i > 0 ? ",{\"month\":" : "{\"month\":";
        AppendNumber(out, cause.Month);
        out += ",\"cause\":";
        AppendJsonString(out, ReconciliationCauseKey(cause.Cause));
        out += ",\"explanation\":";
        AppendJsonString(out, cause.Explanation);
        out += '}';
    }
    out += ']';
    out += '}';
}

// The year's deductions of each child, on a line of their own.
void appendChildDeductionsText(std::string &out, const TLawYearResults &results,
                               std::string_view separator)
{
    bool first = true;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        const TDeductionRight &right = results.Rights[r];
        if (right.Kind != TDeductionKind::Child)
            continue;
        out += first ? "Вычеты на детей за период: " : "; ";
        first = false;
        AppendNumber(out, right.Order);
        out += "-й ребенок — ";
        AppendMoney(out, GrantedInYear(results, r), separator);
    }
    if (!first)
        out += '\n';
}

// The children's deductions granted in month `m`, in the order of the
// children, joined by `between`.
void appendChildDeductions(std::string &out, const TLawYearResults &results, std::size_t m,
                           std::string_view between)
{
    bool first = true;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        if (results.Rights[r].Kind != TDeductionKind::Child)
            continue;
        if (!first)
            out += between;
        first = false;
        AppendMoney(out, results.Months[m].Granted[r]);
    }
}

} // namespace

TReport::TReport(TReportFormat format, int fd, bool lawYear, bool withheld,
                 QStringView decimalSeparator)
    : m_format(format), m_fd(fd), m_separator(utf8(decimalSeparator)), m_csvLaw(lawYear),
      m_withheld(withheld)
{
    m_buffer.reserve(FlushSize + 64 * 1024);
    if (m_format == TReportFormat::Csv)
        appendCsvHeading();
    else if (m_format == TReportFormat::Json)
        m_buffer += "[";
}

void TReport::appendCsvHeading()
{
    if (m_csvLaw)
        appendLawCsvHeader(m_buffer, m_withheld);
    else
        appendCsvHeader(m_buffer, m_withheld);
}

void TReport::Add(QStringView fileName, const TTaxResults &results,
                  const TReconciliation *reconciliation)
{
    add(fileName, results, reconciliation);
}

void TReport::Add(QStringView fileName, const TLawYearResults &results,
                  const TReconciliation *reconciliation, std::string_view extraText,
                  std::string_view extraJson)
{
    add(fileName, results, reconciliation, extraText, extraJson);
}

template <typename TResults>
void TReport::add(QStringView fileName, const TResults &results,
                  const TReconciliation *reconciliation, std::string_view extraText,
                  std::string_view extraJson)
{
    // One CSV has one heading: a year file's law may set it while no file
    // was written, never after.
    constexpr bool law = std::is_same_v<TResults, TLawYearResults>;
    if (m_format == TReportFormat::Csv && law != m_csvLaw) {
        if (m_files > 0)
            throw EAppError(QStringLiteral("в одном CSV не сходятся расчет по закону года и по "
                                           "формулам программы: задайте --year или выведите "
                                           "файлы отдельно"));
        m_csvLaw = law;
        m_buffer.clear();
        appendCsvHeading();
    }
    switch (m_format) {
    case TReportFormat::Text:
        addText(fileName, results, reconciliation);
        break;
    case TReportFormat::Csv:
        addCsv(fileName, results, reconciliation);
        break;
    case TReportFormat::Json:
        addJson(fileName, results, reconciliation);
        break;
    }
    if (m_format == TReportFormat::Text)
        m_buffer += extraText;
    else if (m_format == TReportFormat::Json && !extraJson.empty()) {
        m_buffer.pop_back(); // the record's closing brace
        m_buffer += extraJson;
        m_buffer += '}';
    }
    ++m_files;
    flushIfLarge();
}

void TReport::AddRecord(std::string_view text, std::string_view json)
{
    if (m_format == TReportFormat::Csv)
        return;
    if (m_format == TReportFormat::Text) {
        if (m_files > 0)
            m_buffer += '\n';
        m_buffer += text;
    } else {
        m_buffer += m_files > 0 ? ",\n" : "\n";
        m_buffer += json;
    }
    ++m_files;
    flushIfLarge();
}

void TReport::addText(QStringView fileName, const TTaxResults &results,
                      const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    if (m_files > 0)
        out += '\n';
    out += "Файл: ";
    AppendUtf8(out, fileName);
    out +=
        "\nРасчет по формулам программы, а не по закону определенного года (год задает --year)\n";
    appendHeadings(out, headingsOf<TextColumns>(), reconciliation != nullptr);

    std::string cell;
    for (std::size_t m = 0; m < 12; ++m) {
        AppendAligned(out, monthNames()[m], TextColumns[0].Width, false);
        for (std::size_t i = 0; i < Figures.size(); ++i) {
            out += ColumnGap;
            appendRightNumber(out, (results.*Figures[i].Values)[m], TextColumns[i + 1].Width);
        }
        out += ColumnGap;
        cell.clear();
        AppendUtf8(cell, results.MonthTaxText[m]);
        AppendAligned(out, cell, TextColumns[6].Width, true);
        out += ColumnGap;
        appendRightNumber(out, results.NonTaxable[m], TextColumns[7].Width);
        if (reconciliation)
            appendWithheldText(out, reconciliation->Months[m]);
        out += '\n';
    }
    out += "НДФЛ за период: ";
    AppendUtf8(out, results.PeriodTaxText);
    out += '\n';
    if (reconciliation)
        appendReconciliationText(out, *reconciliation);
}

void TReport::addCsv(QStringView fileName, const TTaxResults &results,
                     const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    std::string file;
    appendCsvField(file, utf8(fileName));
    std::string tax;
    for (std::size_t m = 0; m < 12; ++m) {
        out += file;
        out += ',';
        AppendNumber(out, qint32(m + 1));
        for (const TFigure &figure : Figures) {
            out += ',';
            AppendNumber(out, (results.*figure.Values)[m]);
        }
        out += ',';
        tax.clear();
        AppendUtf8(tax, results.MonthTaxText[m]);
        appendCsvField(out, tax);
        out += ',';
        AppendNumber(out, results.NonTaxable[m]);
        if (reconciliation) {
            appendWithheldCsv(out, reconciliation->Months[m]);
            out += NoWithheldTotals;
        }
        out += "\r\n";
    }
    out += file;
    out += ",period,,,,,,";
    tax.clear();
    AppendUtf8(tax, results.PeriodTaxText);
    appendCsvField(out, tax);
    out += ',';
    if (reconciliation) {
        appendReconciliationCsv(out, *reconciliation);
        appendWithheldTotalsCsv(out, *reconciliation);
    }
    out += "\r\n";
}

void TReport::addJson(QStringView fileName, const TTaxResults &results,
                      const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    out += m_files > 0 ? ",\n{\"file\":" : "\n{\"file\":";
    AppendJsonString(out, utf8(fileName));
    out += ",\"months\":[";
    std::string tax;
    for (std::size_t m = 0; m < 12; ++m) {
        out += m > 0 ? ",\n  {\"month\":" : "\n  {\"month\":";
        AppendNumber(out, qint32(m + 1));
        for (const TFigure &figure : Figures) {
            out += ",\"";
            out += figure.Key;
            out += "\":";
            AppendNumber(out, (results.*figure.Values)[m]);
        }
        out += ",\"tax_text\":";
        tax.clear();
        AppendUtf8(tax, results.MonthTaxText[m]);
        AppendJsonString(out, tax);
        out += ",\"non_taxable\":";
        AppendNumber(out, results.NonTaxable[m]);
        if (reconciliation)
            appendWithheldJson(out, reconciliation->Months[m]);
        out += '}';
    }
    out += "],\n \"period_tax_text\":";
    tax.clear();
    AppendUtf8(tax, results.PeriodTaxText);
    AppendJsonString(out, tax);
    if (reconciliation)
        appendReconciliationJson(out, *reconciliation);
    out += '}';
}

void TReport::addText(QStringView fileName, const TLawYearResults &results,
                      const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    if (m_files > 0)
        out += '\n';
    out += "Файл: ";
    AppendUtf8(out, fileName);
    out += "\nНалоговый год: ";
    AppendNumber(out, results.Year);
    out += ", удержание работодателя нарастающим итогом\n";
    appendHeadings(out, headingsOf<LawTextColumns>(), reconciliation != nullptr);
    std::string cell;
    for (std::size_t m = 0; m < 12; ++m) {
        const TLawMonth &month = results.Months[m];
        AppendAligned(out, monthNames()[m], LawTextColumns[0].Width, false);
        const std::array<qint64, 8> figures = {month.Income,
                                               month.ExemptTotal,
                                               month.TaxableFromJanuary,
                                               month.Deductions,
                                               month.BaseFromJanuary +
                                                   month.NorthernBaseFromJanuary,
                                               month.TaxFromJanuary,
                                               month.HighestRatePercent,
                                               month.Withholding};
        for (std::size_t i = 0; i < figures.size(); ++i) {
            out += ColumnGap;
            cell.clear();
            if (i == 6)
                AppendNumber(cell, figures[i]);
            else
                AppendMoney(cell, figures[i], m_separator);
            AppendAligned(out, cell, LawTextColumns[i + 1].Width, true);
        }
        if (reconciliation)
            appendWithheldText(out, reconciliation->Months[m]);
        out += '\n';
    }
    out += "НДФЛ за период: ";
    AppendMoney(out, results.YearWithholding, m_separator);
    out += '\n';
    if (results.OverWithheld > 0) {
        out += "Налог за год: ";
        AppendMoney(out, results.YearTax, m_separator);
        out += ", излишне удержано: ";
        AppendMoney(out, results.OverWithheld, m_separator);
        out += results.OverWithheldBy == TReturner::TaxOffice
                   ? " (возвращает налоговый орган по п. 1.1 ст. 231 НК РФ)\n"
                   : " (возвращается по ст. 231 НК РФ)\n";
    }
    if (results.Months[11].NorthernFromJanuary != 0) {
        out += "В том числе районные коэффициенты и надбавки: база с начала года ";
        AppendMoney(out, results.Months[11].NorthernBaseFromJanuary, m_separator);
        out += ", налог ";
        AppendMoney(out, results.Months[11].NorthernTaxFromJanuary, m_separator);
        out += '\n';
    }
    appendChildDeductionsText(out, results, m_separator);
    out += "На руки за период: ";
    AppendMoney(out, results.NetPay, m_separator);
    out += '\n';
    if (reconciliation)
        appendReconciliationText(out, *reconciliation);
}

void TReport::addCsv(QStringView fileName, const TLawYearResults &results,
                     const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    std::string file;
    appendCsvField(file, utf8(fileName));
    for (std::size_t m = 0; m < 12; ++m) {
        out += file;
        out += ',';
        AppendNumber(out, qint64(m + 1));
        for (const TLawFigure &figure : LawFiguresBeforeTax) {
            out += ',';
            appendFigureValue(out, figure, figure.Value(results, m));
        }
        out += ',';
        AppendMoney(out, results.Months[m].Withholding);
        for (const TLawFigure &figure : LawFiguresAfterTax) {
            out += ',';
            appendFigureValue(out, figure, figure.Value(results, m));
        }
        out += ',';
        AppendNumber(out, results.Year);
        if (reconciliation)
            appendWithheldCsv(out, reconciliation->Months[m]);
        for (const TLawFigure &figure : LawFiguresOfTheYear) {
            out += ',';
            appendFigureValue(out, figure, figure.Value(results, m));
        }
        out += ',';
        appendChildDeductions(out, results, m, "+");
        if (reconciliation)
            out += NoWithheldTotals;
        out += "\r\n";
    }
    out += file;
    out += ",period,,,,,,";
    AppendMoney(out, results.YearWithholding);
    out += ",,,,,,,,";
    AppendNumber(out, results.Year);
    if (reconciliation)
        appendReconciliationCsv(out, *reconciliation);
    out += ',';
    AppendMoney(out, results.NetPay);
    out += ",,,,";
    if (reconciliation)
        appendWithheldTotalsCsv(out, *reconciliation);
    out += "\r\n";
}

void TReport::addJson(QStringView fileName, const TLawYearResults &results,
                      const TReconciliation *reconciliation)
{
    std::string &out = m_buffer;
    out += m_files > 0 ? ",\n{\"file\":" : "\n{\"file\":";
    AppendJsonString(out, utf8(fileName));
    out += ",\"year\":";
    AppendNumber(out, results.Year);
    out += ",\"months\":[";
    const auto appendFigure = [&out](const TLawFigure &figure, qint64 value) {
        out += ",\"";
        out += figure.Key;
        out += "\":";
        if (figure.Key == "resident")
            out += value != 0 ? "true" : "false";
        else
            appendFigureValue(out, figure, value);
    };
    for (std::size_t m = 0; m < 12; ++m) {
        out += m > 0 ? ",\n  {\"month\":" : "\n  {\"month\":";
        AppendNumber(out, qint64(m + 1));
        for (const TLawFigure &figure : LawFiguresBeforeTax)
            appendFigure(figure, figure.Value(results, m));
        // Whole roubles, so the text is the number's: no separator to choose.
        out += ",\"tax_text\":\"";
        AppendMoney(out, results.Months[m].Withholding);
        out += '"';
        for (const TLawFigure &figure : LawFiguresAfterTax)
            appendFigure(figure, figure.Value(results, m));
        for (const TLawFigure &figure : LawFiguresOfTheYear)
            appendFigure(figure, figure.Value(results, m));
        out += ",\"child_deductions\":[";
        appendChildDeductions(out, results, m, ",");
        out += ']';
        if (reconciliation)
            appendWithheldJson(out, reconciliation->Months[m]);
        out += '}';
    }
    out += "],\n \"period_tax_text\":\"";
    AppendMoney(out, results.YearWithholding);
    out += '"';
    const auto appendTotal = [&out](std::string_view key, qint64 kopecks) {
        out += ",\"";
        out += key;
        out += "\":";
        AppendMoney(out, kopecks);
    };
    appendTotal("year_tax", results.YearTax);
    appendTotal("over_withheld", results.OverWithheld);
    appendTotal("net_pay", results.NetPay);
    out += ",\"over_withheld_returned_by\":";
    out += '"';
    out += ReturnerKey(results.OverWithheldBy);
    out += '"';
    out += ",\"children\":[";
    bool firstChild = true;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        const TDeductionRight &right = results.Rights[r];
        if (right.Kind != TDeductionKind::Child)
            continue;
        out += firstChild ? "{\"order\":" : ",{\"order\":";
        firstChild = false;
        AppendNumber(out, right.Order);
        out += ",\"disabled\":";
        out += right.Disabled ? "true" : "false";
        out += ",\"monthly\":";
        AppendMoney(out, right.Amount);
        out += ",\"year_total\":";
        AppendMoney(out, GrantedInYear(results, r));
        out += '}';
    }
    out += ']';
    if (reconciliation)
        appendReconciliationJson(out, *reconciliation);
    out += '}';
}

bool TReport::Finish()
{
    if (m_format == TReportFormat::Json)
        m_buffer += "\n]\n";
    return flush();
}

void TReport::flushIfLarge()
{
    if (m_buffer.size() >= FlushSize)
        flush();
}

bool TReport::flush()
{
    if (m_writeError == 0)
        m_writeError = WriteAll(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_writeError == 0;
}

std::string RulesListing(const TLawRules &rules)
{
    std::string out;
    out += "Правила НДФЛ на ";
    AppendNumber(out, rules.FirstYear);
    out += '-';
    AppendNumber(out, rules.LastYear);
    out += " годы\n";
    for (const QString &note : rules.Notes) {
        out += "Примечание: ";
        AppendUtf8(out, note);
        out += '\n';
    }
    for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
        const TLawYear law = ResolveLawYear(rules, year);
        out += '\n';
        AppendNumber(out, year);
        out += " год\n";
        const auto appendEntry = [&out](std::string_view name, const TRuleEntry &entry,
                                        const QString &description) {
            out += "  ";
            out += name;
            out += " = ";
            AppendUtf8(out, RuleValueText(entry.Value));
            out += " (с ";
            AppendNumber(out, entry.FromYear);
            out += ") - ";
            AppendUtf8(out, description);
            out += "\n      закон: ";
            AppendUtf8(out, entry.Law);
            out += "\n      источник: ";
            AppendUtf8(out, entry.Source);
            out += '\n';
        };
        for (int index = 0; index < LawParameterCount; ++index) {
            const auto parameter = TLawParameter(index);
            appendEntry(LawParameterName(parameter), law.Entry(parameter),
                        rules.Parameters[std::size_t(index)].Description);
        }
        for (const auto &[code, entry] : *law.IncomeCodes)
            appendEntry("код дохода " + utf8(code), entry,
                        rules.IncomeCodes.find(code)->second.Description);
        for (const auto &[code, entry] : *law.DeductionCodes)
            appendEntry("код вычета " + utf8(code), entry,
                        rules.DeductionCodes.find(code)->second.Description);
    }
    return out;
}
