// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"

// The grounds for the standard deductions as the deduction basis window
// would set them.
inline TDeductionBasis BasisOf(TChildrenCount count, bool disability = false, bool refusal = false,
                               bool veteran = false, bool chernobyl = false)
{
    TDeductionBasis basis;
    basis.ChildrenCount = count;
    basis.ChildDisability = disability;
    basis.ParentRefusal = refusal;
    basis.VeteranOrHero = veteran;
    basis.ChernobylLiquidator = chernobyl;
    return basis;
}
