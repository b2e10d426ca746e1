// SPDX-License-Identifier: MIT

// The report as JSON: an array with an object a file.

#include "cli/OutputText.h"
#include "cli/ReportFormat.h"

#include "tax/explain/Reconciliation.h"
#include "tax/law/Settlement.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// `,"key":`, before a member's value.
void appendKey(std::string &out, std::string_view key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

void appendWithheldJson(std::string &out, const TReconciliationMonth &month)
{
    const auto appendNullable = [&out](const std::optional<qint64> &value) {
        if (value)
            AppendNumber(out, *value);
        else
            out += "null";
    };
    appendKey(out, "withheld");
    appendNullable(month.Withheld);
    appendKey(out, "difference");
    appendNullable(month.Difference);
}

void appendReconciliationJson(std::string &out, const TReconciliation &reconciliation)
{
    out += ",\n \"reconciliation\":{\"first_month\":";
    if (reconciliation.FirstMonth)
        AppendNumber(out, *reconciliation.FirstMonth);
    else
        out += "null";
    appendKey(out, "cause");
    if (reconciliation.Cause)
        AppendJsonString(out, ReconciliationCauseKey(*reconciliation.Cause));
    else
        out += "null";
    appendKey(out, "explanation");
    AppendJsonString(out, reconciliation.Explanation);
    const TReconciliationTotals &totals = reconciliation.Totals;
    const std::array<std::pair<std::string_view, qint64>, 3> figures = {{
        {"withheld_total", totals.Withheld},
        {"due_total", totals.Due},
        {"difference_total", totals.Difference},
    }};
    for (const auto &[key, value] : figures) {
        appendKey(out, key);
        AppendNumber(out, value);
    }
    appendKey(out, "settlement");
    AppendJsonString(out, SettlementKey(totals.Settlement));
    appendKey(out, "totals");
    AppendJsonString(out, totals.Sentence);
    out += ",\"causes\":[";
    for (std::size_t i = 0; i < reconciliation.Causes.size(); ++i) {
        const TReconciliationCauseMonth &cause = reconciliation.Causes[i];
        out += i > 0 ? ",{\"month\":" : "{\"month\":";
        AppendNumber(out, cause.Month);
        appendKey(out, "cause");
        AppendJsonString(out, ReconciliationCauseKey(cause.Cause));
        appendKey(out, "explanation");
        AppendJsonString(out, cause.Explanation);
        out += '}';
    }
    out += ']';
    out += '}';
}

// The record's opening up to its months: {"file":"…".
void appendFileJson(std::string &out, const TReportRecord &record)
{
    out += record.First ? "\n{\"file\":" : ",\n{\"file\":";
    AppendJsonString(out, Utf8Of(record.FileName));
}

class TJsonWriter final : public TReportWriter {
public:
    void Open(std::string &out, bool, bool) override { out += "["; }

    void Add(std::string &out, const TReportRecord &record, const TTaxResults &results) override
    {
        appendFileJson(out, record);
        out += ",\"months\":[";
        std::string tax;
        for (std::size_t m = 0; m < 12; ++m) {
            out += m > 0 ? ",\n  {\"month\":" : "\n  {\"month\":";
            AppendNumber(out, qint32(m + 1));
            for (const TFigure &figure : Figures) {
                appendKey(out, figure.Key);
                AppendNumber(out, (results.*figure.Values)[m]);
            }
            appendKey(out, "tax_text");
            tax.clear();
            AppendUtf8(tax, results.MonthTaxText[m]);
            AppendJsonString(out, tax);
            appendKey(out, "non_taxable");
            AppendNumber(out, results.NonTaxable[m]);
            if (record.Reconciliation)
                appendWithheldJson(out, record.Reconciliation->Months[m]);
            out += '}';
        }
        out += "],\n \"period_tax_text\":";
        tax.clear();
        AppendUtf8(tax, results.PeriodTaxText);
        AppendJsonString(out, tax);
        if (record.Reconciliation)
            appendReconciliationJson(out, *record.Reconciliation);
        out += '}';
    }

    void Add(std::string &out, const TReportRecord &record, const TLawYearResults &results,
             std::string_view, std::string_view extraJson, std::string_view) override
    {
        appendFileJson(out, record);
        out += ",\"year\":";
        AppendNumber(out, results.Year);
        out += ",\"months\":[";
        const auto appendFigure = [&out](const TLawFigure &figure, qint64 value) {
            appendKey(out, figure.Key);
            if (figure.Key == "resident")
                out += value != 0 ? "true" : "false";
            else
                AppendFigureValue(out, figure, value);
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
            AppendChildDeductions(out, results, m, ",");
            out += ']';
            if (record.Reconciliation)
                appendWithheldJson(out, record.Reconciliation->Months[m]);
            out += '}';
        }
        out += "],\n \"period_tax_text\":\"";
        AppendMoney(out, results.YearWithholding);
        out += '"';
        const auto appendTotal = [&out](std::string_view key, qint64 kopecks) {
            appendKey(out, key);
            AppendMoney(out, kopecks);
        };
        appendTotal("year_tax", results.YearTax);
        appendTotal("over_withheld", results.OverWithheld);
        appendTotal("net_pay", results.NetPay);
        out += ",\"over_withheld_returned_by\":";
        out += '"';
        out += ReturnerKey(results.OverWithheldBy);
        out += '"';
        // Months before the first at this employer computed as its payments all
        // the same: how much, so a reader can tell.
        appendKey(out, "first_month_at_employer");
        AppendNumber(out, results.FirstMonth);
        appendTotal("income_before_first_month", results.IncomeBeforeFirstMonth);
        out += ",\"children\":[";
        bool firstChild = true;
        for (std::size_t r = 0; r < results.Rights.size(); ++r) {
            const TDeductionRight &right = results.Rights[r];
            if (right.Kind != TDeductionKind::Child)
                continue;
            out += firstChild ? "{\"order\":" : ",{\"order\":";
            firstChild = false;
            AppendNumber(out, right.Order);
            appendKey(out, "disabled");
            out += right.Disabled ? "true" : "false";
            appendKey(out, "monthly");
            AppendMoney(out, right.Amount);
            appendKey(out, "year_total");
            AppendMoney(out, GrantedInYear(results, r));
            out += '}';
        }
        out += ']';
        if (record.Reconciliation)
            appendReconciliationJson(out, *record.Reconciliation);
        out += extraJson;
        out += '}';
    }

    bool AddRecord(std::string &out, bool first, std::string_view, std::string_view json) override
    {
        out += first ? "\n" : ",\n";
        out += json;
        return true;
    }

    void Close(std::string &out) override { out += "\n]\n"; }
};

} // namespace

std::unique_ptr<TReportWriter> JsonReportWriter()
{
    return std::make_unique<TJsonWriter>();
}
