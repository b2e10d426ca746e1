// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Whether what the file `fileName` holds may take the place of the amounts
// typed in the income table since it was last read or saved. With such
// amounts it asks, as the sample year does, "Нет" (what Enter and closing
// answer) keeping them; without, it asks nothing.
bool FileMayReplaceWork(const QString &fileName);
