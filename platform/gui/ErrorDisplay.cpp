// SPDX-License-Identifier: MIT

#include "platform/gui/ErrorDisplay.h"

#include "platform/AppText.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {

ErrorDisplay::TObserver &observer()
{
    static ErrorDisplay::TObserver instance;
    return instance;
}

// A cell of a hostile salary file can make a message of megabytes, which no
// box lays out in a time a user would wait for; its middle gives way.
QString displayable(QString text)
{
    constexpr qsizetype Kept = 400;
    if (text.size() <= 2 * Kept + 1)
        return text;
    return text.left(Kept) + u'…' + text.right(Kept);
}

} // namespace

void ErrorDisplay::Show(const QString &message)
{
    const QString text = displayable(WithFullStop(message));
    if (observer()) {
        observer()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, AppTitle(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // A cell's text ends up in the message; it must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    // A plain OK, as on the message box of the program's own message, whatever
    // language Qt's standard buttons speak.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

void ErrorDisplay::SetObserver(TObserver newObserver)
{
    observer() = std::move(newObserver);
}
