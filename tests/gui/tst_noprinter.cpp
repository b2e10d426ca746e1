// SPDX-License-Identifier: MIT

// Printing on a system without any printer. The print system's address is set
// to a socket that does not exist before anything asks for printers, so Qt's
// print support finds none whatever the machine has.

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Printing.h"
#include "tax/common/Summary.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestNoPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noDefaultPrinter();
};

void TestNoPrinter::noDefaultPrinter()
{
    QVERIFY2(QPrinterInfo::availablePrinterNames().isEmpty(),
             "a printer is visible although the print system is out of reach");

    QStringList errors;
    ErrorDisplay::SetObserver([&](const QString &text) { errors << text; });
    int dialogs = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(window);
                dialog && dialog->isVisible()) {
                ++dialogs;
                dialog->reject();
            }
        }
    });
    watch.start(10);

    QWidget owner;
    for (int press = 1; press <= 2; ++press) {
        Guarded([&] { PrintLinesWithDialog(&owner, BuildSummaryLines({})); });
        QTest::qWait(50);
    }
    ErrorDisplay::SetObserver({});

    // Before any dialog, every time.
    QCOMPARE(errors, QStringList(2, u"There is no default printer currently selected."_s));
    QCOMPARE(dialogs, 0);
}

int main(int argc, char **argv)
{
    qputenv("CUPS_SERVER", "/nonexistent/monthtax-test/cups.sock");
    QApplication application(argc, argv);
    TestNoPrinter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_noprinter.moc"
