// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QLabel;

// A refused key is seen: the fields of amounts take digits only, and what the
// user typed instead is answered with a beep and a hint beside the field.

// The hint for the refused characters: amounts are whole roubles typed as
// digits, and kopecks are not entered where a comma or a point was typed.
QString RefusedKeyHint(const QString &refused);

// Beeps and shows RefusedKeyHint in `hint`.
void SignalRefusedKey(QLabel &hint, const QString &refused);
