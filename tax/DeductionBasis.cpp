// SPDX-License-Identifier: MIT

#include "tax/DeductionBasis.h"

qint32 TDeductionBasis::ChildDeduction() const
{
    qint32 amount = 0;
    switch (ChildrenCount) {
    case TChildrenCount::None:
    case TChildrenCount::Zero:
        return 0; // the two flags double nothing
    case TChildrenCount::One:
        amount = 1000;
        break;
    case TChildrenCount::Two:
        amount = 2000;
        break;
    case TChildrenCount::Three:
        amount = 3000;
        break;
    }
    if (ChildDisability)
        amount *= 2;
    if (ParentRefusal)
        amount *= 2;
    return amount;
}

qint32 TDeductionBasis::PersonalDeduction() const
{
    if (ChernobylLiquidator)
        return 3000;
    return VeteranOrHero ? 500 : 400;
}
