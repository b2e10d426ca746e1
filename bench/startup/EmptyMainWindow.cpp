// The yardsticks of the start-up bench: an empty main window, and (built with
// WITH_MENU) the same window with a one-menu bar, the least a program with
// any text on screen pays for (font database, text shaping).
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
    window.menuBar()->addMenu(QStringLiteral("Работа с системой"));
#endif
    window.resize(661, 362);
    window.show();
    return QApplication::exec();
}
