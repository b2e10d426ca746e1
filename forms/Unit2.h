// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QPlainTextEdit;

// The help window: a fixed text about what the program computes.
class TForm2 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
};

extern TForm2 *Form2;
