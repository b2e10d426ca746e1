// SPDX-License-Identifier: MIT

#include "cli/Report.h"

#include "cli/OutputText.h"
#include "cli/ReportFormat.h"

#include "platform/FileDescriptor.h"

namespace {

constexpr std::size_t FlushSize = 256 * 1024;

using TLawMonthKinds = std::array<qint64, ExemptKindCount>;
constexpr qint64 allowancePart(const TLawMonthKinds &exempt)
{
    return exempt[std::size_t(TExemptKind::Gift)] + exempt[std::size_t(TExemptKind::MaterialAid)] +
           exempt[std::size_t(TExemptKind::MedicinePayment)];
}

std::unique_ptr<TReportWriter> writerOf(TReportFormat format, QStringView decimalSeparator)
{
    switch (format) {
    case TReportFormat::Csv:
        return CsvReportWriter();
    case TReportFormat::Json:
        return JsonReportWriter();
    case TReportFormat::Text:
        break;
    }
    return TextReportWriter(Utf8Of(decimalSeparator));
}

} // namespace

std::string Utf8Of(QStringView text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

const std::array<TFigure, 5> Figures = {{
    {"income", &TTaxResults::MonthIncome},
    {"running_income", &TTaxResults::RunningIncome},
    {"allowance", &TTaxResults::MonthAllowance},
    {"deductions", &TTaxResults::Deductions},
    {"tax_base", &TTaxResults::TaxBase},
}};

const std::array<TLawFigure, 5> LawFiguresBeforeTax = {{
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

const std::array<TLawFigure, 7> LawFiguresAfterTax = {{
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

const std::array<TLawFigure, 4> LawFiguresOfTheYear = {{
    {"net_pay", [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NetPay; }},
    {"northern_base_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NorthernBaseFromJanuary; }},
    {"northern_tax_from_january",
     [](const TLawYearResults &r, std::size_t m) { return r.Months[m].NorthernTaxFromJanuary; }},
    {"resident",
     [](const TLawYearResults &r, std::size_t m) { return qint64(r.Months[m].Resident); }, false},
}};

void AppendFigureValue(std::string &out, const TLawFigure &figure, qint64 value)
{
    if (figure.Money)
        AppendMoney(out, value);
    else
        AppendNumber(out, value);
}

void AppendChildDeductions(std::string &out, const TLawYearResults &results, std::size_t m,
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

TReport::TReport(TReportFormat format, int fd, bool lawYear, bool withheld,
                 QStringView decimalSeparator)
    : m_writer(writerOf(format, decimalSeparator)), m_fd(fd)
{
    m_buffer.reserve(FlushSize + 64 * 1024);
    m_writer->Open(m_buffer, lawYear, withheld);
}

TReport::~TReport() = default;

void TReport::Add(QStringView fileName, const TTaxResults &results,
                  const TReconciliation *reconciliation)
{
    m_writer->Add(m_buffer, {fileName, reconciliation, m_files == 0}, results);
    added();
}

void TReport::Add(QStringView fileName, const TLawYearResults &results,
                  const TReconciliation *reconciliation, std::string_view extraText,
                  std::string_view extraJson, std::string_view leadText)
{
    m_writer->Add(m_buffer, {fileName, reconciliation, m_files == 0}, results, extraText, extraJson,
                  leadText);
    added();
}

void TReport::AddRecord(std::string_view text, std::string_view json)
{
    if (m_writer->AddRecord(m_buffer, m_files == 0, text, json))
        added();
}

void TReport::added()
{
    ++m_files;
    if (m_buffer.size() >= FlushSize)
        flush();
}

bool TReport::Finish()
{
    m_writer->Close(m_buffer);
    return flush();
}

bool TReport::flush()
{
    if (m_writeError == 0)
        m_writeError = WriteAll(m_fd, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_writeError == 0;
}
