#include "platform/gui/WindowFrame.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QScreen>
#include <QWidget>

QFont WindowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

void UseWindowLook()
{
    // Set, not compared: asking for the style first would build the
    // platform's default one only to throw it away.
    if (!qApp->property("monthtaxLook").toBool()) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        qApp->setProperty("monthtaxLook", true);
    }
    if (QApplication::font() != WindowFont())
        QApplication::setFont(WindowFont());
}

void CentreOnDesktop(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    QRect placed(QPoint(0, 0), window.size());
    placed.moveCenter(screen->availableGeometry().center());
    window.move(placed.topLeft());
}

void SetUpToolWindow(QDialog &window, const char *name, const QString &title, QSize clientSize,
                     TWindowSizing sizing)
{
    window.setObjectName(QLatin1StringView(name));
    window.setWindowTitle(title);
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    if (sizing == TWindowSizing::Fixed)
        window.setFixedSize(clientSize);
    else
        window.resize(clientSize);
    CentreOnDesktop(window);
}
