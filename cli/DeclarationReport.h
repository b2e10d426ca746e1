// SPDX-License-Identifier: MIT

#pragma once

#include "cli/CommandLine.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"

#include <QString>

#include <string>

// monthtax-cli --declaration: the refund of a declaration file or of the
// expenses given on the command line, with the incomes of the справки named,
// worded from the engine's record as text, CSV or JSON. Returns the exit
// status: 0 computed, 1 a file could not be read, 2 wrong usage.
int RunDeclaration(const TCommandLine &command);

// The declaration the command line gives: the file, then the quick options
// and the справки's incomes over it. Throws EUsageError for an option's value,
// EDeclarationFileError or EStatementError for a file.
TDeclaration CommandLineDeclaration(const TCommandLine &command, const TLawRules &lawRules,
                                    const TRefundRules &refundRules);

// The record worded: the years, each base and each deduction with its cause
// and law, the sheets of the declaration, and the plan of the years.
std::string DeclarationText(const QString &name, const TDeclaration &declaration,
                            const TRefundRecord &record, const QString &separator);
std::string DeclarationCsv(const TRefundRecord &record, const QString &separator);
std::string DeclarationJson(const QString &name, const TDeclaration &declaration,
                            const TRefundRecord &record);
