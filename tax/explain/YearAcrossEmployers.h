// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeStatement.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/LawRules.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One employer's part of a person's year, as its справка gives it over the
// sections the calculation covers. Money in kopecks.
struct TEmployerShare {
    TStatementEmployer Employer;
    QString Number; // НомСпр
    TKopecks Income = 0;
    TKopecks Base = 0;
    TKopecks Computed = 0;
    TKopecks Withheld = 0;
    TKopecks OverWithheld = 0;
    TKopecks NotWithheld = 0;
    TKopecks ChildDeductions = 0;
    // The part of the base and tax in the separate base of district
    // coefficients and northern allowances.
    TKopecks NorthernBase = 0;
    TKopecks NorthernComputed = 0;
};

// A person's year across the employers whose справки are given: what each
// withheld, the year's tax on the whole income, and what the tax office will
// ask for or can return after the year.
struct TYearAcrossEmployers {
    int Year = 0;
    TStatementPerson Person;
    std::vector<TEmployerShare> Employers;
    TEmployerShare Total; // the sums; Employer and Number empty
    bool Resident = true;
    // The scale of the year on the sum of the employers' bases, less what the
    // employers computed each on its own part (НК РФ ст. 224 п. 1, ст. 228 п. 6).
    TKopecks ScaleTax = 0;
    TKopecks ScaleExtra = 0;
    // Child deductions granted beyond what is due once for the whole income
    // (НК РФ ст. 218 п. 3), and the tax on them; negative: granted less.
    TKopecks ChildExcess = 0;
    TKopecks ChildExtra = 0;
    TKopecks YearTax = 0; // the year's tax on the whole income by the year's law
    TKopecks ToPay = 0;   // on the tax office's notice, by DueDate
    TKopecks ToClaim = 0; // returned on application
    QDate DueDate;
    QStringList Sentences; // each cause with its law; the last one the summary
};

// What one справка brings to its person's year across employers, all that is
// kept of it once it is checked: its figures and its year as the check
// mapped it.
struct TEmployerYear {
    TStatementPerson Person;
    TEmployerShare Share;
    TTaxpayerYear Year;
};

TEmployerYear EmployerYearOf(const TIncomeStatement &statement, const TStatementCheck &check);

// `employers` are one person's справки of one year (in force, from several
// employers), each as EmployerYearOf gives it.
TYearAcrossEmployers YearAcrossEmployers(const std::vector<TEmployerYear> &employers,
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
