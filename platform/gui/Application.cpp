// SPDX-License-Identifier: MIT

#include "platform/gui/Application.h"

#include "platform/AppText.h"
#include "platform/gui/ErrorDisplay.h"

#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void UseRussianQtTexts()
{
    if (qApp->findChild<QTranslator *>(QStringLiteral("QtRussian"), Qt::FindDirectChildrenOnly))
        return;
    // Only qtbase: the catalogue of Qt's widgets and dialogs, mapped from
    // disk rather than read, so that start-up does not wait for it.
    auto *translator = new QTranslator(qApp);
    translator->setObjectName(QStringLiteral("QtRussian"));
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
