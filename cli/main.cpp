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
#include "tax/explain/StatementFiles.h"
#include "tax/explain/YearAcrossEmployers.h"
#include "tax/explain/YearDescription.h"
#include "tax/law/YearFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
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
// An employer's whole calculation can be far larger: standard input is taken
// up to what the statement reader takes, and refused beyond it.
constexpr qint64 MaxStandardInputBytes = 256 * 1024 * 1024;

[[noreturn]] void refuseLongInput()
{
    throw EInOutError(QStringLiteral("на стандартном входе больше %1 МБ, чтение остановлено")
                          .arg(MaxStandardInputBytes / (1024 * 1024)),
                      EFBIG);
}

// Up to `limit` bytes of standard input, fewer only at its end.
QByteArray readStandardInputHead(qsizetype limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < limit) {
        const ssize_t got = ReadSome(STDIN_FILENO, bytes.data() + done, std::size_t(limit - done));
        if (got < 0)
            throw EInOutError(InOutErrorText(errno), errno);
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// The first bytes of a file argument: what tells its kind, and all of a
// salary or year file (one byte more, to tell a file past the limit).
QByteArray readArgumentHead(const char *file, const QString &fileName)
{
    constexpr qsizetype Limit = MaxArgumentBytes + 1;
    if (std::string_view(file) == "-")
        return readStandardInputHead(Limit);
    QByteArray bytes;
    ReadRegularFile(fileName, [&bytes](const char *data, std::size_t size) {
        bytes.append(data,
                     qsizetype(std::min<std::size_t>(size, std::size_t(Limit - bytes.size()))));
        return bytes.size() < Limit;
    });
    return bytes;
}

// The rest of standard input after its first bytes: read to its end, as a
// pipe's writer expects, but never past the limit; kept only where `keep`
// is given.
void readStandardInputRest(qint64 alreadyRead, int keep)
{
    try {
        ReadStandardInput(MaxStandardInputBytes - alreadyRead,
                          [keep](const char *data, std::size_t size) {
                              if (keep < 0)
                                  return;
                              if (const int error = WriteAll(keep, data, size))
                                  throw EInOutError(InOutErrorText(error), error);
                          });
    } catch (const EInOutError &error) {
        if (error.ErrorNumber() == EFBIG)
            refuseLongInput();
        throw;
    }
}

// A справка on standard input, kept in a file of its own so that it can be
// read twice as a stream, as every file of справки is. Removed at exit.
TStatementFile standardInputStatements(const QByteArray &head,
                                       std::vector<std::unique_ptr<QTemporaryFile>> &kept)
{
    auto file = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("monthtax-cli-XXXXXX.xml")));
    if (!file->open())
        throw EInOutError(QStringLiteral("стандартный вход не сохранен во временный файл: %1")
                              .arg(file->errorString()));
    if (const int error = WriteAll(file->handle(), head.constData(), std::size_t(head.size())))
        throw EInOutError(InOutErrorText(error), error);
    readStandardInputRest(head.size(), file->handle());
    TStatementFile statements{file->fileName(), QStringLiteral("-")};
    kept.push_back(std::move(file));
    return statements;
}

// A cell as a message quotes it: at most a short piece, every control
// character escaped, so that a line of binary bytes or of megabytes reaches
// standard error as a few harmless characters.
QString quotedPiece(const QString &cell)
{
    constexpr qsizetype ShownChars = 40;
    QString piece;
    for (const QChar ch : cell.left(ShownChars)) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            piece += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QChar(u'0'));
        else
            piece += ch;
    }
    if (cell.size() > ShownChars)
        piece += QStringLiteral("…");
    return piece;
}

// A bad cell of a salary file named by its line, as the file has it.
QString lineOfCell(const EConvertError &error, const TIncomeTable &table)
{
    if (error.Month() == 0)
        return error.Message();
    const int line = (error.Kind() - 1) * TIncomeTable::Months + error.Month();
    // The message quotes the whole cell after its opening quotes.
    QString message = error.Message();
    const QString &cell = table.Cell(error.Month(), error.Kind());
    if (message.mid(2, cell.size()) == cell)
        message.replace(2, cell.size(), quotedPiece(cell));
    return QStringLiteral("строка %1: %2").arg(line).arg(message);
}

