// SPDX-License-Identifier: MIT

#pragma once

#include "platform/gui/WindowFrame.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TChoiceDelegate;
class TSaveDialog;

// The declaration window: what a taxpayer claims back by a declaration —
// the incomes of the years, the expenses by year and kind of that year's
// law, the homes — and, once computed, what comes back each year and the
// declaration's sheets to copy into the personal account's form. Modeless;
// made on first use. "Рассчитать" checks everything and computes all of it
// or nothing.
class TForm10 final : public TNoDefaultButtonDialog {
    Q_OBJECT

public:
    explicit TForm10(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the income year of the declaration
    QLabel *Label2 = nullptr;
    QDateEdit *DateEdit1 = nullptr; // the filing date
    QCheckBox *CheckBox1 = nullptr; // pensioner
    QPushButton *Button1 = nullptr; // "Рассчитать"
    QLabel *Label3 = nullptr;       // computed, or changed since
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;        // "Доходы"
    QTableWidget *StringGrid3 = nullptr; // the incomes by year and agent
    QPushButton *Button2 = nullptr;      // "Добавить доход"
    QPushButton *Button3 = nullptr;      // "Удалить доход"
    QPushButton *Button10 = nullptr;     // "Доходы из справок"
    QPushButton *Button11 = nullptr;     // "Доходы из расчета"
    QWidget *TabSheet2 = nullptr;        // "Расходы"
    QTableWidget *StringGrid1 = nullptr; // the expenses
    QPushButton *Button4 = nullptr;      // "Добавить расход"
    QPushButton *Button5 = nullptr;      // "Удалить расход"
    QLabel *Label4 = nullptr;            // what proves the current row's kind
    QWidget *TabSheet3 = nullptr;        // "Жилье"
    QTableWidget *StringGrid2 = nullptr; // the property objects
    QPushButton *Button6 = nullptr;      // "Добавить объект"
    QPushButton *Button7 = nullptr;      // "Удалить объект"
    QWidget *TabSheet4 = nullptr;        // "Возврат по годам"
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button9 = nullptr; // "Сохранить отчет в PDF…"
    TSaveDialog *SaveDialog6 = nullptr;
    QWidget *TabSheet5 = nullptr;        // "Листы декларации"
    QTableWidget *StringGrid4 = nullptr; // the sheets' figures, each with a copy button
    QPushButton *Button8 = nullptr;      // "Копировать листы"
    QWidget *TabSheet6 = nullptr;        // "График"
    QLabel *Label8 = nullptr;            // said while there is nothing to draw
    QWidget *ChartView1 = nullptr;       // a chart view; null until the page is first shown

    enum TIncomeColumn {
        IncomeYear,
        IncomeAgent,
        IncomeInn,
        IncomeAmount,
        IncomeWithheld,
        IncomeFrom
    };
    enum TExpenseColumn { ExpenseYear, ExpenseKind, ExpenseFor, ExpenseWhom, ExpenseAmount };
    enum TObjectColumn {
        ObjectName,
        ObjectKind,
        ObjectShare,
        ObjectRight,
        ObjectCost,
        ObjectInterest,
        ObjectLoanYear,
        ObjectUsedBefore,
        ObjectFirstYear,
        ObjectGiven,
    };
    enum TSheetColumn { SheetLine, SheetFigure, SheetValue, SheetCopy };

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();

    // The справки read into the windows changed: Button10 offers theirs.
    void StatementsReadChanged();

    // The controls show the declaration of `incomeYear`, its incomes marked
    // as coming `from`; results are gone. What the controls do not show is
    // kept for ReadControls.
    void ShowDeclaration(const TDeclaration &declaration, int incomeYear,
                         const QString &from = QStringLiteral("введено"));

    // The controls as a declaration and its income year; nullopt with every
    // fault, each naming where it is, when any is wrong.
    std::optional<TDeclaration> ReadControls(QStringList &faults, int &incomeYear) const;

    // The declaration read from or saved to `fileName`: what the controls
    // hold now is no longer unsaved work.
    void MarkAsFile(const QString &fileName);
    const QString &FileName() const { return m_fileName; }
    // Whether the controls hold other than what was last read or saved (at
    // first, the empty declaration).
    bool HasUnsavedChanges() const;

    // The last computation, while the controls still show its inputs.
    const std::optional<TRefundRecord> &Record() const { return m_record; }

private:
    void createTop();
    void createIncomes();
    void createExpenses();
    void createObjects();
    void createResults();
    void appendIncomeRow(const TRefundIncome &income, int year, const QString &from);
    // Rows taken from elsewhere, each with its year and where it came from, in
    // place of the rows taken from there before; what the agents gave for
    // children in each year taken.
    struct TTakenIncome {
        int Year = 0;
        TRefundIncome Income;
        QString From;
    };
    void takeIncomes(const std::vector<TTakenIncome> &rows,
                     const std::map<int, TKopecks> &childrenGiven);
    void appendExpenseRow(const TRefundExpense &expense);
    void appendObjectRow(const TRefundObject &object);
    void showResults(const TDeclaration &declaration, int incomeYear);
    void showKindHint();
    void drawChart();
    void addRow(QTableWidget &grid, int column, const std::function<void(int year)> &append);
    void removeRow(QTableWidget &grid);
    void controlsChanged();

    // The controls' state as a file would hold it, as last read or saved.
    QByteArray controlsState() const;

    TDeclaration m_shown;
    std::optional<TRefundRecord> m_record;
    TDeclaration m_computed; // what m_record was computed from
    int m_computedYear = 0;
    bool m_stale = false; // the controls changed since
    QString m_fileName;
    QByteArray m_savedState;
    std::optional<TDeclarationSheets> m_sheets; // of the income year
    TChoiceDelegate *m_kinds = nullptr;
    bool m_filling = false;
};

extern TForm10 *Form10;
