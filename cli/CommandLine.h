// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"
#include "tax/common/DeductionBasis.h"
#include "tax/law/LawRules.h"
#include "tax/law/YearFile.h"

#include <QString>

#include <optional>
#include <vector>

enum class TReportFormat { Text, Csv, Json };

// The most children --children takes, as a year file does.
inline constexpr int MaxChildren = MaxYearChildren;

struct TCommandLine {
    TDeductionBasis Basis;
    QString DecimalSeparator; // empty: the locale's
    TReportFormat Format = TReportFormat::Text;
    std::vector<const char *> Files;      // as given; "-" is standard input
    std::optional<int> Year;              // by the law of this tax year
    std::vector<const char *> RulesFiles; // merged over the built-in rules in this order
    const char *WithheldFile = nullptr;   // the amounts withheld, checked against each file
    const char *ExportYearDir = nullptr;  // each справка's year written there as a year file
    bool OnlyDiffering = false;           // of the справки, only those that differ
    // The refund of a declaration: its file, and the quick way without one
    // ("ГОД:ВИД:СУММА[:КОМУ]", "ГОД:СУММА[:УДЕРЖАНО]", "ГОД:СТОИМОСТЬ"); the
    // files are then справки whose incomes it takes.
    const char *Declaration = nullptr;
    std::vector<const char *> Expenses;
    std::vector<const char *> Incomes;
    std::vector<const char *> Homes;
    const char *FilingDate = nullptr; // ГГГГ-ММ-ДД; today when not given
    bool Pensioner = false;
    bool ListRules = false;
    bool Help = false;

    bool DeclarationMode() const
    {
        return Declaration != nullptr || !Expenses.empty() || !Incomes.empty() || !Homes.empty();
    }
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

// The built-in rules with the --rules-file files merged in. Throws ERulesError.
TLawRules CommandLineRules(const TCommandLine &line);

// The law of the --year year; a year the rules do not cover is a usage error
// that names the covered years.
TLawYear CommandLineLawYear(const TLawRules &rules, int year);
