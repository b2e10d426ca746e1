// SPDX-License-Identifier: MIT

#pragma once

// The parts of the report that the справки о доходах add: the check of the
// employer's figures after each справка's month table, and a person's year
// across employers, in the text and JSON formats (UTF-8).

#include <QStringView>

#include <string>
#include <string_view>

struct TIncomeStatement;
struct TStatementCheck;
struct TYearAcrossEmployers;

// The check as lines of text, amounts with `separator` before their kopecks.
std::string StatementCheckText(const TStatementCheck &check, std::string_view separator);

// The справка and its check as JSON members (",\"statement\":{…},\"check\":{…}")
// of the month table's record.
std::string StatementCheckJson(QStringView fileName, const TIncomeStatement &statement,
                               const TStatementCheck &check);

std::string YearAcrossText(const TYearAcrossEmployers &year, std::string_view separator);

// {"year_across_employers":{…}}
std::string YearAcrossJson(const TYearAcrossEmployers &year);
