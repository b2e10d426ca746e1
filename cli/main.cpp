// SPDX-License-Identifier: MIT

// monthtax-cli: the month-by-month tax of salary files, for batches.
//
// No QCoreApplication: nothing here needs an event loop, and its start-up
// would be most of the cost of a small batch.

#include "cli/CommandLine.h"
#include "cli/DeclarationReport.h"
#include "cli/OutputText.h"
#include "cli/Report.h"
#include "cli/RulesListing.h"
#include "cli/StatementReport.h"
#include "income/IncomeStatement.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/AppText.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "tax/calc/YearCalculation.h"
#include "tax/common/Conversions.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"
#include "tax/explain/YearDescription.h"
#include "tax/law/YearFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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
// An employer's whole calculation can be far larger: standard input keeps as
// much as the statement reader takes, which refuses what is beyond it.
constexpr qsizetype MaxStandardInputBytes = 256 * 1024 * 1024;

QByteArray readArgument(const char *file, const QString &fileName)
{
    QByteArray bytes;
    const bool standardInput = std::string_view(file) == "-";
    const qsizetype limit = standardInput ? MaxStandardInputBytes : MaxArgumentBytes;
    const auto keep = [&bytes, limit](const char *data, std::size_t size) {
        bytes.append(data,
                     qsizetype(std::min<std::size_t>(size, std::size_t(limit + 1 - bytes.size()))));
        return bytes.size() <= limit;
    };
    if (!standardInput) {
        ReadRegularFile(fileName, keep);
        return bytes;
    }
    ReadStandardInput([&](const char *data, std::size_t size) {
        if (bytes.size() <= limit)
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

// The справки read from the arguments, each with the file it came from.
struct TStatementInputs {
    QList<TIncomeStatement> Statements;
    QStringList FileNames; // one a справка
};

// A file name for a справка's year: the year, the person, the employer and
// the справка, with nothing a file system objects to.
QString exportName(const TIncomeStatement &statement)
{
    const TStatementPerson &person = statement.Person;
    const QString who =
        person.Inn.isEmpty()
            ? QStringList{person.Surname, person.Name, person.BirthDate.toString(Qt::ISODate)}.join(
                  u'_')
            : person.Inn;
    QString name =
        QStringLiteral("%1-%2-%3").arg(statement.TaxYear).arg(who, statement.Employer.Inn);
    if (!statement.Employer.Kpp.isEmpty())
        name += u'-' + statement.Employer.Kpp;
    name += QStringLiteral("-%1.json").arg(statement.Number);
    for (QChar &ch : name) {
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch == u' ')
            ch = u'_';
    }
    return name;
}

void printUsageError(const EUsageError &error)
{
    printError(
        QStringLiteral("monthtax-cli: %1\nСправка: monthtax-cli --help").arg(error.Message()));
}

// Every справка in force: its month table and check, its year written out
// when asked, and for a person with several справки of one year the year
// across employers. False when some справка could not be computed or written.
template <typename TLawOf>
bool reportStatements(const TStatementInputs &inputs, const TCommandLine &command,
                      const TLawOf &lawOf, const TLawRules &rules, const QString &separator,
                      TReport &report)
{
    bool allDone = true;
    const QList<TIncomeStatement> &all = inputs.Statements;
    const QList<qsizetype> inForce = StatementsInForceIndexes(all);

    // A person's справки of a year; only those of people with several are
    // kept after their own report.
    const std::vector<std::vector<qsizetype>> peopleYears = PeopleYears(all, inForce);
    QSet<qsizetype> ofSeveral;
    for (const std::vector<qsizetype> &list : peopleYears) {
        if (list.size() > 1)
            ofSeveral.unite(QSet<qsizetype>(list.begin(), list.end()));
    }
    std::map<qsizetype, TStatementCheck> kept;
    const std::string separatorUtf8 = separator.toStdString();
    for (const qsizetype index : inForce) {
        const TIncomeStatement &statement = all[index];
        const QString &fileName = inputs.FileNames[index];
        const QString label = StatementLabel(fileName, statement);
        try {
            if (!CoversYear(rules, statement.TaxYear))
                throw ERulesError(MissingRulesText(rules, statement.TaxYear));
            TStatementCheck check = CheckStatement(statement, lawOf(statement.TaxYear), rules);
            if (!command.OnlyDiffering || !check.Agrees) {
                std::string verdict;
                AppendUtf8(verdict, StatementVerdict(check));
                verdict += '\n';
                report.Add(label, check.Results, nullptr, StatementCheckText(check, separatorUtf8),
                           StatementCheckJson(fileName, statement, check), verdict);
            }
            if (command.ExportYearDir) {
                const QString path =
                    QDir(QFile::decodeName(command.ExportYearDir)).filePath(exportName(statement));
                WriteYearFile(path, check.Mapped.Year);
            }
            if (ofSeveral.contains(index))
                kept.emplace(index, std::move(check));
        } catch (const EAppError &error) {
            allDone = false;
            printError(label + QStringLiteral(": ") + WithFullStop(error.Message()));
        }
    }
    for (const std::vector<qsizetype> &list : peopleYears) {
        if (list.size() < 2)
            continue;
        std::vector<const TIncomeStatement *> ofPerson;
        std::vector<const TStatementCheck *> checks;
        for (const qsizetype index : list) {
            const auto found = kept.find(index);
            if (found == kept.end())
                continue;
            ofPerson.push_back(&all[index]);
            checks.push_back(&found->second);
        }
        if (ofPerson.size() < 2)
            continue;
        const TYearAcrossEmployers year =
            YearAcrossEmployers(ofPerson, checks, lawOf(ofPerson.front()->TaxYear));
        if (command.OnlyDiffering && year.ToPay == 0 && year.ToClaim == 0)
            continue;
        report.AddRecord(YearAcrossText(year, separatorUtf8), YearAcrossJson(year));
    }
    return allDone;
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
    if (command.DeclarationMode())
        return RunDeclaration(command);

    // The law of a year only when asked for: the default run reads no rules.
    std::optional<TLawRules> rules;
    const auto rulesOf = [&]() -> const TLawRules & {
        if (!rules)
            rules = CommandLineRules(command);
        return *rules;
    };
    std::optional<TLawYear> lawYear;
    try {
        if (command.Year || command.ListRules || !command.RulesFiles.empty())
            rulesOf();
        if (command.ListRules) {
            const std::string listing = RulesListing(*rules);
            writeAll(STDOUT_FILENO,
                     QByteArray::fromRawData(listing.data(), qsizetype(listing.size())));
            return 0;
        }
        if (command.Year)
            lawYear = CommandLineLawYear(*rules, *command.Year);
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
        auto found = laws.find(year);
        if (found == laws.end())
            found = laws.emplace(year, ResolveLawYear(rulesOf(), year)).first;
        return found->second;
    };
    bool someFailed = false;
    TStatementInputs statements;
    for (const char *file : command.Files) {
        const QString fileName = QFile::decodeName(file);
        try {
            const QByteArray bytes = readArgument(file, fileName);
            std::optional<TYearCalculation> year;
            if (LooksLikeIncomeStatement(bytes)) {
                // Read whole: a regular file past the first megabytes again,
                // by the reader's own limits.
                const bool whole =
                    bytes.size() <= MaxArgumentBytes || std::string_view(file) == "-";
                const QList<TIncomeStatement> read = whole
                                                         ? ReadIncomeStatementBytes(bytes, fileName)
                                                         : ReadIncomeStatements(fileName);
                statements.Statements += read;
                for (qsizetype i = 0; i < read.size(); ++i)
                    statements.FileNames << fileName;
                continue;
            }
            if (LooksLikeYearFile(bytes)) {
                if (bytes.size() > MaxArgumentBytes)
                    throw EYearFileError(QStringLiteral("Файл года «%1» больше %2 байт")
                                             .arg(fileName)
                                             .arg(MaxArgumentBytes));
                const TTaxpayerYear taxpayer = ParseYearFile(bytes, fileName, rulesOf());
                year = CalculateYear(taxpayer, lawOf(taxpayer.Year));
            } else {
                ReadSalaryBytes(bytes.left(MaxArgumentBytes), table);
                year = CalculateYear(table, command.Basis, lawYear, separator);
            }
            std::optional<TReconciliation> reconciliation;
            if (withheld)
                reconciliation = ReconcileYear(*year, *withheld);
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
    if (!statements.Statements.empty()) {
        try {
            if (!reportStatements(statements, command, lawOf, rulesOf(), separator, report))
                someFailed = true;
        } catch (const EAppError &error) {
            someFailed = true;
            printError(QStringLiteral("monthtax-cli: ") + WithFullStop(error.Message()));
        }
    }
    if (!report.Finish()) {
        printError(QStringLiteral("monthtax-cli: результаты не записаны: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(report.WriteError()))));
        return 1;
    }
    return someFailed ? 1 : 0;
}
