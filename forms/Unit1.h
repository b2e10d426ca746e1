// SPDX-License-Identifier: MIT

#pragma once

#include "forms/TableSource.h"
#include "income/IncomeTable.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QKeyEvent;
class QTableView;

// The income entry window. It holds the one income table of the program and
// shows it in a grid whose caption row and column are the view's headers.
class TForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TIncomeTable Table;

    QTableView *StringGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label1 = nullptr; // where the amounts came from
    QLabel *Label2 = nullptr; // why a typed key was refused
    QFrame *Splitter2 = nullptr;

    // True when the table holds no amounts of the user's, or the user answers
    // yes to replacing them with the sample year.
    bool SampleYearMayReplaceTable() const;
    // Prepares the window and shows it modeless: msg 1 is manual entry (wide
    // columns, the sample year); any other value shows the cells as they are.
    // Only monthtax calls it (editions/full); monthtax-manual shows the window
    // modal and refills it on every showing instead.
    void predv(int msg);

    // The widths manual entry gives the columns of the long captions; they
    // stay for the rest of the run.
    void WidenCaptionColumns();

    void Button1Click();
    void Button2Click();

    // The key handling of the grid and of its cell editor: the character
    // filter, Tab from cell to cell and out of the grid after the last one;
    // in the editor, Return that commits and goes down, and the arrows that
    // leave the text at its ends.
    bool FilterGridKey(QObject *target, QEvent *event);

    // Beeps and explains in Label2 why `text` (typed, pasted or dropped) was
    // not taken into the current cell.
    void RefuseText(const QString &text);

Q_SIGNALS:
    // "Сброс данных" is about to empty the table: figures made from it go.
    void ResetClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showSource();

    // The cell whose refused key Label2 explains: the hint stays while the
    // user goes on in that cell, so that it is read.
    QPersistentModelIndex m_hintCell;
};

extern TForm1 *Form1;
