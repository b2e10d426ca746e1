// SPDX-License-Identifier: MIT

#pragma once

#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundRules.h"

#include <QString>
#include <QStringList>

#include <vector>

// The refund's record in words, for every output that shows it (the command
// line's text, the declaration window, its report): the years with each base
// and each deduction, its cause and law; the declaration's sheets line by
// line, each figure apart so that it can be copied alone; the plan of the
// years. Amounts with the decimal separator given. Only the record is worded:
// no rule is looked up here.

// A kind of deduction by the record's name ("treatment", "purchase", "gto"),
// and an expense kind; the name itself where it has no words.
QString RefundWhatText(const QString &what);
QString ExpenseKindText(TExpenseKind kind);
// What proves an expense of the kind, in one line.
QString ExpenseKindHint(TExpenseKind kind);
// "основная база", "база районных коэффициентов и северных надбавок", …
QString RefundBaseText(TRefundBase base);
// What a home is: "квартира", "жилой дом", …; empty where not said.
QString PropertyKindText(TPropertyKind kind);
// Whom an expense was for: "сам", "ребенок", ...
QString RelationText(TRelation relation);

// "Декларация: NAME (ИНН …), дата подачи DD.MM.YYYY".
QString RefundHeadingText(const QString &name, const TDeclaration &declaration,
                          const TRefundRecord &record);

// A year: its status and law, each base before, each deduction, each base
// after, what the closed window lost and the year's total. The first line
// has no indent, the others two spaces.
QStringList RefundYearLines(const TDeclaration &declaration, const TRefundYearRecord &year,
                            const QString &separator);

// A figure of a sheet: "доходы 1200000.00" with what follows it, if anything.
struct TSheetFigure {
    QString Label;
    QString Value;
    QString Note;
};

// A line of a sheet: "Раздел 2 (основная база)" and its figures.
struct TSheetLine {
    QString Title;
    std::vector<TSheetFigure> Figures;
};

struct TDeclarationSheets {
    QString Heading; // "Листы декларации за 2024 год (…):"
    std::vector<TSheetLine> Lines;
};

// The sheets of a year's declaration as the record fills them.
TDeclarationSheets DeclarationSheets(const TDeclaration &declaration, const TRefundYearRecord &year,
                                     const QString &separator);
// "Title: label value, label value."
QString SheetLineText(const TSheetLine &line);
// The heading and every line, one a line: a sheet as text to paste.
QString DeclarationSheetsText(const TDeclarationSheets &sheets);

// The status of a year: when its window closes or closed.
QString RefundYearStatusText(const TRefundYearRecord &year);

// "План по годам:", a line a year (indented two spaces), "Итого к возврату: …".
QStringList RefundPlanLines(const TRefundRecord &record, const QString &separator);
