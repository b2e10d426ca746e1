// SPDX-License-Identifier: MIT

#include "forms/StatementInput.h"

#include "forms/Windows.h"
#include "platform/Errors.h"
#include "platform/gui/MessageBox.h"
#include "tax/explain/StatementFiles.h"
#include "tax/law/LawRules.h"

#include <map>
#include <vector>

namespace {

// "Иванов Иван Иванович, ИНН 770112345678, 2025 год: справок 2".
QString personYearText(const TPersonYearSummary &year)
{
    QString text = StatementPersonText(year.Person);
    if (year.Person.Inn.isEmpty() && year.Person.BirthDate.isValid())
        text +=
            QStringLiteral(", дата рождения %1").arg(year.Person.BirthDate.toString(u"dd.MM.yyyy"));
    text += QStringLiteral(", %1 год").arg(year.Year);
    if (year.Statements == 1)
        return text + QStringLiteral(": налоговый агент %1").arg(year.EmployerName);
    return text + QStringLiteral(": справок %1").arg(year.Statements);
}

TLawYear lawOfYear(int year)
{
    const TLawRules &rules = WindowRules();
    if (!CoversYear(rules, year))
        throw EAppError(QStringLiteral("Справка за %1 год: правил НДФЛ этого года в программе "
                                       "нет, они есть на %2-%3 годы.")
                            .arg(year)
                            .arg(rules.FirstYear)
                            .arg(rules.LastYear));
    return ResolveLawYear(rules, year);
}

} // namespace

void TStatementsRead::SetStatements(const QList<TIncomeStatement> &statements)
{
    m_statements = statements;
    Q_EMIT Changed();
}

QString RefusedFilesText(const QStringList &messages, bool othersOpened)
{
    return QStringLiteral("%1 (%2):\n%3")
        .arg(othersOpened ? QStringLiteral("Не прочитаны файлы, остальные открыты")
                          : QStringLiteral("Не прочитан ни один из выбранных файлов"))
        .arg(messages.size())
        .arg(messages.join(u'\n'));
}

std::optional<TStatementsForWindows> ReadStatementsForWindows(const QStringList &fileNames)
{
    std::vector<TStatementFile> files;
    for (const QString &fileName : fileNames)
        files.push_back({fileName, fileName});
    std::optional<TStatementsForWindows> result;
    QStringList refused;
    std::map<int, TLawYear> laws;
    TStatementFilesRun run;
    run.Rules = &WindowRules();
    run.LawOf = [&laws](int year) -> const TLawYear & {
        auto found = laws.find(year);
        if (found == laws.end())
            found = laws.emplace(year, lawOfYear(year)).first;
        return found->second;
    };
    run.Choose = [&fileNames, &refused](const std::vector<TPersonYearSummary> &years)
        -> std::optional<std::vector<std::size_t>> {
        if (!refused.isEmpty() && refused.size() == fileNames.size())
            throw EStatementError(RefusedFilesText(refused, false));
        if (years.empty())
            throw EStatementError(
                QStringLiteral("В %1 нет справки, по которой можно вести расчет: каждая справка "
                               "аннулирована или составлена с признаком 2.")
                    .arg(fileNames.size() == 1 ? QStringLiteral("файле %1").arg(fileNames.front())
                                               : QStringLiteral("выбранных файлах")));
        if (years.size() == 1)
            return std::vector<std::size_t>{0};
        QStringList items;
        for (const TPersonYearSummary &year : years)
            items << personYearText(year);
        const std::optional<qsizetype> answer = AskChoice(
            QStringLiteral("В справках годы нескольких людей. Чей год рассчитать?"), items);
        if (!answer)
            return std::nullopt;
        return std::vector<std::size_t>{std::size_t(*answer)};
    };
    // One file's fault does not keep the others from being opened; a file
    // read whole whose справка cannot be checked refuses them all.
    run.FileRefused = [&fileNames, &refused](const TStatementFile &, const EAppError &error) {
        if (fileNames.size() == 1)
            throw error;
        refused << error.Message();
    };
    run.CheckFailed = [](const TStatementFile &, const TIncomeStatement &, const EAppError &error) {
        throw error;
    };
    QStringList verdicts;
    run.Checked = [&result, &verdicts](const TStatementFile &file,
                                       const TIncomeStatement &statement,
                                       const TStatementCheck &check) {
        verdicts << QStringLiteral("%1: %2").arg(StatementEmployerText(statement.Employer),
                                                 check.Explanation);
        if (!result)
            result = TStatementsForWindows{file.Path, statement, check, std::nullopt, {}, {}, {}};
        else
            result->Check.reset();
        result->Checked << statement;
    };
    run.Across = [&result](const TYearAcrossEmployers &year) { result->Across = year; };
    if (!CheckStatementFiles(files, run))
        return std::nullopt;
    if (result) {
        // With the year across employers: each employer's справка on its own.
        if (result->Across)
            result->EmployerVerdicts = verdicts;
        result->Refused = refused;
    }
    return result;
}
