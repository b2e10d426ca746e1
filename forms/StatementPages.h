// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/YearAcrossEmployers.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TSaveDialog;

// The payslip window's pages of справки о доходах. They show справки, not
// the income table: what they show stays until other справки replace it.

// "Год у нескольких работодателей": a person's year across the employers of
// the справки, what the tax office will ask for after it or what can be
// claimed back, and why; to copy or to save as CSV.
class TYearAcrossPage final : public QWidget {
    Q_OBJECT

public:
    explicit TYearAcrossPage(QWidget *parent = nullptr);

    QLabel *Label18 = nullptr;           // the person and the year
    QTableWidget *StringGrid2 = nullptr; // a row an employer, then the total
    QLabel *Label19 = nullptr;           // the year's tax, what is paid or claimed
    QPlainTextEdit *Memo2 = nullptr;     // the sentences with their laws
    QPushButton *Button2 = nullptr;      // "Копировать"
    QPushButton *Button3 = nullptr;      // "Сохранить в CSV"
    QLabel *Label21 = nullptr;           // where the last save went
    TSaveDialog *SaveDialog1 = nullptr;

    // The year, with each employer's справка checked on its own, a sentence
    // an employer, above the year's sentences.
    void ShowYearAcross(const TYearAcrossEmployers &year, const QStringList &employerVerdicts = {});

    // Back to saying where its справки come from, with `why`.
    void Clear(const QString &why);

    void Button2Click(); // the table and the sentences to the clipboard
    void Button3Click(); // the same as a CSV file

private:
    std::optional<TYearAcrossEmployers> m_year;
};

// "Справка о доходах": one справка's figures beside the computation of its
// year, the cause of a difference, and what the computation assumed.
class TStatementCheckPage final : public QWidget {
    Q_OBJECT

public:
    explicit TStatementCheckPage(QWidget *parent = nullptr);

    QLabel *Label20 = nullptr;           // the file, the справка, the person, the employer
    QTableWidget *StringGrid3 = nullptr; // figure, справка, computation, difference
    QPlainTextEdit *Memo3 = nullptr;     // the cause, the notes, the assumptions

    void ShowStatementCheck(const QString &fileName, const TIncomeStatement &statement,
                            const TStatementCheck &check);

    // The tax year of the справка shown; nullopt while none is.
    std::optional<int> StatementYear() const;

    // The windows' year changed since the check: the справка is checked again
    // against `year`, as the user corrected it; without one (the windows hold
    // no year of the справка's law) the page says its figures are of the year
    // before the change.
    void Recheck(const std::optional<TTaxpayerYear> &year);

    // Back to saying where its справка comes from, with `why`.
    void Clear(const QString &why);

private:
    QString heading() const;
    void showCheck(const TStatementCheck &check);

    QString m_fileName;
    std::optional<TIncomeStatement> m_statement;
};
