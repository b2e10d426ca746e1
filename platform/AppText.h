// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The caption of every message box: the title for the running program's
// executable.
QString AppTitle();

// The title every message box carries: the executable's file name without its
// folder, cut before its first full stop, all but the first character lower case.
QString ApplicationTitleFor(const QString &executablePath);

// The message as the error box shows it: a full stop is added when the last
// character sorts after the full stop itself.
QString WithFullStop(const QString &message);
