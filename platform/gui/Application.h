// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QString>

// The application object: its title is derived from the executable's name,
// and an exception that a handler let through is shown instead of ending the
// program (handlers catch their own; this is only the last net).
class TApplication final : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Qt's own dialogs and texts (open, save, print, standard buttons) in Russian,
// from the translations of Qt the system has; without them they stay English.
// Needs the application object; cheap to call again.
void UseRussianQtTexts();
