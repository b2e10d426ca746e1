// SPDX-License-Identifier: MIT

#include "platform/AppText.h"
#include "platform/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowFrame.h"
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <new>
#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TQuestionAnswer)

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
    // Qt's standard buttons speak Russian, as in the programs.
    void initTestCase()
    {
        UseWindowLook();
        UseRussianQtTexts();
    }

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

    void questionBox_data()
    {
        QTest::addColumn<QString>("question"); // "save", "yes/no" or "yes/no/cancel"
        QTest::addColumn<QString>("press");    // a button's caption, Enter or Escape
        QTest::addColumn<TQuestionAnswer>("answer");

        QTest::newRow("Да") << u"yes/no"_s << u"Да"_s << TQuestionAnswer::Yes;
        QTest::newRow("Нет") << u"yes/no"_s << u"Нет"_s << TQuestionAnswer::No;
        QTest::newRow("Enter keeps the amounts")
            << u"yes/no"_s << u"Enter"_s << TQuestionAnswer::No;
        QTest::newRow("Escape keeps them too") << u"yes/no"_s << u"Escape"_s << TQuestionAnswer::No;
        QTest::newRow("Сохранить") << u"save"_s << u"Сохранить"_s << TQuestionAnswer::Save;
        QTest::newRow("Не сохранять") << u"save"_s << u"Не сохранять"_s << TQuestionAnswer::Discard;
        QTest::newRow("Отмена") << u"save"_s << u"Отмена"_s << TQuestionAnswer::Cancel;
        QTest::newRow("Enter saves") << u"save"_s << u"Enter"_s << TQuestionAnswer::Save;
        QTest::newRow("Escape cancels") << u"save"_s << u"Escape"_s << TQuestionAnswer::Cancel;
        QTest::newRow("apply: Да") << u"yes/no/cancel"_s << u"Да"_s << TQuestionAnswer::Yes;
        QTest::newRow("apply: Нет") << u"yes/no/cancel"_s << u"Нет"_s << TQuestionAnswer::No;
        QTest::newRow("apply: Enter withdraws")
            << u"yes/no/cancel"_s << u"Enter"_s << TQuestionAnswer::Cancel;
        QTest::newRow("apply: Escape withdraws")
            << u"yes/no/cancel"_s << u"Escape"_s << TQuestionAnswer::Cancel;
    }

    void questionBox()
    {
        QFETCH(QString, question);
        QFETCH(QString, press);
        QFETCH(TQuestionAnswer, answer);
        TQuestionAnswer given{};
        QString title;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QVERIFY(answerModal(
            [&] {
                given = question == u"save"_s     ? AskSaveDiscardCancel(u"Сохранить?"_s)
                        : question == u"yes/no"_s ? AskYesNo(u"Заменить?"_s)
                                                  : AskYesNoCancel(u"Применить?"_s);
            },
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                title = box->windowTitle();
                icon = box->icon();
                for (const QAbstractButton *button : box->buttons())
                    buttons << button->text();
                if (press == u"Enter"_s || press == u"Escape"_s) {
                    QTest::keyClick(box, press == u"Enter"_s ? Qt::Key_Return : Qt::Key_Escape);
                    return;
                }
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == press)
                        button->click();
                }
            }));
        QCOMPARE(given, answer);
        QCOMPARE(title, AppTitle());
        QCOMPARE(icon, QMessageBox::Question);
        buttons.sort();
        QStringList expected =
            question == u"save"_s ? QStringList{u"Сохранить"_s, u"Не сохранять"_s, u"Отмена"_s}
            : question == u"yes/no"_s ? QStringList{u"Да"_s, u"Нет"_s}
                                      : QStringList{u"Да"_s, u"Нет"_s, u"Отмена"_s};
        expected.sort();
        QCOMPARE(buttons, expected);
    }

    // The list offers its first item; OK takes the one chosen, Escape none.
    void choiceBox_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<qsizetype>("answer"); // -1: cancelled
        QTest::newRow("first offered") << -1 << true << qsizetype(0);
        QTest::newRow("the third") << 2 << true << qsizetype(2);
        QTest::newRow("Escape") << 2 << false << qsizetype(-1);
    }

    void choiceBox()
    {
        QFETCH(int, select);
        QFETCH(bool, accept);
        QFETCH(qsizetype, answer);
        const QStringList items{u"Иванов"_s, u"Петров"_s, u"Сидоров"_s};
        std::optional<qsizetype> given;
        QString title;
        QVERIFY(answerModal([&] { given = AskChoice(u"Чей год?"_s, items); },
                            [&](QWidget *modal) {
                                title = modal->windowTitle();
                                auto *list = modal->findChild<QComboBox *>();
                                QVERIFY(list);
                                QCOMPARE(list->count(), 3);
                                QCOMPARE(list->currentIndex(), 0);
                                if (select >= 0)
                                    list->setCurrentIndex(select);
                                QTest::keyClick(modal, accept ? Qt::Key_Return : Qt::Key_Escape);
                            }));
        QCOMPARE(given.value_or(-1), answer);
        QCOMPARE(title, AppTitle());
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
