// SPDX-License-Identifier: MIT

#pragma once

#include "platform/gui/WindowFrame.h"
#include "tax/common/DeductionBasis.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The deduction basis window. The grounds live only in its controls; the
// calculation reads them through Basis() each time it runs.
class TForm4 final : public TNoDefaultButtonDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);

    QFrame *Splitter2 = nullptr;
    QLabel *Label7 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "0"
    QRadioButton *RadioButton2 = nullptr; // "1"
    QRadioButton *RadioButton3 = nullptr; // "2"
    QRadioButton *RadioButton4 = nullptr; // "3"
    QButtonGroup *ChildrenCountGroup = nullptr;
    QLabel *Label15 = nullptr;
    QCheckBox *CheckBox1 = nullptr; // child's disability
    QLabel *Label16 = nullptr;
    QCheckBox *CheckBox2 = nullptr; // one parent's refusal
    QLabel *Label18 = nullptr;
    QCheckBox *CheckBox4 = nullptr; // Chernobyl liquidator
    QLabel *Label17 = nullptr;
    QCheckBox *CheckBox3 = nullptr; // veteran or hero
    QFrame *Splitter1 = nullptr;
    QPushButton *Button1 = nullptr;

    // The grounds as the controls state them now; a disabled box counts like
    // an enabled one.
    TDeductionBasis Basis() const;
    // Ticks the 500 and the 3000 rouble grounds as a year file states them.
    void SetStatuses(bool veteran, bool chernobyl);

    void RadioButton1Click();
    void RadioButton1MouseMove();
    void Button1Click();

Q_SIGNALS:
    // A count button or a check box changed; Basis() may differ.
    void BasisChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TForm4 *Form4;
