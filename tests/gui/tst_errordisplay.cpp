#include "platform/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// What a box showed, read while it was open.
struct TShownBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool seen = false;
};

// Reads the box that opens next and closes it with its only button.
void readNextBox(TShownBox &shown)
{
    QTimer::singleShot(0, qApp, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.seen = true;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.format = box->textFormat();
        shown.icon = box->icon();
        for (const QAbstractButton *button : box->buttons())
            shown.buttons << button->text();
        box->buttons().constFirst()->click();
    });
}

} // namespace

class TestErrorDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseWindowLook(); }

    void errorBox_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("conversion error") << u"''12a'' is not a valid integer value"_s
                                          << u"''12a'' is not a valid integer value."_s;
        QTest::newRow("ends in a full stop")
            << u"Printer selected is not valid."_s << u"Printer selected is not valid."_s;
        QTest::newRow("markup stays text") << u"<b>12</b>"_s << u"<b>12</b>."_s;
        const QString huge =
            u"''"_s + QString(1 << 20, u'7') + u"'' is not a valid integer value"_s;
        QTest::newRow("a megabyte cell keeps both ends")
            << huge << huge.left(400) + u'…' + (huge + u'.').right(400);
    }

    void errorBox()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TShownBox box;
        readNextBox(box);
        ErrorDisplay::Show(message);
        QVERIFY(box.seen);
        QCOMPARE(box.title, AppTitle());
        QCOMPARE(box.text, shown);
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
    }

    void plainMessageBox()
    {
        TShownBox box;
        readNextBox(box);
        ShowMessage(u"Не все ячейки заполнены"_s);
        QVERIFY(box.seen);
        QCOMPARE(box.title, AppTitle());
        QCOMPARE(box.text, u"Не все ячейки заполнены"_s); // no full stop added
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
    }

    void guardedSkipsTheRestAndKeepsWhatWasDone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("our error") << 0 << u"''x'' is not a valid integer value."_s;
        QTest::newRow("standard exception") << 1 << u"std::bad_alloc."_s;
    }

    void guardedSkipsTheRestAndKeepsWhatWasDone()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QStringList errors;
        ErrorDisplay::SetObserver([&errors](const QString &text) { errors << text; });
        const auto fail = [kind] {
            if (kind == 0)
                throw EConvertError(u"''x'' is not a valid integer value"_s);
            throw std::bad_alloc();
        };
        int steps = 0;
        Guarded([&] {
            ++steps;
            fail();
            ++steps;
        });
        ErrorDisplay::SetObserver({});
        QCOMPARE(steps, 1);
        QCOMPARE(errors, QStringList{shown});
    }

    // A handler that fails inside a modal window's own loop: the box shows,
    // and the window is still open and modal after it.
    void failureInsideAModalLoop()
    {
        QDialog window;
        window.setObjectName(u"Modal"_s);
        auto *button = new QPushButton(u"Go"_s, &window);
        int clicks = 0;
        struct THandler : QObject {
            int *clicks;
            void Click()
            {
                ++*clicks;
                throw EConvertError(u"''a'' is not a valid integer value"_s);
            }
        } handler;
        handler.clicks = &clicks;
        ConnectHandler(button, &QPushButton::clicked, &handler, &THandler::Click);

        TShownBox box;
        QString modalAfter;
        QTimer::singleShot(0, &window, [&] {
            readNextBox(box);
            button->click();
            modalAfter = QApplication::activeModalWidget()
                             ? QApplication::activeModalWidget()->objectName()
                             : QString();
            window.close();
        });
        window.exec();
        QCOMPARE(clicks, 1);
        QVERIFY(box.seen);
        QCOMPARE(box.text, u"''a'' is not a valid integer value."_s);
        QCOMPARE(modalAfter, u"Modal"_s);
    }
};

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
