// SPDX-License-Identifier: MIT

// Escape closes no tool window: none has a cancel button, whether it is shown
// modal or not and whichever control has the focus. A plain dialog beside
// them shows that the key does reach a window, and the save dialog, which has
// a cancel button, keeps Escape.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/gui/SaveDialog.h"
#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestEscape : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void escapeKeepsTheWindowOpen_data();
    void escapeKeepsTheWindowOpen();

private:
    QStringList m_errors;
};

void TestEscape::init()
{
    createFormsCollectingErrors(m_errors);
}

void TestEscape::cleanup()
{
    destroyFormsAndErrorCollection();
}

void TestEscape::escapeKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("window"); // empty for a plain dialog
    QTest::addColumn<QString>("focus");  // a control's name; empty for where the window puts it
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("stays");

    for (const bool modal : {false, true}) {
        const char *how = modal ? "modal" : "modeless";
        const auto row = [how](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, how);
        };
        row("help") << u"Form2"_s << QString() << modal << true;
        row("non-taxable sums") << u"Form3"_s << QString() << modal << true;
        row("deduction basis") << u"Form4"_s << QString() << modal << true;
        row("deduction basis, on its button") << u"Form4"_s << u"Button1"_s << modal << true;
        row("calculation") << u"Form5"_s << QString() << modal << true;
        row("calculation, on a result field") << u"Form5"_s << u"Edit13"_s << modal << true;
        row("income entry") << u"Form1"_s << QString() << modal << true;
        row("income entry, on reset") << u"Form1"_s << u"Button1"_s << modal << true;
        row("plain dialog") << QString() << QString() << modal << false;
        row("save dialog") << u"SaveDialog1"_s << QString() << modal << false;
    }
}

void TestEscape::escapeKeepsTheWindowOpen()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(bool, modal);
    QFETCH(bool, stays);

    std::unique_ptr<QDialog> own;
    QDialog *dialog = nullptr;
    if (window.isEmpty()) {
        own = std::make_unique<QDialog>();
        dialog = own.get();
        new QLineEdit(dialog); // something to hold the focus, as in the others
    } else if (auto *save = Form6->findChild<TSaveDialog *>(window)) {
        auto fileDialog = std::make_unique<QFileDialog>(Form6);
        save->Configure(*fileDialog);
        fileDialog->setOption(QFileDialog::DontUseNativeDialog);
        own = std::move(fileDialog);
        dialog = own.get();
    } else {
        for (QDialog *form : {static_cast<QDialog *>(Form1), static_cast<QDialog *>(Form2),
                              static_cast<QDialog *>(Form3), static_cast<QDialog *>(Form4),
                              static_cast<QDialog *>(Form5)}) {
            if (form->objectName() == window)
                dialog = form;
        }
    }
    QVERIFY(dialog);

    // Runs inside the showing; the window is closed at the end in any case,
    // so that a modal showing always returns.
    bool active = false;
    bool focused = false;
    bool visibleAfterEscape = false;
    const auto pressEscape = [&] {
        active = QTest::qWaitForWindowActive(dialog);
        if (!focus.isEmpty()) {
            if (auto *control = dialog->findChild<QWidget *>(focus))
                control->setFocus();
        }
        QWidget *target = QApplication::focusWidget();
        focused = target && (focus.isEmpty() || target->objectName() == focus);
        QTest::keyClick(target ? target : dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        visibleAfterEscape = dialog->isVisible();
        dialog->close();
    };
    if (modal) {
        QVERIFY(answerModal([dialog] { dialog->exec(); }, [&](QWidget *) { pressEscape(); }));
    } else {
        dialog->show();
        pressEscape();
    }

    QVERIFY(active);
    QVERIFY(focused);
    QCOMPARE(visibleAfterEscape, stays);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_errors, QStringList());
}

QTEST_MAIN(TestEscape)
#include "tst_escape.moc"
