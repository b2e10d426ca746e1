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
#include "tax/Conversions.h"
#include "tax/TaxCalculation.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

void printError(const QString &text)
{
    writeAll(STDERR_FILENO, (text + u'\n').toUtf8());
}

QByteArray readStandardInput()
{
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EInOutError(QStringLiteral("I/O error %1").arg(errno));
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

} // namespace

int main(int argc, char **argv)
{
    TCommandLine command;
    try {
        command = ParseCommandLine(argc, argv);
    } catch (const EUsageError &error) {
        printError(
            QStringLiteral("monthtax-cli: %1\nСправка: monthtax-cli --help").arg(error.Message()));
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

    const QString separator =
        command.DecimalSeparator.isEmpty() ? LocaleDecimalSeparator() : command.DecimalSeparator;
    // One table for the whole batch: every read sets all 84 cells.
    TIncomeTable table;
    TReport report(command.Format, STDOUT_FILENO);
    bool someFailed = false;
    for (const char *file : command.Files) {
        const QString fileName = QFile::decodeName(file);
        try {
            if (std::string_view(file) == "-")
                ReadSalaryBytes(readStandardInput(), table);
            else
                ReadSalaryFile(fileName, table);
            report.Add(fileName, ComputeTaxResults(table, command.Basis, separator));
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
