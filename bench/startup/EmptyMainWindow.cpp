// SPDX-License-Identifier: MIT

// The yardsticks of the start-up bench: an empty main window, and (built with
// WITH_MENU) the same window with the two top-level menus of monthtax's main
// window, the least a program with that text on screen pays for (the font
// database, Cyrillic text shaping).
#include <QApplication>
#include <QMainWindow>
#ifdef WITH_MENU
#include <QMenuBar>
#endif

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("empty"));
#ifdef WITH_MENU
    window.menuBar()->addMenu(QStringLiteral("&Работа с системой"));
    window.menuBar()->addMenu(QStringLiteral("&Справка"));
#endif
    window.resize(661, 362);
    window.show();
    return QApplication::exec();
}
