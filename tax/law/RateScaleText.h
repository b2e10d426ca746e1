// SPDX-License-Identifier: MIT

#pragma once

#include "tax/law/RateScale.h"

#include <QString>

#include <vector>

// "13 % с базы до 2 400 000 руб.; 15 % с части свыше 2 400 000 руб. до …",
// or "13 % со всей налоговой базы": a scale as sentences name it.
QString RateScaleText(const std::vector<TRateBracket> &scale);
