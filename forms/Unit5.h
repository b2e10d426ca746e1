// SPDX-License-Identifier: MIT

#pragma once

#include "platform/gui/WindowFrame.h"

#include <QStringList>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TExplanationPage;
struct TTaxPeriod;

// The calculation window: the results page with the thirteen result fields
// beside their formulas, the legend page and the page of the detailed
// calculation.
class TForm5 final : public TNoDefaultButtonDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "Расчет НДФЛ"
    QWidget *TabSheet2 = nullptr; // "Условные обозначения"

    // "Подробный расчет": the last calculation month by month.
    TExplanationPage *TabSheet3 = nullptr;

    // Edit1 ... Edit12: the tax of each month; Edit13: the tax of the period.
    std::array<QLineEdit *, 13> Edit{};

    QPushButton *Button1 = nullptr; // "Расчет НДФЛ"
    QPushButton *Button2 = nullptr; // "Сброс данных"
    QPushButton *Button3 = nullptr; // "Печать"
    // The line buffer of the printed summary; never shown.
    QPlainTextEdit *Memo1 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void TabSheet1MouseMove();

    // Caption and formulas for the period chosen in the tax period window;
    // the results of the other rules are emptied.
    void ShowTaxPeriod(const TTaxPeriod &period);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createResultsPage();
    void createLegendPage();
};

extern TForm5 *Form5;
