// SPDX-License-Identifier: MIT

// The report as CSV: a line a month and one for the period, under one heading
// for the whole document.

#include "cli/OutputText.h"
#include "cli/ReportFormat.h"

#include "platform/Errors.h"
#include "tax/explain/Reconciliation.h"

#include <optional>

namespace {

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
    appendCsvField(out, Utf8Of(reconciliation.Explanation));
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

class TCsvWriter final : public TReportWriter {
public:
    void Open(std::string &out, bool lawYear, bool withheld) override
    {
        m_law = lawYear;
        m_withheld = withheld;
        appendHeading(out);
    }

    void Add(std::string &out, const TReportRecord &record, const TTaxResults &results) override
    {
        settleHeading(out, false, record.First);
        std::string file;
        appendCsvField(file, Utf8Of(record.FileName));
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
            if (record.Reconciliation) {
                appendWithheldCsv(out, record.Reconciliation->Months[m]);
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
        if (record.Reconciliation) {
            appendReconciliationCsv(out, *record.Reconciliation);
            appendWithheldTotalsCsv(out, *record.Reconciliation);
        }
        out += "\r\n";
    }

    // CSV has no room for the extra lines or members.
    void Add(std::string &out, const TReportRecord &record, const TLawYearResults &results,
             std::string_view, std::string_view, std::string_view) override
    {
        settleHeading(out, true, record.First);
        const TReconciliation *reconciliation = record.Reconciliation;
        std::string file;
        appendCsvField(file, Utf8Of(record.FileName));
        for (std::size_t m = 0; m < 12; ++m) {
            out += file;
            out += ',';
            AppendNumber(out, qint64(m + 1));
            for (const TLawFigure &figure : LawFiguresBeforeTax) {
                out += ',';
                AppendFigureValue(out, figure, figure.Value(results, m));
            }
            out += ',';
            AppendMoney(out, results.Months[m].Withholding);
            for (const TLawFigure &figure : LawFiguresAfterTax) {
                out += ',';
                AppendFigureValue(out, figure, figure.Value(results, m));
            }
            out += ',';
            AppendNumber(out, results.Year);
            if (reconciliation)
                appendWithheldCsv(out, reconciliation->Months[m]);
            for (const TLawFigure &figure : LawFiguresOfTheYear) {
                out += ',';
                AppendFigureValue(out, figure, figure.Value(results, m));
            }
            out += ',';
            AppendChildDeductions(out, results, m, "+");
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

    // A record of its own has no columns here.
    bool AddRecord(std::string &, bool, std::string_view, std::string_view) override
    {
        return false;
    }

    void Close(std::string &) override {}

private:
    void appendHeading(std::string &out) const
    {
        if (m_law)
            appendLawCsvHeader(out, m_withheld);
        else
            appendCsvHeader(out, m_withheld);
    }

    // One CSV has one heading: a year file's law may set it while no file
    // was written, never after.
    void settleHeading(std::string &out, bool law, bool first)
    {
        if (law == m_law)
            return;
        if (!first)
            throw EAppError(QStringLiteral("в одном CSV не сходятся расчет по закону года и по "
                                           "формулам программы: задайте --year или выведите "
                                           "файлы отдельно"));
        m_law = law;
        out.clear();
        appendHeading(out);
    }

    bool m_law = false;
    bool m_withheld = false;
};

} // namespace

std::unique_ptr<TReportWriter> CsvReportWriter()
{
    return std::make_unique<TCsvWriter>();
}
