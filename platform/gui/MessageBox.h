// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

// The program's own message: a plain box captioned with the application
// title, no icon, one "OK" button.
void ShowMessage(const QString &text);

// While set, ShowMessage hands the text to the observer instead of opening a box.
void SetMessageObserver(std::function<void(const QString &text)> observer);
