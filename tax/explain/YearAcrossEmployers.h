// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/EmployersYear.h"
#include "tax/law/LawRules.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// A person's year across the employers whose справки are given: the
// record of the year of the whole income (ComputeEmployersYear) in words,
// each cause with its law, the last ones the summary.
struct TYearAcrossEmployers : TEmployersYearResults {
    TStatementPerson Person;
    QStringList Sentences;
};

// A record of the year in words, and nothing else: the person is whose the
// справки are.
TYearAcrossEmployers WordYearAcross(TEmployersYearResults record, const TStatementPerson &person);

// What one справка brings to its person's year across employers, all that is
// kept of it once it is checked: whose it is, its figures and its year as the
// check mapped it.
struct TCheckedEmployer {
    TStatementPerson Person;
    TEmployerYear Employer;
};

TCheckedEmployer EmployerYearOf(const TIncomeStatement &statement, const TStatementCheck &check);

// `employers` are one person's справки of one year (in force, from several
// employers), each as EmployerYearOf gives it: their year computed and
// worded.
TYearAcrossEmployers YearAcrossEmployers(const std::vector<TCheckedEmployer> &employers,
                                         const TLawYear &law);

// The same from the справки and their checks, in the same order.
TYearAcrossEmployers YearAcrossEmployers(const std::vector<const TIncomeStatement *> &statements,
                                         const std::vector<const TStatementCheck *> &checks,
                                         const TLawYear &law);

// "Год по всем работодателям: Фамилия Имя Отчество, ИНН …, 2025 год"
QString YearAcrossTitle(const TYearAcrossEmployers &year);

// "Налог за год по всему доходу": what YearTax is called.
QString YearTaxCaption();

// What the tax office will ask for and by when, or that nothing is to be
// paid; then what can be claimed back. The year's last sentences.
QStringList YearAcrossSettlement(const TYearAcrossEmployers &year);

// The year as a table: the captions, then a line an employer and the total
// ("Всего"): name, ИНН/КПП, справка number, income, base, tax computed,
// withheld and not withheld, money in roubles and kopecks after a comma.
std::vector<QStringList> YearAcrossTable(const TYearAcrossEmployers &year);

// The table, the year's tax and the sentences, for a spreadsheet (see
// SpreadsheetTsv and SpreadsheetCsv).
QString YearAcrossTsv(const TYearAcrossEmployers &year);
QByteArray YearAcrossCsv(const TYearAcrossEmployers &year);

// The key that tells one person's справки from another's: the ИНН, or the
// name and date of birth where there is none; with the tax year.
QString PersonYearKey(const TIncomeStatement &statement);
