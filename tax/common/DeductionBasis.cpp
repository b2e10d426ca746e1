// SPDX-License-Identifier: MIT

#include "tax/common/DeductionBasis.h"

int TDeductionBasis::Children() const
{
    switch (ChildrenCount) {
    case TChildrenCount::None:
    case TChildrenCount::Zero:
        return 0;
    case TChildrenCount::One:
        return 1;
    case TChildrenCount::Two:
        return 2;
    case TChildrenCount::Three:
        return 3;
    }
    return 0;
}

qint32 TDeductionBasis::ChildDeduction() const
{
    qint32 amount = 1000 * Children(); // with no children the two flags double nothing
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
