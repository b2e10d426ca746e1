// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The one place where errors reach the user: a modal box captioned with the
// application title, the error icon and one OK button, after the full-stop rule.
namespace ErrorDisplay {

void Show(const QString &message);

// While set, Show hands the text as it would be shown to the observer instead
// of opening a box, so that tests see errors without a blocking dialog.
using TObserver = std::function<void(const QString &shownText)>;
void SetObserver(TObserver observer);

} // namespace ErrorDisplay

// Runs an event handler so that no exception leaves it into Qt's frames: the
// rest of the handler is skipped, what it changed stays, and the message goes
// to the error display.
template <typename Handler> void Guarded(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const EAppError &error) {
        ErrorDisplay::Show(error.Message());
    } catch (const std::exception &error) {
        ErrorDisplay::Show(QString::fromUtf8(error.what()));
    } catch (...) {
        ErrorDisplay::Show(QStringLiteral("Unknown error"));
    }
}

// Connects a signal to a handler of the receiver, run through Guarded; the
// signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Receiver>
void ConnectHandler(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)())
{
    QObject::connect(sender, signal, receiver,
                     [receiver, handler] { Guarded([&] { (receiver->*handler)(); }); });
}
