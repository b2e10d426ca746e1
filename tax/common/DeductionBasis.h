// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Which of the four count buttons is chosen; None while no button is. The
// command line may give any count: TChildrenCount(n).
enum class TChildrenCount : int { None = -1, Zero = 0, One = 1, Two = 2, Three = 3 };

// The grounds for the standard deductions and the two monthly amounts (roubles)
// they give.
struct TDeductionBasis {
    TChildrenCount ChildrenCount = TChildrenCount::None;
    bool ChildDisability = false;
    bool ParentRefusal = false;
    bool VeteranOrHero = false;
    bool ChernobylLiquidator = false;
    // Which child, counted from 1, ChildDisability means; the windows know
    // only the first.
    int DisabledChild = 1;

    // How many children the chosen count names.
    int Children() const;
    qint32 ChildDeduction() const;
    qint32 PersonalDeduction() const;
};
