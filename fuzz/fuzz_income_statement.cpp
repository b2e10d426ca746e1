// SPDX-License-Identifier: MIT

// A statement of incomes read from any bytes: XML, a ZIP archive or neither.
//
// Property: the bytes are read whole or refused with EStatementError, and
// nothing else escapes; a read ends (libFuzzer's timeout and memory limit
// catch a hang or a bomb). What is read keeps the format's ranges, reads the
// same a second time, and resolving its corrections keeps a subset of it.
// Each statement of a year the rules cover is checked by that year's law
// without overflow (the sanitizers' undefined behaviour), or refused as too
// large to compute.

#include "fuzz/FuzzSupport.h"
#include "income/IncomeStatement.h"
#include "platform/Errors.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/LawRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void checkRanges(const TIncomeStatement &statement)
{
    FUZZ_REQUIRE(statement.CorrectionNumber >= 0 && statement.CorrectionNumber <= 99,
                 QString::number(statement.CorrectionNumber));
    FUZZ_REQUIRE(!statement.Number.isEmpty(), QStringLiteral("a statement without a number"));
    FUZZ_REQUIRE(statement.Person.BirthDate.isValid(), QStringLiteral("no birth date"));
    for (const TStatementRateSection &section : statement.Sections) {
        FUZZ_REQUIRE(section.RatePercent >= 0 && section.RatePercent <= 99,
                     QString::number(section.RatePercent));
        for (const TStatementIncome &income : section.Incomes)
            FUZZ_REQUIRE(income.Month >= 1 && income.Month <= 12, QString::number(income.Month));
    }
}

QString summary(const QList<TIncomeStatement> &statements)
{
    QString text;
    for (const TIncomeStatement &statement : statements) {
        text += QStringLiteral("%1/%2 %3 %4;")
                    .arg(statement.Number)
                    .arg(statement.CorrectionNumber)
                    .arg(statement.Person.Inn, statement.Person.Surname);
        for (const TStatementRateSection &section : statement.Sections) {
            for (const TStatementIncome &income : section.Incomes)
                text += QString::number(income.AmountKopecks) + u',';
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.xml");
    QList<TIncomeStatement> statements;
    try {
        statements = ReadIncomeStatementBytes(bytes, name);
    } catch (const EStatementError &error) {
        FUZZ_REQUIRE(error.Message().startsWith(QStringLiteral("Файл «fuzz.xml")), error.Message());
        return 0;
    }
    FUZZ_REQUIRE(!statements.isEmpty(), QStringLiteral("read, but no statement"));
    for (const TIncomeStatement &statement : statements)
        checkRanges(statement);
    FUZZ_REQUIRE(summary(ReadIncomeStatementBytes(bytes, name)) == summary(statements),
                 QStringLiteral("a second read differs"));
    FUZZ_REQUIRE(StatementsInForce(statements).size() <= statements.size(),
                 QStringLiteral("corrections made statements up"));
    const TLawRules &rules = BuiltInRules();
    for (const TIncomeStatement &statement : statements) {
        if (!CoversYear(rules, statement.TaxYear))
            continue;
        try {
            const TStatementCheck check =
                CheckStatement(statement, ResolveLawYear(rules, statement.TaxYear), rules);
            FUZZ_REQUIRE(check.Totals.size() == std::size_t(StatementFigureCount),
                         QStringLiteral("a figure missing"));
            FUZZ_REQUIRE(
                check.Agrees != check.Cause.has_value(),
                QStringLiteral("a cause for figures that agree, or none for a difference"));
        } catch (const EStatementError &error) {
            FUZZ_REQUIRE(error.Message().contains(QStringLiteral("не рассчитывается")),
                         error.Message());
        }
    }
    return 0;
}
