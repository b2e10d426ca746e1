// SPDX-License-Identifier: MIT

// monthtax-cli: the month-by-month tax of salary files, for batches.
//
// No QCoreApplication: nothing here needs an event loop, and its start-up
// would be most of the cost of a small batch.

#include "cli/CommandLine.h"
#include "cli/Report.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/AppText.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "tax/common/Conversions.h"
#include "tax/explain/YearCalculation.h"
#include "tax/law/YearFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <variant>

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    // Nowhere to report a failure to write the report of failures.
    WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
}

void printError(const QString &text)
{
    writeAll(STDERR_FILENO, (text + u'\n').toUtf8());
}

// What a file argument holds, read once: all of a year file, and of a salary
// file at least the lines that count. A salary file's lines fit well within
// the first megabytes, as a year file must.
constexpr qsizetype MaxArgumentBytes = 4 * 1024 * 1024;

QByteArray readArgument(const char *file, const QString &fileName)
{
    QByteArray bytes;
    const auto keep = [&bytes](const char *data, std::size_t size) {
        bytes.append(data, qsizetype(std::min<std::size_t>(
                               size, std::size_t(MaxArgumentBytes + 1 - bytes.size()))));
        return bytes.size() <= MaxArgumentBytes;
    };
    if (std::string_view(file) != "-") {
        ReadRegularFile(fileName, keep);
        return bytes;
    }
    ReadStandardInput([&](const char *data, std::size_t size) {
        if (bytes.size() <= MaxArgumentBytes)
            keep(data, size);
    });
    return bytes;
}

// A bad cell of a salary file named by its line, as the file has it.
QString lineOfCell(const EConvertError &error)
{
    if (error.Month() == 0)
        return error.Message();
    const int line = (error.Kind() - 1) * TIncomeTable::Months + error.Month();
    return QStringLiteral("строка %1: %2").arg(line).arg(error.Message());
}

void printUsageError(const EUsageError &error)
{
    printError(
        QStringLiteral("monthtax-cli: %1\nСправка: monthtax-cli --help").arg(error.Message()));
}

} // namespace

int main(int argc, char **argv)
{
    TCommandLine command;
    try {
        command = ParseCommandLine(argc, argv);
    } catch (const EUsageError &error) {
        printUsageError(error);
        return 2;
    }
    if (command.Help) {
        writeAll(STDOUT_FILENO, HelpText().toUtf8());
        return 0;
    }
    if (command.Version) {
        writeAll(STDOUT_FILENO, QByteArrayLiteral("monthtax-cli " MONTHTAX_VERSION "\n"));
        return 0;
    }

    // The law of a year only when asked for: the default run reads no rules.
    TLawRules rules;
    bool rulesRead = false;
    std::optional<TLawYear> lawYear;
    try {
        if (command.Year || command.ListRules || !command.RulesFiles.empty()) {
            rules = CommandLineRules(command);
            rulesRead = true;
        }
        if (command.ListRules) {
            const std::string listing = RulesListing(rules);
            writeAll(STDOUT_FILENO,
                     QByteArray::fromRawData(listing.data(), qsizetype(listing.size())));
            return 0;
        }
        if (command.Year)
            lawYear = CommandLineLawYear(rules, *command.Year);
    } catch (const EUsageError &error) {
        printUsageError(error);
        return 2;
    } catch (const ERulesError &error) {
        printError(QStringLiteral("monthtax-cli: ") + WithFullStop(error.Message()));
        return 2;
    }

    const QString separator =
        command.DecimalSeparator.isEmpty() ? LocaleDecimalSeparator() : command.DecimalSeparator;
    // One table for the whole batch: every read sets all 84 cells.
    TIncomeTable table;
    TReport report(command.Format, STDOUT_FILENO, lawYear.has_value(),
                   command.WithheldFile != nullptr, separator);
    // Read once for all files: without it no file can be checked, so a bad
    // one fails them all.
    std::optional<TWithheldAmounts> withheld;
    if (command.WithheldFile) {
        const QString withheldName = QFile::decodeName(command.WithheldFile);
        try {
            constexpr int WithheldLines = 12;
            withheld = ParseWithheldLines(std::string_view(command.WithheldFile) == "-"
                                              ? ReadSalaryStandardInputLines(WithheldLines)
                                              : ReadSalaryFileLines(withheldName, WithheldLines));
        } catch (const EAppError &error) {
            printError(withheldName + QStringLiteral(": ") + WithFullStop(error.Message()));
            report.Finish();
            return 1;
        }
    }
    // The rules of each year a year file asks for, read once.
    std::map<int, TLawYear> laws;
    const auto lawOf = [&](int year) -> const TLawYear & {
        if (!rulesRead) {
            rules = CommandLineRules(command);
            rulesRead = true;
        }
        auto found = laws.find(year);
        if (found == laws.end())
            found = laws.emplace(year, ResolveLawYear(rules, year)).first;
        return found->second;
    };
    bool someFailed = false;
    for (const char *file : command.Files) {
        const QString fileName = QFile::decodeName(file);
        try {
            const QByteArray bytes = readArgument(file, fileName);
            std::optional<TYearCalculation> year;
            if (LooksLikeYearFile(bytes)) {
                if (bytes.size() > MaxArgumentBytes)
                    throw EYearFileError(QStringLiteral("Файл года «%1» больше %2 байт")
                                             .arg(fileName)
                                             .arg(MaxArgumentBytes));
                if (!rulesRead) {
                    rules = CommandLineRules(command);
                    rulesRead = true;
                }
                const TTaxpayerYear taxpayer = ParseYearFile(bytes, fileName, rules);
                year = CalculateYear(taxpayer, lawOf(taxpayer.Year));
            } else {
                ReadSalaryBytes(bytes.left(MaxArgumentBytes), table);
                year = CalculateYear(table, command.Basis, lawYear, separator);
            }
            std::optional<TReconciliation> reconciliation;
            if (withheld)
                reconciliation = year->Reconcile(*withheld);
            std::visit(
                [&](const auto &results) {
                    report.Add(fileName, results, reconciliation ? &*reconciliation : nullptr);
                },
                year->Results);
        } catch (const EConvertError &error) {
            someFailed = true;
            printError(fileName + QStringLiteral(": ") + WithFullStop(lineOfCell(error)));
        } catch (const EAppError &error) {
            someFailed = true;
            printError(fileName + QStringLiteral(": ") + WithFullStop(error.Message()));
        }
    }
    if (!report.Finish()) {
        printError(QStringLiteral("monthtax-cli: результаты не записаны: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(report.WriteError()))));
        return 1;
    }
    return someFailed ? 1 : 0;
}
