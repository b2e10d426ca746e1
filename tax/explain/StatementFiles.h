// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "platform/Errors.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"
#include "tax/law/LawRules.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// A file of справки: where it is read from, and the name that messages and
// outputs give it ("-" for standard input kept in a file of its own).
struct TStatementFile {
    QString Path;
    QString Name;
};

// A person's year that справки in force give, before any of them is checked.
struct TPersonYearSummary {
    TStatementPerson Person;
    int Year = 0;
    QString EmployerName; // of its first справка
    int Statements = 0;
};

// What is done with the справки of files as they are read and checked.
struct TStatementFilesRun {
    // The law of a tax year; throws EAppError for a year it lacks, which
    // refuses the справки of that year.
    std::function<const TLawYear &(int year)> LawOf;
    const TLawRules *Rules = nullptr;
    // Which people's years to check, given all of them in the order of their
    // first справка; nullopt cancels. Unset: every справка in force, of a
    // person's year or not (a 2-НДФЛ of sign 2).
    std::function<std::optional<std::vector<std::size_t>>(
        const std::vector<TPersonYearSummary> &years)>
        Choose;
    // A file that cannot be read, refused whole before anything of it is checked.
    std::function<void(const TStatementFile &file, const EAppError &error)> FileRefused;
    // A справка in force and its check; an EAppError thrown here counts as
    // its failure, and keeps it out of its person's year across employers.
    std::function<void(const TStatementFile &file, const TIncomeStatement &statement,
                       const TStatementCheck &check)>
        Checked;
    std::function<void(const TStatementFile &file, const TIncomeStatement &statement,
                       const EAppError &error)>
        CheckFailed;
    // A person's year across employers, for each year of several справки
    // checked, after every справка.
    std::function<void(const TYearAcrossEmployers &year)> Across;
};

// From files to the checked year across employers: reads the files twice as
// streams, first to learn which справки are in force (the highest
// correction of each, StatementsInForce) and whose years they make up, then
// to check those in force one at a time, each dropped once handed on; of a
// year across employers only each справка's totals and year are kept. So
// memory follows the справки of one person, not the size of the files. The
// справки in force come in the order the files have them. False when the
// choice was cancelled.
bool CheckStatementFiles(const std::vector<TStatementFile> &files, const TStatementFilesRun &run);
