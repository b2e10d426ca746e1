// SPDX-License-Identifier: MIT

// The report as text: a table a file, in columns of the terminal's width.

#include "cli/OutputText.h"
#include "cli/ReportFormat.h"

#include "income/IncomeTable.h"
#include "tax/explain/Explanation.h"
#include "tax/explain/Reconciliation.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

void appendRightNumber(std::string &out, qint64 value, qsizetype width)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const qsizetype size = end - digits.data();
    if (size < width)
        out.append(std::size_t(width - size), ' ');
    out.append(digits.data(), end);
}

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
            AppendAligned(line, Utf8Of(QStringView(Columns[i].Heading)), Columns[i].Width, i > 0);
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
            list[month - 1] = Utf8Of(TIncomeTable::MonthCaption(month));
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
        AppendAligned(out, Utf8Of(QStringView(column.Heading)), column.Width, true);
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

class TTextWriter final : public TReportWriter {
public:
    explicit TTextWriter(std::string separator) : m_separator(std::move(separator)) {}

    void Open(std::string &, bool, bool) override {}

    void Add(std::string &out, const TReportRecord &record, const TTaxResults &results) override
    {
        if (!record.First)
            out += '\n';
        out += "Файл: ";
        AppendUtf8(out, record.FileName);
        out += "\nРасчет по формулам программы, а не по закону определенного года (год задает "
               "--year)\n";
        appendHeadings(out, headingsOf<TextColumns>(), record.Reconciliation != nullptr);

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
            if (record.Reconciliation)
                appendWithheldText(out, record.Reconciliation->Months[m]);
            out += '\n';
        }
        out += "НДФЛ за период: ";
        AppendUtf8(out, results.PeriodTaxText);
        out += '\n';
        if (record.Reconciliation)
            appendReconciliationText(out, *record.Reconciliation);
    }

    void Add(std::string &out, const TReportRecord &record, const TLawYearResults &results,
             std::string_view extraText, std::string_view, std::string_view leadText) override
    {
        if (!record.First)
            out += '\n';
        out += "Файл: ";
        AppendUtf8(out, record.FileName);
        out += '\n';
        out += leadText;
        out += "Налоговый год: ";
        AppendNumber(out, results.Year);
        out += ", удержание работодателя нарастающим итогом\n";
        if (const QString before = IncomeBeforeFirstMonthText(results); !before.isEmpty()) {
            AppendUtf8(out, before);
            out += ".\n";
        }
        appendHeadings(out, headingsOf<LawTextColumns>(), record.Reconciliation != nullptr);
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
            if (record.Reconciliation)
                appendWithheldText(out, record.Reconciliation->Months[m]);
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
        if (record.Reconciliation)
            appendReconciliationText(out, *record.Reconciliation);
        out += extraText;
    }

    bool AddRecord(std::string &out, bool first, std::string_view text, std::string_view) override
    {
        if (!first)
            out += '\n';
        out += text;
        return true;
    }

    void Close(std::string &) override {}

private:
    std::string m_separator;
};

} // namespace

std::unique_ptr<TReportWriter> TextReportWriter(std::string decimalSeparator)
{
    return std::make_unique<TTextWriter>(std::move(decimalSeparator));
}
