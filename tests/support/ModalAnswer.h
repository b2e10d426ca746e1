// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal window that `open` shows: `answer` runs inside that
// window's loop, given the window (null if none is up), and the window is
// closed after it if the answer left it open, so that a failed check cannot
// leave the loop running. True only if the answer ran, and ran to its end: a
// check that fails inside returns early, and an `open` that shows no modal
// window returns before the answer had its turn.
[[nodiscard]] inline bool answerModal(const std::function<void()> &open,
                                      const std::function<void(QWidget *modal)> &answer)
{
    bool answered = false;
    QTimer timer; // gone on return: it never fires into a finished call
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        answer(modal);
        answered = !QTest::currentTestFailed();
        if (modal && modal->isVisible())
            modal->close();
    });
    timer.start(0);
    open();
    return answered;
}
