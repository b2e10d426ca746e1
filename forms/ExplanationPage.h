// SPDX-License-Identifier: MIT

#pragma once

#include "tax/explain/Explanation.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TSaveDialog;

// The calculation window's page "Подробный расчет": the last calculation a
// row a month, the sentences on what changed in which month, and the table
// to copy or to save as CSV.
class TExplanationPage final : public QWidget {
    Q_OBJECT

public:
    explicit TExplanationPage(QWidget *parent = nullptr);

    QLabel *Label66 = nullptr; // what the calculation followed
    QTableWidget *StringGrid1 = nullptr;
    QLabel *Label67 = nullptr; // "Что изменилось по месяцам:"
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *Button5 = nullptr; // "Копировать"
    QPushButton *Button4 = nullptr; // "Сохранить…"
    QLabel *Label70 = nullptr;      // where the last save went
    TSaveDialog *SaveDialog2 = nullptr;

    void ShowExplanation(TExplanation explanation);
    void Clear();
    const TExplanation &Explanation() const { return m_explanation; }

    void Button4Click(); // saves the table as CSV
    void Button5Click(); // copies the table, as Ctrl+C on it does

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTable();
    void copyPressed();

    TExplanation m_explanation;
};
