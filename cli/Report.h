// SPDX-License-Identifier: MIT

#pragma once

#include "cli/CommandLine.h"

#include <QStringView>

#include <memory>
#include <string>
#include <string_view>

class TReportWriter;
struct TLawYearResults;
struct TReconciliation;
struct TTaxResults;

// The results of all files in one of the three formats (each written by a
// file of its own: ReportText, ReportCsv, ReportJson), collected in memory
// and written to a file descriptor in large blocks: a batch of thousands of
// files must not cost a system call per line.
class TReport final {
public:
    // lawYear: every file is added as a TLawYearResults; withheld: every file
    // comes with its reconciliation; decimalSeparator: of sums with kopecks in
    // the text format.
    TReport(TReportFormat format, int fd, bool lawYear = false, bool withheld = false,
            QStringView decimalSeparator = u".");
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    void Add(QStringView fileName, const TTaxResults &results,
             const TReconciliation *reconciliation = nullptr);
    // `extraText` lines go after the record's table and `leadText` lines
    // right after its file line, `extraJson` members (",\"key\":value…")
    // before its closing brace; CSV has no room for them.
    void Add(QStringView fileName, const TLawYearResults &results,
             const TReconciliation *reconciliation = nullptr, std::string_view extraText = {},
             std::string_view extraJson = {}, std::string_view leadText = {});
    // A record of its own: `text` in the text format, `json` (an object) as
    // an element of the JSON array; nothing in CSV.
    void AddRecord(std::string_view text, std::string_view json);
    // Closes the document and writes what is left; false when some write
    // failed, with WriteError() the errno of that failure.
    bool Finish();
    int WriteError() const { return m_writeError; }

private:
    void added();
    bool flush();

    std::unique_ptr<TReportWriter> m_writer;
    int m_fd;
    std::string m_buffer;
    int m_files = 0;
    int m_writeError = 0;
};
