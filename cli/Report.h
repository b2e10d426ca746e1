#pragma once

#include "cli/CommandLine.h"

#include <QStringView>

#include <string>

struct TTaxResults;

// The results of all files in one of the three formats, collected in memory
// and written to a file descriptor in large blocks: a batch of thousands of
// files must not cost a system call per line.
class TReport final {
public:
    TReport(TReportFormat format, int fd);
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    void Add(QStringView fileName, const TTaxResults &results);
    // Closes the document and writes what is left; false when some write
    // failed, with WriteError() the errno of that failure.
    bool Finish();
    int WriteError() const { return m_writeError; }

private:
    void addText(QStringView fileName, const TTaxResults &results);
    void addCsv(QStringView fileName, const TTaxResults &results);
    void addJson(QStringView fileName, const TTaxResults &results);
    void flushIfLarge();
    bool flush();

    TReportFormat m_format;
    int m_fd;
    std::string m_buffer;
    int m_files = 0;
    int m_writeError = 0;
};
