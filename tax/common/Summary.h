// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <array>

// The 26 lines of the printed summary from the thirteen field texts (months
// 1 to 12, then the period), each text put straight after its literal.
QStringList BuildSummaryLines(const std::array<QString, 13> &fieldTexts);
