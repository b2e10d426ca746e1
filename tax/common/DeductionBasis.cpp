// SPDX-License-Identifier: MIT

#include "tax/common/DeductionBasis.h"

#include <algorithm>

int TDeductionBasis::Children() const
{
    return std::max(0, int(ChildrenCount));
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
