// SPDX-License-Identifier: MIT

#include "forms/Startup.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "platform/gui/ErrorDisplay.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TChildrenCount)

class TestDeductionWindow : public QObject {
    Q_OBJECT

    QStringList m_errors;
    int m_moves = 0;

    // Each move goes to a new point: Qt drops a move to where the pointer is.
    void moveOver(QWidget *control)
    {
        ++m_moves;
        QTest::mouseMove(control, QPoint(3 + m_moves % 4, 10 + m_moves % 8));
    }

    static void checkBoxes(bool checked)
    {
        for (QCheckBox *box :
             {Form4->CheckBox1, Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4})
            box->setChecked(checked);
    }

    static QString focusName() { return QApplication::focusWidget()->objectName(); }

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }

    void cleanup()
    {
        destroyFormsAndErrorCollection();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void startsEmptyAsAFixedToolWindow()
    {
        QCOMPARE(Form4->windowTitle(),
                 u"Указание оснований на получение стандартных налоговых вычетов"_s);
        checkFixedToolWindow(*Form4, QSize(748, 130));
        QVERIFY(!Form4->ChildrenCountGroup->checkedButton());
        for (QCheckBox *box :
             {Form4->CheckBox1, Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4}) {
            QVERIFY(!box->isChecked());
            QVERIFY(box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(Form4->Button1->isEnabled());
        QCOMPARE(Form4->Basis().ChildrenCount, TChildrenCount::None);
    }

    void everyTextIsWholeAndApart()
    {
        showWindow(Form4);
        const QStringList faults =
            WindowLayout::faults(Form4, {{u"RadioGroup1"_s, u"RadioButton1"_s},
                                         {u"RadioGroup1"_s, u"RadioButton2"_s},
                                         {u"RadioGroup1"_s, u"RadioButton3"_s},
                                         {u"RadioGroup1"_s, u"RadioButton4"_s}});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Each box stands to the right of its own label, on the label's line.
    void boxesBelongToTheirLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("disability") << u"Наличие инвалидности у ребенка"_s << u"CheckBox1"_s;
        QTest::newRow("refusal") << u"Отказ одного из родителей на получение налогового вычета"_s
                                 << u"CheckBox2"_s;
        QTest::newRow("veteran") << u"Участники ВОВ, герои РФ и СССР"_s << u"CheckBox3"_s;
        QTest::newRow("Chernobyl") << u"Ликвидаторы аварии на Черн. АЭС"_s << u"CheckBox4"_s;
    }

    void boxesBelongToTheirLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        const QLabel *caption = nullptr;
        for (const QLabel *candidate : Form4->findChildren<QLabel *>())
            if (candidate->text() == label)
                caption = candidate;
        QVERIFY(caption);
        // The nearest box to the right of the label, among those on its line.
        const QWidget *nearest = nullptr;
        for (const QCheckBox *candidate : Form4->findChildren<QCheckBox *>()) {
            const QRect rect = candidate->geometry();
            if (rect.left() <= caption->geometry().right() || rect.bottom() < caption->y() ||
                rect.top() > caption->geometry().bottom())
                continue;
            if (!nearest || rect.left() < nearest->x())
                nearest = candidate;
        }
        QVERIFY(nearest);
        QCOMPARE(nearest->objectName(), box);
    }

    void basisReadsTheControls_data()
    {
        QTest::addColumn<int>("countButton"); // 0: none
        QTest::addColumn<QList<bool>>("boxes");
        QTest::addColumn<TChildrenCount>("count");
        QTest::addColumn<int>("childDeduction");
        QTest::addColumn<int>("personalDeduction");

        QTest::newRow("nothing chosen")
            << 0 << QList<bool>{false, false, false, false} << TChildrenCount::None << 0 << 400;
        QTest::newRow("no children")
            << 1 << QList<bool>{false, false, false, false} << TChildrenCount::Zero << 0 << 400;
        QTest::newRow("one child")
            << 2 << QList<bool>{false, false, false, false} << TChildrenCount::One << 1000 << 400;
        QTest::newRow("two, disabled child")
            << 3 << QList<bool>{true, false, false, false} << TChildrenCount::Two << 4000 << 400;
        QTest::newRow("three, everything")
            << 4 << QList<bool>{true, true, true, true} << TChildrenCount::Three << 12000 << 3000;
        QTest::newRow("veteran") << 0 << QList<bool>{false, false, true, false}
                                 << TChildrenCount::None << 0 << 500;
    }

    void basisReadsTheControls()
    {
        QFETCH(int, countButton);
        QFETCH(QList<bool>, boxes);
        QFETCH(TChildrenCount, count);
        QFETCH(int, childDeduction);
        QFETCH(int, personalDeduction);

        if (countButton > 0)
            Form4->findChild<QRadioButton *>(u"RadioButton%1"_s.arg(countButton))->click();
        const QList<QCheckBox *> controls{Form4->CheckBox1, Form4->CheckBox2, Form4->CheckBox3,
                                          Form4->CheckBox4};
        for (int i = 0; i < 4; ++i)
            controls[i]->setChecked(boxes[i]);

        const TDeductionBasis basis = Form4->Basis();
        QCOMPARE(basis.ChildrenCount, count);
        QCOMPARE(basis.ChildDisability, boxes[0]);
        QCOMPARE(basis.ParentRefusal, boxes[1]);
        QCOMPARE(basis.VeteranOrHero, boxes[2]);
        QCOMPARE(basis.ChernobylLiquidator, boxes[3]);
        QCOMPARE(basis.ChildDeduction(), childDeduction);
        QCOMPARE(basis.PersonalDeduction(), personalDeduction);
    }

    void countButtonsAreExclusive()
    {
        showWindow(Form4);
        QTest::mouseClick(Form4->RadioButton2, Qt::LeftButton);
        QVERIFY(Form4->RadioButton2->isChecked());
        QTest::mouseClick(Form4->RadioButton4, Qt::LeftButton);
        QVERIFY(Form4->RadioButton4->isChecked());
        QVERIFY(!Form4->RadioButton2->isChecked());
        // A selected button cannot be cleared by clicking it again.
        QTest::mouseClick(Form4->RadioButton4, Qt::LeftButton);
        QVERIFY(Form4->RadioButton4->isChecked());
    }

    void zeroClearsTheChildBoxes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << u"mouse"_s;
        QTest::newRow("arrow key from 1") << u"arrow"_s;
        QTest::newRow("space on focused 0") << u"space"_s;
    }

    void zeroClearsTheChildBoxes()
    {
        QFETCH(QString, how);
        showWindow(Form4);
        if (how == u"arrow") {
            QTest::mouseClick(Form4->RadioButton2, Qt::LeftButton);
            checkBoxes(true);
            QTest::keyClick(Form4->RadioButton2, Qt::Key_Left);
        } else if (how == u"space") {
            checkBoxes(true);
            Form4->RadioButton1->setFocus();
            QTest::keyClick(Form4->RadioButton1, Qt::Key_Space);
        } else {
            checkBoxes(true);
            QTest::mouseClick(Form4->RadioButton1, Qt::LeftButton);
        }
        QVERIFY(Form4->RadioButton1->isChecked());
        QVERIFY(!Form4->CheckBox1->isChecked());
        QVERIFY(!Form4->CheckBox2->isChecked());
        QVERIFY(Form4->CheckBox3->isChecked());
        QVERIFY(Form4->CheckBox4->isChecked());
        // Clearing leaves the enabled states to the pointer.
        QVERIFY(Form4->CheckBox1->isEnabled());
        QVERIFY(Form4->CheckBox2->isEnabled());
    }

    void choosingZeroAgainKeepsTheBoxes()
    {
        showWindow(Form4);
        QTest::mouseClick(Form4->RadioButton1, Qt::LeftButton);
        checkBoxes(true);
        QTest::mouseClick(Form4->RadioButton1, Qt::LeftButton);
        QTest::keyClick(Form4->RadioButton1, Qt::Key_Space);
        QVERIFY(Form4->CheckBox1->isChecked());
        QVERIFY(Form4->CheckBox2->isChecked());
    }

    void movingOverZeroSetsTheChildBoxes()
    {
        showWindow(Form4);
        QTest::mouseClick(Form4->RadioButton1, Qt::LeftButton);
        // A move anywhere else runs nothing.
        moveOver(Form4->RadioButton2);
        moveOver(Form4->Label16);
        QVERIFY(Form4->CheckBox1->isEnabled());
        moveOver(Form4->RadioButton1);
        QVERIFY(!Form4->CheckBox1->isEnabled());
        QVERIFY(!Form4->CheckBox2->isEnabled());
        QVERIFY(Form4->CheckBox3->isEnabled());
        QVERIFY(Form4->CheckBox4->isEnabled());

        // Another count leaves them disabled until the pointer is over "0".
        QTest::mouseClick(Form4->RadioButton3, Qt::LeftButton);
        QVERIFY(!Form4->CheckBox1->isEnabled());
        moveOver(Form4->RadioButton3);
        QVERIFY(!Form4->CheckBox1->isEnabled());
        moveOver(Form4->RadioButton1);
        QVERIFY(Form4->CheckBox1->isEnabled());
        QVERIFY(Form4->CheckBox2->isEnabled());
        QVERIFY(!Form4->CheckBox1->isChecked());
    }

    void disabledBoxesKeepTheirCheckMarks()
    {
        showWindow(Form4);
        // "0" chosen from the keyboard: the boxes are cleared but stay usable.
        Form4->RadioButton1->setFocus();
        QTest::keyClick(Form4->RadioButton1, Qt::Key_Space);
        QTest::mouseClick(Form4->CheckBox1, Qt::LeftButton);
        QVERIFY(Form4->CheckBox1->isChecked());
        moveOver(Form4->RadioButton1);
        QVERIFY(!Form4->CheckBox1->isEnabled());
        QVERIFY(Form4->CheckBox1->isChecked());
        QVERIFY(Form4->Basis().ChildDisability);
    }

    void tabPassesOverTheCountsUntilOneIsSelected()
    {
        showWindow(Form4);
        Form4->CheckBox1->setFocus();
        QStringList order{focusName()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focusName();
        }
        QCOMPARE(order, (QStringList{u"CheckBox1"_s, u"CheckBox2"_s, u"CheckBox3"_s, u"CheckBox4"_s,
                                     u"Button1"_s, u"CheckBox1"_s}));

        QTest::mouseClick(Form4->RadioButton3, Qt::LeftButton);
        Form4->CheckBox2->setFocus();
        order = QStringList{focusName()};
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focusName();
        }
        QCOMPARE(order, (QStringList{u"CheckBox2"_s, u"RadioButton3"_s, u"CheckBox3"_s}));
    }

    void enterDoesNotCloseFromACheckBox()
    {
        showWindow(Form4);
        Form4->CheckBox3->setFocus();
        QTest::keyClick(Form4->CheckBox3, Qt::Key_Return);
        QVERIFY(Form4->isVisible());
        Form4->Button1->setFocus();
        QTest::keyClick(Form4->Button1, Qt::Key_Return);
        QVERIFY(!Form4->isVisible());
    }

    void applyClosesTheModalWindowKeepingItsState()
    {
        showWindow(Form6);
        QTimer::singleShot(0, Form4, [] {
            QTest::mouseClick(Form4->RadioButton3, Qt::LeftButton);
            QTest::mouseClick(Form4->CheckBox1, Qt::LeftButton);
            QTest::mouseClick(Form4->CheckBox4, Qt::LeftButton);
            QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        });
        Form6->N8->trigger();
        QVERIFY(!Form4->isVisible());

        QTimer::singleShot(0, Form4, [] { Form4->close(); });
        Form6->N8->trigger();
        QVERIFY(Form4->RadioButton3->isChecked());
        QVERIFY(Form4->CheckBox1->isChecked());
        QVERIFY(!Form4->CheckBox2->isChecked());
        QVERIFY(Form4->CheckBox4->isChecked());
        QCOMPARE(Form4->Basis().ChildDeduction(), 4000);
    }
};

QTEST_MAIN(TestDeductionWindow)
#include "tst_deductionwindow.moc"
