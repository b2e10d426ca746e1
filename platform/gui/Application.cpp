// SPDX-License-Identifier: MIT

#include "platform/gui/Application.h"

#include "platform/AppText.h"
#include "platform/gui/ErrorDisplay.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString AppTitle()
{
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}