// A file name for a справка's year: the year, the person, the employer and
// the справка, with nothing a file system objects to, no character that
// changes how a name is shown (U+202E turns the rest around), and short
// enough for any file system (255 bytes) whatever the справка's names.
QString exportName(const TIncomeStatement &statement)
{
    constexpr qsizetype MaxPartChars = 60;
    const TStatementPerson &person = statement.Person;
    const QString who =
        person.Inn.isEmpty()
            ? QStringList{person.Surname, person.Name, person.BirthDate.toString(Qt::ISODate)}.join(
                  u'_')
            : person.Inn;
    QString name = QStringLiteral("%1-%2-%3")
                       .arg(statement.TaxYear)
                       .arg(who.left(MaxPartChars), statement.Employer.Inn.left(MaxPartChars));
    if (!statement.Employer.Kpp.isEmpty())
        name += u'-' + statement.Employer.Kpp.left(MaxPartChars);
    name += QStringLiteral("-%1.json").arg(statement.Number.left(MaxPartChars));
    QString safe;
    for (const QChar ch : std::as_const(name)) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Format)
            continue;
        safe += ch == u'/' || ch == u'\\' || ch == u' ' || category == QChar::Other_Control ||
                        category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                    ? u'_'
                    : ch;
    }
    return safe;
}

void printUsageError(const EUsageError &error)
{
    printError(
        QStringLiteral("monthtax-cli: %1\nСправка: monthtax-cli --help").arg(error.Message()));
}

// Every справка in force: its month table and check, its year written out
// when asked, and for a person with several справки of one year the year
// across employers. False when some file or справка could not be read,
// computed or written.
template <typename TLawOf>
bool reportStatements(const std::vector<TStatementFile> &files, const TCommandLine &command,
                      const TLawOf &lawOf, const TLawRules &rules, const QString &separator,
                      TReport &report)
{
    bool allDone = true;
    const std::string separatorUtf8 = separator.toStdString();
    TStatementFilesRun run;
    run.Rules = &rules;
    run.LawOf = [&](int year) -> const TLawYear & {
        if (!CoversYear(rules, year))
            throw ERulesError(MissingRulesText(rules, year));
        return lawOf(year);
    };
    run.FileRefused = [&](const TStatementFile &file, const EAppError &error) {
        allDone = false;
        printError(file.Name + QStringLiteral(": ") + WithFullStop(error.Message()));
    };
    run.Checked = [&](const TStatementFile &file, const TIncomeStatement &statement,
                      const TStatementCheck &check) {
        if (!command.OnlyDiffering || !check.Agrees) {
            std::string verdict;
            AppendUtf8(verdict, StatementVerdict(check));
            verdict += '\n';
            report.Add(StatementLabel(file.Name, statement), check.Results, nullptr,
                       StatementCheckText(check, separatorUtf8),
                       StatementCheckJson(file.Name, statement, check), verdict);
        }
        if (command.ExportYearDir) {
            const QString path =
                QDir(QFile::decodeName(command.ExportYearDir)).filePath(exportName(statement));
            try {
                WriteYearFile(path, check.Mapped.Year);
            } catch (const EInOutError &error) {
                throw EAppError(QStringLiteral("год справки не записан: %1")
                                    .arg(RussianFileErrorText(error, path)));
            }
        }
    };
    run.CheckFailed = [&](const TStatementFile &file, const TIncomeStatement &statement,
                          const EAppError &error) {
        allDone = false;
        printError(StatementLabel(file.Name, statement) + QStringLiteral(": ") +
                   WithFullStop(error.Message()));
    };
    run.Across = [&](const TYearAcrossEmployers &year) {
        if (command.OnlyDiffering && year.ToPay == 0 && year.ToClaim == 0)
            return;
        report.AddRecord(YearAcrossText(year, separatorUtf8), YearAcrossJson(year));
    };
    CheckStatementFiles(files, run);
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
    std::vector<TStatementFile> statementFiles;
    std::vector<std::unique_ptr<QTemporaryFile>> standardInputCopies;
    for (const char *file : command.Files) {
        const QString fileName = QFile::decodeName(file);
        const bool standardInput = std::string_view(file) == "-";
        try {
            const QByteArray bytes = readArgumentHead(file, fileName);
            if (LooksLikeIncomeStatement(bytes)) {
                // Read as a stream, by the statement reader's own limits.
                statementFiles.push_back(standardInput
                                             ? standardInputStatements(bytes, standardInputCopies)
                                             : TStatementFile{fileName, fileName});
                continue;
            }
            if (standardInput)
                readStandardInputRest(bytes.size(), -1);
            std::optional<TYearCalculation> year;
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
            printError(fileName + QStringLiteral(": ") + WithFullStop(lineOfCell(error, table)));
        } catch (const EAppError &error) {
            someFailed = true;
            printError(fileName + QStringLiteral(": ") + WithFullStop(error.Message()));
        }
    }
    if (!statementFiles.empty()) {
        try {
            if (!reportStatements(statementFiles, command, lawOf, rulesOf(), separator, report))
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
