// SPDX-License-Identifier: MIT

#pragma once

#include "forms/YearInput.h"
#include "platform/gui/WindowFrame.h"

#include <QStringList>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TExplanationPage;
class TSaveDialog;
class TYearChartPage;
struct TTaxPeriod;

// The calculation window: the results page with the thirteen result fields
// beside their formulas, the legend page, the page of the detailed
// calculation and the chart of the year.
class TForm5 final : public TNoDefaultButtonDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "Расчет НДФЛ"
    QWidget *TabSheet2 = nullptr; // "Условные обозначения"

    // "Подробный расчет": the last calculation month by month.
    TExplanationPage *TabSheet3 = nullptr;
    // "График": the last calculation's year as a chart.
    TYearChartPage *TabSheet4 = nullptr;

    // Edit1 ... Edit12: the tax of each month; Edit13: the tax of the period.
    std::array<QLineEdit *, 13> Edit{};

    QPushButton *Button1 = nullptr; // "Расчет НДФЛ"
    QPushButton *Button2 = nullptr; // "Сброс данных"
    QPushButton *Button3 = nullptr; // "Печать"
    QPushButton *Button6 = nullptr; // "Сохранить отчет в PDF…"
    TSaveDialog *SaveDialog3 = nullptr;
    // The line buffer of the printed summary; never shown.
    QPlainTextEdit *Memo1 = nullptr;
    // Which rules the figures follow, in one line above them.
    QLabel *Label68 = nullptr;
    // The legend of a law year: its rules, in place of the formulas' symbols.
    QPlainTextEdit *Memo3 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void TabSheet1MouseMove();

    // Caption, formulas, the line on the rules and the legend for the period
    // chosen in the tax period window; the results of the other rules are
    // emptied.
    void ShowTaxPeriod(const TTaxPeriod &period);

    // The calculation whose figures the fields show, while the table, the
    // grounds and the period are still what it was made from; null otherwise.
    const TYearCalculation *LastCalculation() const;

    // The table, the grounds or the period changed: figures made from other
    // inputs are emptied, as the reset button empties them.
    void InputsChanged();

Q_SIGNALS:
    // A calculation found a month's non-taxable sum.
    void NonTaxableFigured(int month, const QString &value);
    // The results page's rule for printing: whether the period's tax is shown.
    void PeriodTaxShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createResultsPage();
    void createLegendPage();

    // The inputs of the run whose figures the fields show, even a run that
    // failed part-way; the calculation itself only when it went through.
    std::optional<TYearInput> m_shownInput;
    std::optional<TYearCalculation> m_lastCalculation;
};

extern TForm5 *Form5;
