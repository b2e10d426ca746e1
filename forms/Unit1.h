// SPDX-License-Identifier: MIT

#pragma once

#include "income/IncomeTable.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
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
    QLabel *Label1 = nullptr;
    QFrame *Splitter2 = nullptr;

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
    // filter, Tab that wraps within the grid, Enter that does nothing.
    bool FilterGridKey(QObject *target, QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void moveToNextCell(bool forward);
};

extern TForm1 *Form1;
