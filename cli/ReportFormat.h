// SPDX-License-Identifier: MIT

#pragma once

// What the report's three formats share: the writer each format is, and the
// figures of a month that more than one of them writes. Only the report's
// own files include it.

#include "tax/law/LawYearCalculation.h"
#include "tax/own/TaxCalculation.h"

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct TReconciliation;

// One file's record as the report hands it to a format.
struct TReportRecord {
    QStringView FileName;
    const TReconciliation *Reconciliation = nullptr; // null: no withheld file
    bool First = true;                               // no record was written before it
};

// One format of the report: what opens and closes the document and how a
// file's results or a record of its own are written, appended to `out`.
class TReportWriter {
public:
    virtual ~TReportWriter() = default;

    // lawYear: the files are expected as law years; withheld: each comes with
    // its reconciliation.
    virtual void Open(std::string &out, bool lawYear, bool withheld) = 0;
    virtual void Add(std::string &out, const TReportRecord &record, const TTaxResults &results) = 0;
    // `extraText` lines go after the table and `leadText` lines right after
    // the file line, `extraJson` members before the record's closing brace.
    virtual void Add(std::string &out, const TReportRecord &record, const TLawYearResults &results,
                     std::string_view extraText, std::string_view extraJson,
                     std::string_view leadText) = 0;
    // False where the format has no room for such a record.
    virtual bool AddRecord(std::string &out, bool first, std::string_view text,
                           std::string_view json) = 0;
    virtual void Close(std::string &out) = 0;
};

// decimalSeparator: of sums with kopecks.
std::unique_ptr<TReportWriter> TextReportWriter(std::string decimalSeparator);
std::unique_ptr<TReportWriter> CsvReportWriter();
std::unique_ptr<TReportWriter> JsonReportWriter();

std::string Utf8Of(QStringView text);

// The working values of a month of the own formulas in column order, with
// their CSV and JSON names.
struct TFigure {
    std::string_view Key;
    std::array<qint32, 12> TTaxResults::*Values;
};
extern const std::array<TFigure, 5> Figures;

// The figures of a law year's month in column order, with their CSV and JSON
// names: today's names first, in today's meaning where the law has one, then
// the new ones.
struct TLawFigure {
    std::string_view Key;
    qint64 (*Value)(const TLawYearResults &results, std::size_t m);
    bool Money = true; // kopecks, written as roubles
};
extern const std::array<TLawFigure, 5> LawFiguresBeforeTax;
extern const std::array<TLawFigure, 7> LawFiguresAfterTax;
// What the taxpayer's year adds, after every figure of today.
extern const std::array<TLawFigure, 4> LawFiguresOfTheYear;

// A figure's value: roubles with kopecks for money, else the number.
void AppendFigureValue(std::string &out, const TLawFigure &figure, qint64 value);

// The children's deductions granted in month `m`, in the order of the
// children, joined by `between`.
void AppendChildDeductions(std::string &out, const TLawYearResults &results, std::size_t m,
                           std::string_view between);
