// SPDX-License-Identifier: MIT

#include "platform/gui/WindowFrame.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QProxyStyle>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

// None of the tool windows has a cancel button, so Escape, which a dialog
// takes for one, closes none of them. Keys their controls use stay theirs.
class TEscapeKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Fusion, whose menu bar the keyboard reaches as on other desktops: Alt
// pressed and released alone selects the first menu.
class TWindowStyle final : public QProxyStyle {
public:
    TWindowStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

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
        QApplication::setStyle(new TWindowStyle);
        qApp->setProperty("monthtaxLook", true);
    }
    if (QApplication::font() != WindowFont())
        QApplication::setFont(WindowFont());
}

void ShowModeless(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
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
                     TWindowSizing sizing, TCancelButton cancel)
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
    if (cancel == TCancelButton::None)
        window.installEventFilter(new TEscapeKeeper(&window));
}

void TNoDefaultButtonDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible)
        for (QPushButton *button : findChildren<QPushButton *>())
            button->setDefault(false);
}
