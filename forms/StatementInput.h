// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// What справки о доходах chosen together bring to the windows: one справка
// checked against the computation of its year, or, for several of one
// person's year, that year across the employers.
struct TStatementsForWindows {
    QString FileName; // of the one справка
    TIncomeStatement Statement;
    std::optional<TStatementCheck> Check;
    std::optional<TYearAcrossEmployers> Across;
    // With Across: each employer's справка checked on its own, a sentence each.
    QStringList EmployerVerdicts;
    // The message of each file refused, naming it; the others were read.
    QStringList Refused;
    // Every справка checked, in the order read.
    QList<TIncomeStatement> Checked;
};

// The справки of the year last read into the windows, in force and checked:
// what the declaration window takes incomes from.
class TStatementsRead final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<TIncomeStatement> &Statements() const { return m_statements; }
    void SetStatements(const QList<TIncomeStatement> &statements);

Q_SIGNALS:
    void Changed();

private:
    QList<TIncomeStatement> m_statements;
};

// Reads every file whole; a file refused is left out with its message, and
// when every file is refused they are all named in one error. Keeps the
// справки in force; asks whose year when they are of several people
// or years; checks that year's справки by the law of their year. Nothing in
// the windows changes here. nullopt when the choice was cancelled.
std::optional<TStatementsForWindows> ReadStatementsForWindows(const QStringList &fileNames);

// One message for the files refused, each with its own message: "Не
// прочитаны файлы, остальные открыты (2):" and the messages, a line each.
QString RefusedFilesText(const QStringList &messages, bool othersOpened);
