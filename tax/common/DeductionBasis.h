// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Which of the four count buttons is chosen; None while no button is.
enum class TChildrenCount { None, Zero, One, Two, Three };

// The grounds for the standard deductions and the two monthly amounts (roubles)
// they give.
struct TDeductionBasis {
    TChildrenCount ChildrenCount = TChildrenCount::None;
    bool ChildDisability = false;
    bool ParentRefusal = false;
    bool VeteranOrHero = false;
    bool ChernobylLiquidator = false;

    // How many children the chosen button counts: 0 to 3.
    int Children() const;
    qint32 ChildDeduction() const;
    qint32 PersonalDeduction() const;
};
