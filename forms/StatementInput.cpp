// SPDX-License-Identifier: MIT

#include "forms/StatementInput.h"

#include "forms/Windows.h"
#include "platform/Errors.h"
#include "platform/gui/MessageBox.h"
#include "tax/law/LawRules.h"

#include <vector>

namespace {

struct TReadStatement {
    QString FileName;
    TIncomeStatement Statement;
};

// "Иванов Иван Иванович, ИНН 770112345678, 2025 год: справок 2".
QString personYearText(const std::vector<TReadStatement> &read,
                       const std::vector<qsizetype> &statements)
{
    const TIncomeStatement &first = read[std::size_t(statements.front())].Statement;
    QString text = StatementPersonText(first.Person);
    if (first.Person.Inn.isEmpty() && first.Person.BirthDate.isValid())
        text += QStringLiteral(", дата рождения %1")
                    .arg(first.Person.BirthDate.toString(u"dd.MM.yyyy"));
    text += QStringLiteral(", %1 год").arg(first.TaxYear);
    if (statements.size() == 1)
        return text + QStringLiteral(": налоговый агент %1").arg(first.Employer.Name);
    return text + QStringLiteral(": справок %1").arg(statements.size());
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

std::optional<TStatementsForWindows> ReadStatementsForWindows(const QStringList &fileNames)
{
    std::vector<TReadStatement> read;
    QList<TIncomeStatement> statements;
    for (const QString &fileName : fileNames) {
        for (TIncomeStatement &statement : ReadIncomeStatements(fileName)) {
            statements.append(statement);
            read.push_back({fileName, std::move(statement)});
        }
    }
    const std::vector<std::vector<qsizetype>> years =
        PeopleYears(statements, StatementsInForceIndexes(statements));
    if (years.empty())
        throw EStatementError(
            QStringLiteral("В %1 нет справки, по которой можно вести расчет: каждая справка "
                           "аннулирована или составлена с признаком 2.")
                .arg(fileNames.size() == 1 ? QStringLiteral("файле %1").arg(fileNames.front())
                                           : QStringLiteral("выбранных файлах")));

    std::size_t chosen = 0;
    if (years.size() > 1) {
        QStringList items;
        for (const std::vector<qsizetype> &year : years)
            items << personYearText(read, year);
        const std::optional<qsizetype> answer = AskChoice(
            QStringLiteral("В справках годы нескольких людей. Чей год рассчитать?"), items);
        if (!answer)
            return std::nullopt;
        chosen = std::size_t(*answer);
    }

    const std::vector<qsizetype> &year = years[chosen];
    const TReadStatement &first = read[std::size_t(year.front())];
    const TLawYear law = lawOfYear(first.Statement.TaxYear);
    std::vector<TStatementCheck> checks;
    checks.reserve(year.size());
    for (const qsizetype index : year)
        checks.push_back(CheckStatement(read[std::size_t(index)].Statement, law, WindowRules()));

    TStatementsForWindows result{first.FileName, first.Statement, std::nullopt, std::nullopt};
    if (year.size() == 1) {
        result.Check = std::move(checks.front());
        return result;
    }
    std::vector<const TIncomeStatement *> ofPerson;
    std::vector<const TStatementCheck *> checked;
    for (std::size_t i = 0; i < year.size(); ++i) {
        ofPerson.push_back(&read[std::size_t(year[i])].Statement);
        checked.push_back(&checks[i]);
    }
    result.Across = YearAcrossEmployers(ofPerson, checked, law);
    return result;
}
