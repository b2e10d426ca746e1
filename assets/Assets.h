// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QPixmap>

// The picture stretched over the main window, 350 x 292 pixels.
QPixmap MainPicture();

// The icon of every window, in 16, 24, 32 and 48 pixels.
QIcon ProgramIcon();
