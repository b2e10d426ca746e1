// SPDX-License-Identifier: MIT

#include "platform/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowFrame.h"
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// What a box showed, read while it was open.
struct TShownBox {
    QString Title;
    QString Text;
    Qt::TextFormat Format = Qt::AutoText;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool Seen = false;
};

// Reads the box that `open` shows and closes it with its first button; Seen
// once the whole box was read.
TShownBox readBoxOf(const std::function<void()> &open)
{
    TShownBox shown;
    shown.Seen = answerModal(open, [&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Format = box->textFormat();
        shown.Icon = box->icon();
        for (const QAbstractButton *button : box->buttons())
            shown.Buttons << button->text();
        box->buttons().constFirst()->click();
    });
    return shown;
}

} // namespace

class TestErrorDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        const TShownBox box = readBoxOf([&] { ErrorDisplay::Show(message); });
        QVERIFY(box.Seen);
        QCOMPARE(box.Title, AppTitle());
        QCOMPARE(box.Text, shown);
        QCOMPARE(box.Format, Qt::PlainText);
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QStringList{u"OK"_s});
    }

    void plainMessageBox()
    {
        const TShownBox box = readBoxOf([] { ShowMessage(u"Не все ячейки заполнены"_s); });
        QVERIFY(box.Seen);
        QCOMPARE(box.Title, AppTitle());
        QCOMPARE(box.Text, u"Не все ячейки заполнены"_s); // no full stop added
        QCOMPARE(box.Icon, QMessageBox::NoIcon);
        QCOMPARE(box.Buttons, QStringList{u"OK"_s});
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
            int *Clicks;
            void Click()
            {
                ++*Clicks;
                throw EConvertError(u"''a'' is not a valid integer value"_s);
            }
        } handler;
        handler.Clicks = &clicks;
        ConnectHandler(button, &QPushButton::clicked, &handler, &THandler::Click);

        TShownBox box;
        QString modalAfter;
        QVERIFY(answerModal([&] { window.exec(); },
                            [&](QWidget *) {
                                box = readBoxOf([button] { button->click(); });
                                modalAfter = QApplication::activeModalWidget()
                                                 ? QApplication::activeModalWidget()->objectName()
                                                 : QString();
                                window.close();
                            }));
        QCOMPARE(clicks, 1);
        QVERIFY(box.Seen);
        QCOMPARE(box.Text, u"''a'' is not a valid integer value."_s);
        QCOMPARE(modalAfter, u"Modal"_s);
    }
};

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
