// SPDX-License-Identifier: MIT

#include "assets/Assets.h"
#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit8.h"
#include "platform/gui/ErrorDisplay.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The captions as shown: the mark of an access key is no character of theirs.
QStringList itemCaptions(const QWidget *menu)
{
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << action->iconText();
    return captions;
}

// A table whose every cell holds `text`.
void fillTable(const QString &text)
{
    for (int month = 1; month <= 12; ++month)
        for (int kind = 1; kind <= 7; ++kind)
            Form1->Table.SetCell(month, kind, text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QStringList m_errors;
    // Each move goes to a new point: Qt drops a move to where the pointer is.
    int m_moves = 0;

    void moveOverPicture()
    {
        ++m_moves;
        QTest::mouseMove(Form6->Image1, QPoint(20 + m_moves % 50, 20 + m_moves % 40));
    }

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }

    void cleanup()
    {
        destroyFormsAndErrorCollection();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    // The windows that hold what the others read come first, as the program
    // makes them at start; the others follow as it makes them when needed.
    void windowsAreCreatedHiddenInOrder()
    {
        const QList<QWidget *> windows{Form6, Form1, Form4, Form2, Form3, Form5};
        const QStringList names{u"Form6"_s, u"Form1"_s, u"Form4"_s,
                                u"Form2"_s, u"Form3"_s, u"Form5"_s};
        for (int i = 0; i < windows.size(); ++i) {
            QVERIFY(windows[i]);
            QCOMPARE(windows[i]->objectName(), names[i]);
            QVERIFY(windows[i]->isWindow());
            QVERIFY(!windows[i]->isVisible());
        }
        // The main window owns the others, which it took in creation order.
        const QObjectList owned = Form6->children();
        qsizetype previous = -1;
        for (QWidget *window : windows.mid(1)) {
            QCOMPARE(window->parent(), Form6);
            const qsizetype position = owned.indexOf(window);
            QVERIFY(position > previous);
            previous = position;
        }
        QCOMPARE(Form6->windowTitle(), u"Расчет НДФЛ по месяцам"_s);
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(Form1->Table.EmptyCellCount(), 84);
    }

    // As the program makes them: the windows that hold what the others read
    // at once, the others when first asked for, each then as it would have
    // been made at start: the help window and the calculation window with
    // the tax period chosen before them, the calculation following the
    // table, the non-taxable sums made by the first calculation.
    void windowsMadeWhenFirstNeeded()
    {
        DestroyForms();
        CreateForms(TFormsMade::WhenNeeded);
        QVERIFY(Form1 && Form4 && Form7);
        QVERIFY(!Form2 && !Form3 && !Form5 && !Form8);
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        showWindow(Form6);
        QVERIFY(!Form5); // opening the menu makes nothing
        Form6->N6Popup();
        QVERIFY(!Form5 && !Form6->N2->isEnabled());

        triggerAction(Form6->N1);
        QVERIFY(Form2 && Form2->isVisible());
        QVERIFY(
            Form2->Memo1->toPlainText().startsWith(u"Данное программное средство рассчитывает"_s));

        QVERIFY(answerModal([] { Form6->N4->trigger(); },
                            [](QWidget *modal) {
                                QCOMPARE(modal, Form5);
                                QVERIFY(Form5->windowTitle().contains(u"2025"_s));
                                Form5->Button1->click();
                            }));
        QVERIFY(Form3);
        QVERIFY(Form5->LastCalculation());
        QVERIFY(!Form3->Edit[0]->text().isEmpty());
        Form1->Table.SetCell(1, 1, u"1"_s); // the figures follow the table
        QVERIFY(Form5->Edit[12]->text().isEmpty());

        QVERIFY(!Form8);
        triggerAction(menuItem("N12"));
        QVERIFY(Form8 && Form8->isVisible());
    }

    void menuHasItsItemsInOrder()
    {
        QCOMPARE(itemNames(Form6->MainMenu1), (QStringList{u"N6"_s, u"hfhh1"_s}));
        QCOMPARE(itemCaptions(Form6->MainMenu1),
                 (QStringList{u"Работа с системой"_s, u"Справка"_s}));
        QCOMPARE(itemNames(Form6->N6), (QStringList{u"N7"_s, u"N8"_s, u"N10"_s, u"N12"_s, u"N13"_s,
                                                    u"N17"_s, u"N4"_s, u"N2"_s, u"N3"_s}));
        QCOMPARE(
            itemCaptions(Form6->N6).mid(1),
            (QStringList{u"Указание оснований на получ. ст. нал. выч."_s, u"Налоговый период"_s,
                         u"Сверка с удержанным налогом"_s, u"Сведения о годе"_s,
                         u"Налоговые вычеты и декларация"_s, u"Расчет НДФЛ"_s,
                         u"Просмотр сумм дох.,не подл. налогооблож."_s, u"Выход"_s}));
        QCOMPARE(itemNames(Form6->hfhh1), QStringList{u"N1"_s});
        QCOMPARE(itemCaptions(Form6->hfhh1), QStringList{u"Порядок работы"_s});
        QVERIFY(Form6->findChild<QMenu *>(u"N6"_s));
        QVERIFY(Form6->findChild<QMenu *>(u"hfhh1"_s));

        // Only "Просмотр сумм ..." starts disabled; no item has a shortcut.
        for (QAction *action : Form6->findChildren<QAction *>()) {
            if (action->objectName().isEmpty())
                continue;
            QCOMPARE(action->isEnabled(), action != Form6->N2);
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
        }
    }

    // Alt underlines an access key in every item, none twice in one menu.
    void menusHaveAccessKeys()
    {
        const QList<const QWidget *> menus{Form6->MainMenu1, Form6->N6, Form6->hfhh1,
                                           Form6->findChild<QMenu *>(u"N7"_s)};
        for (const QWidget *menu : menus) {
            QList<QKeySequence> keys;
            for (const QAction *action : menu->actions()) {
                const QKeySequence key = QKeySequence::mnemonic(action->text());
                QVERIFY2(!key.isEmpty(), qPrintable(action->objectName()));
                QVERIFY2(!keys.contains(key), qPrintable(action->objectName()));
                keys << key;
            }
        }
        QCOMPARE(QKeySequence::mnemonic(Form6->N6->menuAction()->text()),
                 QKeySequence(Qt::ALT | Qt::Key(u'Р')));
        QCOMPARE(QKeySequence::mnemonic(Form6->N13->text()), QKeySequence(Qt::ALT | Qt::Key(u'О')));
    }

    void calculationCommandFollowsTheTable_data()
    {
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<int>("emptyMonth");
        QTest::addColumn<int>("emptyKind");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("empty table") << QString() << 0 << 0 << false;
        QTest::newRow("all cells filled") << u"0"_s << 0 << 0 << true;
        QTest::newRow("texts that are not amounts") << u"12a"_s << 0 << 0 << true;
        QTest::newRow("a blank is not empty") << u" "_s << 0 << 0 << true;
        QTest::newRow("first cell empty") << u"5"_s << 1 << 1 << false;
        QTest::newRow("last cell empty") << u"5"_s << 12 << 7 << false;
        QTest::newRow("one cell in the middle empty") << u"5"_s << 7 << 4 << false;
    }

    void calculationCommandFollowsTheTable()
    {
        QFETCH(QString, cellText);
        QFETCH(int, emptyMonth);
        QFETCH(int, emptyKind);
        QFETCH(bool, enabled);

        showWindow(Form6);
        fillTable(cellText);
        if (emptyMonth > 0)
            Form1->Table.SetCell(emptyMonth, emptyKind, QString());

        // Nothing but a move over the picture changes the command.
        Form6->N4->setEnabled(!enabled);
        QCoreApplication::processEvents();
        QCOMPARE(Form6->N4->isEnabled(), !enabled);
        moveOverPicture();
        QCOMPARE(Form6->N4->isEnabled(), enabled);
    }

    void calculationCommandIgnoresMovesElsewhere()
    {
        showWindow(Form6);
        // Enabled at start although the table is empty, until the pointer
        // first moves over the picture.
        QVERIFY(Form6->N4->isEnabled());
        QTest::mouseMove(Form6->MainMenu1, QPoint(300, 5));
        QVERIFY(Form6->N4->isEnabled());
        moveOverPicture();
        QVERIFY(!Form6->N4->isEnabled());

        // Completing the table or resetting it leaves the command alone.
        Form1->Table.FillSampleYear();
        QVERIFY(!Form6->N4->isEnabled());
        moveOverPicture();
        QVERIFY(Form6->N4->isEnabled());
        Form1->Table.Clear();
        QVERIFY(Form6->N4->isEnabled());
    }

    void opensMaximisedAndRestoresToDesignSize()
    {
        showWindow(Form6);
        QVERIFY(Form6->windowState() & Qt::WindowMaximized);
        QCOMPARE(Form6->centralWidget(), Form6->Image1);

        Form6->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(Form6->Image1->size(), QSize(661, 362));

        // The picture covers the whole area, stretched: its corners are the
        // picture's corners, not bands or a cut-out.
        const QImage shown = Form6->Image1->grab().toImage();
        const QImage expected =
            MainPicture().toImage().scaled(shown.size() / shown.devicePixelRatio(),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const QPoint point :
             {QPoint(3, 3), QPoint(657, 3), QPoint(3, 358), QPoint(657, 358), QPoint(330, 181)}) {
            const QColor a = shown.pixelColor(point);
            const QColor b = expected.pixelColor(point);
            QVERIFY2(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                             qAbs(a.blue() - b.blue()) <
                         60,
                     qPrintable(u"%1,%2"_s.arg(point.x()).arg(point.y())));
        }
    }

    void modalCommandsShowTheirWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("deduction basis") << u"N8"_s << u"Form4"_s;
        QTest::newRow("calculation") << u"N4"_s << u"Form5"_s;
        QTest::newRow("non-taxable sums") << u"N2"_s << u"Form3"_s;
    }

    void modalCommandsShowTheirWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);

        showWindow(Form6);
        auto *action = Form6->findChild<QAction *>(item);
        if (action == Form6->N2)
            action->setEnabled(true); // as the calculation window's rule would

        QString shownModal;
        QVERIFY(answerModal(
            [action] { triggerAction(action); },
            [&](const QWidget *modal) { shownModal = modal ? modal->objectName() : u"none"_s; }));
        // The modal showing has ended when trigger returns.
        QCOMPARE(shownModal, window);
        QWidget *shown = Form6->findChild<QWidget *>(window);
        QVERIFY(!shown->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void helpWindowIsModelessAndSingle()
    {
        showWindow(Form6);
        triggerAction(Form6->N1);
        QVERIFY(Form2->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        triggerAction(Form6->N1);
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form6->findChildren<TForm2 *>().size(), 1);
        // The main window still takes input beside it.
        moveOverPicture();
        QVERIFY(!Form6->N4->isEnabled());
    }

    void exitEndsTheProgramWithModelessWindowsOpen()
    {
        showWindow(Form6);
        Form2->show();
        Form1->show();
        QTimer::singleShot(0, Form6, [] { triggerAction(Form6->N3); });
        QTimer::singleShot(5000, Form6, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!Form6->isVisible());
    }

    // The rules that enable "Расчет НДФЛ" and "Просмотр сумм…" on mouse moves
    // run too when "Работа с системой" opens, so that the keyboard, which
    // moves no pointer, finds the items as the data stand: F10 or Alt opens
    // the menu bar, as on any desktop.
    void menuOpenedFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("f10"); // else Alt, then Down
        QTest::addColumn<bool>("filled");
        QTest::newRow("F10, table and results filled") << true << true;
        QTest::newRow("F10, nothing filled") << true << false;
        QTest::newRow("Alt, table and results filled") << false << true;
        QTest::newRow("Alt, nothing filled") << false << false;
    }

    void menuOpenedFromTheKeyboard()
    {
        QFETCH(bool, f10);
        QFETCH(bool, filled);
        showWindow(Form6);
        QVERIFY(QTest::qWaitForWindowActive(Form6));
        if (filled) {
            Form1->Table.FillSampleYear();
            Form5->Edit[12]->setText(u"329550"_s);
        }
        // The states the pointer left before the data changed.
        Form6->N4->setEnabled(!filled);
        Form6->N2->setEnabled(!filled);

        if (f10) {
            QTest::keyClick(Form6, Qt::Key_F10);
        } else {
            QTest::keyPress(Form6, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(Form6, Qt::Key_Alt, Qt::AltModifier);
            QTRY_COMPARE(Form6->MainMenu1->activeAction(), Form6->N6->menuAction());
            QTest::keyClick(Form6->MainMenu1, Qt::Key_Down);
        }
        QTRY_VERIFY(Form6->N6->isVisible());
        QCOMPARE(Form6->N4->isEnabled(), filled);
        QCOMPARE(Form6->N2->isEnabled(), filled);
        QCOMPARE(Form5->Button3->isEnabled(), filled);
        Form6->N6->close();
    }

    // Qt's own dialogs speak Russian as the program does; its own boxes keep
    // their texts (the error box its "OK").
    void standardDialogsSpeakRussian()
    {
        QFileDialog save(Form6);
        save.setOption(QFileDialog::DontUseNativeDialog);
        save.setAcceptMode(QFileDialog::AcceptSave);
        auto *buttons = save.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Отмена"_s);
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text().remove(u'&'), u"Сохранить"_s);

        QMessageBox replace(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(replace.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_s);
        QCOMPARE(replace.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_s);
    }

    void closedWindowsKeepTheirState()
    {
        showWindow(Form6);
        Form4->RadioButton3->click();
        Form4->CheckBox4->setChecked(true);
        Form5->Edit[12]->setText(u"329550"_s);
        Form5->Button3->setEnabled(false);
        for (QWidget *window : QList<QWidget *>{Form4, Form5}) {
            showWindow(window);
            window->close();
            QVERIFY(!window->isVisible());
        }
        QCOMPARE(Form6->findChildren<TForm4 *>().size(), 1);
        Form4->show();
        Form5->show();
        QVERIFY(Form4->RadioButton3->isChecked());
        QVERIFY(Form4->CheckBox4->isChecked());
        QCOMPARE(Form5->Edit[12]->text(), u"329550"_s);
        QVERIFY(!Form5->Button3->isEnabled());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
