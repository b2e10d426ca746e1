// SPDX-License-Identifier: MIT

#include "platform/gui/MessageBox.h"

#include "platform/gui/Application.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::function<void(const QString &)> &observer()
{
    static std::function<void(const QString &)> instance;
    return instance;
}

} // namespace

void ShowMessage(const QString &text)
{
    if (observer()) {
        observer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, AppTitle(), text);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void SetMessageObserver(std::function<void(const QString &text)> newObserver)
{
    observer() = std::move(newObserver);
}
