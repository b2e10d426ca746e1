#pragma once

#include "platform/Errors.h"
#include "tax/DeductionBasis.h"

#include <QString>

#include <vector>

enum class TReportFormat { Text, Csv, Json };

struct TCommandLine {
    TDeductionBasis Basis;
    QString DecimalSeparator; // empty: the locale's
    TReportFormat Format = TReportFormat::Text;
    std::vector<const char *> Files; // as given; "-" is standard input
    bool Help = false;
    bool Version = false;
};

// A command line the program cannot act on; the caller exits with status 2.
class EUsageError final : public EAppError {
public:
    using EAppError::EAppError;
};

// Options may stand anywhere among the files; "--" ends them, and
// "--name=value" is the same as "--name value".
TCommandLine ParseCommandLine(int argc, const char *const *argv);

QString HelpText();
