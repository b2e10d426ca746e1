// SPDX-License-Identifier: MIT

#include "assets/Assets.h"

#include <QString>

QPixmap MainPicture()
{
    return QPixmap(QStringLiteral(":/assets/picture.jpg"));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/assets/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
