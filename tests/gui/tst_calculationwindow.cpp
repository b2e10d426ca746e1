// SPDX-License-Identifier: MIT

#include "forms/ExplanationPage.h"
#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/AppText.h"
#include "platform/gui/ErrorDisplay.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SampleYearResults.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The thirteen result fields after a calculation of the sample year.
const QStringList SampleYearTaxes = SampleYearMonthTaxes + QStringList{SampleYearPeriodTax};

void fillResults(const QString &text)
{
    for (QLineEdit *field : Form5->Edit)
        field->setText(text);
    for (QLineEdit *field : Form3->Edit)
        field->setText(text);
}

} // namespace

class TestCalculationWindow : public QObject {
    Q_OBJECT

    QStringList m_errors;
    int m_moves = 0;

    // Each move goes to a new point: Qt drops a move to where the pointer is.
    void moveOver(QWidget *widget, QPoint at = QPoint(4, 4))
    {
        ++m_moves;
        QTest::mouseMove(widget, at + QPoint(m_moves % 3, m_moves % 2));
    }

    // Buttons and the menu command switched to the opposite of `enabled`, so
    // that a test sees the rule set them.
    static void presetPrintStates(bool enabled)
    {
        Form5->Button3->setEnabled(enabled);
        Form6->N2->setEnabled(enabled);
    }

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }

    void cleanup()
    {
        destroyFormsAndErrorCollection();
        QLocale::setDefault(QLocale::c());
    }

    void startsEmptyOnTheResultsPage()
    {
        QCOMPARE(Form5->windowTitle(), u"Расчет НДФЛ"_s);
        QVERIFY(Form5->windowFlags() & Qt::Tool);
        QCOMPARE(Form5->size(), QSize(542, 560));
        QCOMPARE(Form5->PageControl1->count(), 4);
        QCOMPARE(Form5->PageControl1->tabText(0), u"Расчет НДФЛ"_s);
        QCOMPARE(Form5->PageControl1->tabText(1), u"Условные обозначения"_s);
        QCOMPARE(Form5->PageControl1->tabText(3), u"График"_s);
        QCOMPARE(Form5->PageControl1->widget(3)->objectName(), u"TabSheet4"_s);
        QCOMPARE(Form5->PageControl1->currentWidget(), Form5->TabSheet1);
        for (int field = 1; field <= 13; ++field) {
            const auto *edit = Form5->findChild<QLineEdit *>(u"Edit%1"_s.arg(field));
            QCOMPARE(edit, Form5->Edit[field - 1]);
            QVERIFY(edit->text().isEmpty());
            QVERIFY(edit->isReadOnly());
        }
        QVERIFY(Form5->Button3->isEnabled());
        QVERIFY(!Form6->N2->isEnabled());
        showWindow(Form5);
        QVERIFY(!Form5->Memo1->isVisible());
    }

    void everyTextIsWholeAndApart()
    {
        showWindow(Form5);
        for (QWidget *page : {Form5->TabSheet1, Form5->TabSheet2}) {
            Form5->PageControl1->setCurrentWidget(page);
            const QStringList faults = WindowLayout::faults(page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    void labelsReadAsDesigned()
    {
        // Double blanks are part of the texts.
        QCOMPARE(Form5->findChild<QLabel *>(u"Label15"_s)->text(),
                 u"x2 = (Σ Д фев.  - Σ Д не обл. ндфл - Σ Выч част. обл. дох. - (НВ дет. физ. "
                 u"лиц.)*К дет. - НВ физ. лицо)*13%"_s);
        QCOMPARE(Form5->findChild<QLabel *>(u"Label10"_s)->text(), u"НДФЛ за декабрь:"_s);
        QCOMPARE(Form5->findChild<QLabel *>(u"Label59"_s)->text(),
                 u"Если Σ Дi рассчитанная нарастающим итогом с начала налогового периода≤ "
                 u"280 000р"_s);
        QCOMPARE(Form5->findChild<QLabel *>(u"Label28"_s)->text(),
                 u"Д  опл. пут.; Д един. мат. пом."_s);
        // Month labels and legend symbols bold; formulas and explanations not.
        for (const char *bold : {"Label2", "Label1", "Label36", "Label61"})
            QVERIFY2(Form5->findChild<QLabel *>(QLatin1StringView(bold))->font().bold(), bold);
        for (const char *regular : {"Label7", "Label26", "Label35", "Label62"})
            QVERIFY2(!Form5->findChild<QLabel *>(QLatin1StringView(regular))->font().bold(),
                     regular);
        // Each field has its month's label on its line, nearest to its left.
        const QStringList months{u"январь"_s,
                                 u"февраль"_s,
                                 u"март"_s,
                                 u"апрель"_s,
                                 u"май"_s,
                                 u"июнь"_s,
                                 u"июль"_s,
                                 u"август"_s,
                                 u"сентябрь"_s,
                                 u"октябрь"_s,
                                 u"ноябрь"_s,
                                 u"декабрь"_s,
                                 u"налоговый период"_s};
        for (int field = 1; field <= 13; ++field) {
            const QRect box = Form5->Edit[field - 1]->geometry();
            const QLabel *nearest = nullptr;
            for (const QLabel *label : Form5->TabSheet1->findChildren<QLabel *>()) {
                const QRect rect = label->geometry();
                if (rect.right() >= box.left() || rect.bottom() < box.top() ||
                    rect.top() > box.bottom())
                    continue;
                if (!nearest || rect.right() > nearest->geometry().right())
                    nearest = label;
            }
            QVERIFY2(nearest, qPrintable(u"Edit%1"_s.arg(field)));
            QCOMPARE(nearest->text(), u"НДФЛ за %1:"_s.arg(months[field - 1]));
        }
    }

    void calculationFillsBothWindows_data()
    {
        QTest::addColumn<int>("count"); // the count button chosen, 0 for none
        QTest::addColumn<bool>("allBoxes");
        QTest::addColumn<QStringList>("taxes"); // where they differ from the sample year

        QTest::newRow("no grounds") << 0 << false << SampleYearTaxes;
        QStringList oneChild = SampleYearTaxes;
        oneChild[0] = u"23270"_s;
        oneChild[12] = u"329420"_s;
        QTest::newRow("one child") << 2 << false << oneChild;
        // The 3000 personal deduction comes off every month: 390 of tax.
        QStringList everything;
        for (const QString &tax : SampleYearTaxes.mid(0, 12))
            everything << QString::number(tax.toInt() - 390);
        everything[0] = u"21450"_s;
        everything << u"323310"_s;
        QTest::newRow("three children, all boxes") << 4 << true << everything;
    }

    void calculationFillsBothWindows()
    {
        QFETCH(int, count);
        QFETCH(bool, allBoxes);
        QFETCH(QStringList, taxes);

        if (count > 0)
            Form4->findChild<QRadioButton *>(u"RadioButton%1"_s.arg(count))->click();
        for (QCheckBox *box :
             {Form4->CheckBox1, Form4->CheckBox2, Form4->CheckBox3, Form4->CheckBox4})
            box->setChecked(allBoxes);
        Form1->Table.FillSampleYear();
        fillResults(u"old"_s);

        showWindow(Form5);
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        QCOMPARE(resultTexts(), taxes);
        QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);
        QVERIFY(m_errors.isEmpty());

        // Again with the same inputs: the same texts.
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        QCOMPARE(resultTexts(), taxes);
    }

    void fractionsUseTheLocaleSeparator()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Form1->Table.FillSampleYear();
        for (int month = 1; month <= 12; ++month)
            for (int kind = 1; kind <= 7; ++kind)
                Form1->Table.SetCell(month, kind, u"0"_s);
        Form1->Table.SetCell(1, 1, u"9401"_s); // base 9001 after the 400
        Form5->Button1->click();
        QCOMPARE(Form5->Edit[0]->text(), u"1170,13"_s);
        QCOMPARE(Form5->Edit[1]->text(), u"-52"_s);
        QCOMPARE(Form5->Edit[12]->text(), u"598,13"_s);
    }

    void failureLeavesTheFieldsBeforeIt_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("newResults");    // fields 1..n of this window rewritten
        QTest::addColumn<int>("newNonTaxable"); // fields 1..n of the non-taxable window

        QTest::newRow("January salary") << 1 << 1 << 0 << 0;
        QTest::newRow("May gift") << 5 << 3 << 4 << 0;
        QTest::newRow("December medicine") << 12 << 5 << 11 << 0;
        QTest::newRow("April voucher") << 4 << 6 << 13 << 3;
        QTest::newRow("December bereavement aid") << 12 << 7 << 13 << 11;
    }

    void failureLeavesTheFieldsBeforeIt()
    {
        QFETCH(int, month);
        QFETCH(int, kind);
        QFETCH(int, newResults);
        QFETCH(int, newNonTaxable);

        Form1->Table.FillSampleYear();
        Form1->Table.SetCell(month, kind, u"12a"_s);
        fillResults(u"old"_s);
        showWindow(Form5);
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);

        QCOMPARE(m_errors, QStringList{u"''12a'' is not a valid integer value."_s});
        QStringList results = SampleYearTaxes.mid(0, newResults);
        while (results.size() < 13)
            results << u"old"_s;
        QCOMPARE(resultTexts(), results);
        QStringList sums = SampleYearNonTaxable.mid(0, newNonTaxable);
        while (sums.size() < 12)
            sums << u"old"_s;
        QCOMPARE(nonTaxableTexts(), sums);
        QVERIFY(Form5->isVisible());
    }

    void failureInTheModalWindowShowsTheBoxAndKeepsItOpen()
    {
        ErrorDisplay::SetObserver({}); // the real box this time
        showWindow(Form6);
        QString title, text, modalAfterBox;
        int icon = -1;
        QStringList buttons;
        QVERIFY(Form6->N4->isEnabled());
        QVERIFY(answerModal([] { Form6->N4->trigger(); },
                            [&](QWidget *) {
                                // The table is empty: the first cell fails.
                                QVERIFY(answerModal(
                                    [] { QTest::mouseClick(Form5->Button1, Qt::LeftButton); },
                                    [&](QWidget *modal) {
                                        auto *box = qobject_cast<QMessageBox *>(modal);
                                        QVERIFY(box);
                                        title = box->windowTitle();
                                        text = box->text();
                                        icon = box->icon();
                                        for (const QAbstractButton *button : box->buttons())
                                            buttons << button->text();
                                        box->buttons().constFirst()->click();
                                    }));
                                const QWidget *modal = QApplication::activeModalWidget();
                                modalAfterBox = modal ? modal->objectName() : u"none"_s;
                                Form5->close();
                            }));

        QCOMPARE(title, AppTitle());
        QCOMPARE(title, u"tst_calculationwindow"_s);
        QCOMPARE(text, u"'''' is not a valid integer value."_s);
        QCOMPARE(icon, int(QMessageBox::Critical));
        QCOMPARE(buttons, QStringList{u"OK"_s});
        QCOMPARE(modalAfterBox, u"Form5"_s);
        QVERIFY(!Form5->isVisible());
    }

    void resetEmptiesOnlyTheResultFields()
    {
        Form1->Table.FillSampleYear();
        Form5->Button1->click();
        presetPrintStates(true);
        QStringList order;
        for (QLineEdit *field : Form5->Edit)
            connect(field, &QLineEdit::textChanged, field,
                    [&order, field] { order << field->objectName(); });

        Form5->Button2->click();
        QCOMPARE(resultTexts(), QStringList(13, QString()));
        QStringList expectedOrder;
        for (int field = 1; field <= 13; ++field)
            expectedOrder << u"Edit%1"_s.arg(field);
        QCOMPARE(order, expectedOrder);
        QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);
        QVERIFY(Form1->Table.IsComplete());
        QVERIFY(Form5->Button3->isEnabled());
        QVERIFY(Form6->N2->isEnabled());
        QCOMPARE(Form4->Basis().ChildrenCount, TChildrenCount::None);
    }

    void pageMovesFollowThePeriodField_data()
    {
        QTest::addColumn<QString>("periodText");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a result") << u"329550"_s << true;
        QTest::newRow("any text, a blank too") << u" "_s << true;
    }

    void pageMovesFollowThePeriodField()
    {
        QFETCH(QString, periodText);
        QFETCH(bool, enabled);
        showWindow(Form5);
        Form5->Edit[12]->setText(periodText);
        presetPrintStates(!enabled);
        QVERIFY(!Form5->TabSheet1->childAt(4, 4));
        moveOver(Form5->TabSheet1);
        QCOMPARE(Form5->Button3->isEnabled(), enabled);
        QCOMPARE(Form6->N2->isEnabled(), enabled);
    }

    void movesOverControlsRunNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("formula label") << u"Label7"_s;
        QTest::newRow("month label") << u"Label9"_s;
        QTest::newRow("period formula") << u"Label26"_s;
        QTest::newRow("field") << u"Edit5"_s;
        QTest::newRow("period field") << u"Edit13"_s;
        QTest::newRow("button") << u"Button1"_s;
        QTest::newRow("disabled button") << u"Button3"_s;
    }

    void movesOverControlsRunNothing()
    {
        QFETCH(QString, control);
        showWindow(Form5);
        Form5->Edit[12]->setText(u"329550"_s);
        presetPrintStates(false);
        auto *target = Form5->TabSheet1->findChild<QWidget *>(control);
        QVERIFY(target);
        moveOver(target);
        // Pressed on the control and dragged: still the control's move.
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
        moveOver(target, QPoint(6, 6));
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(7, 7));
        QVERIFY(!Form5->Button3->isEnabled());
        QVERIFY(!Form6->N2->isEnabled());
        // The page's own background does run it.
        moveOver(Form5->TabSheet1);
        QVERIFY(Form5->Button3->isEnabled());
    }

    // Figures are never shown for inputs other than their own: a change of the
    // table, the grounds or the period empties them, and the explanation, as
    // the reset button does; a change that leaves the inputs as they were
    // keeps them. The non-taxable sums stay, as no reset clears them.
    void staleFiguresCleared_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("a cell typed") << u"cell"_s << true;
        QTest::newRow("a cell emptied") << u"empty cell"_s << true;
        QTest::newRow("the entry window's reset") << u"reset"_s << true;
        QTest::newRow("a child ground") << u"children"_s << true;
        QTest::newRow("the veteran ground") << u"veteran"_s << true;
        QTest::newRow("a law year") << u"period"_s << true;
        QTest::newRow("the sample year filled again") << u"sample"_s << false;
        QTest::newRow("the same period chosen again") << u"same period"_s << false;
        QTest::newRow("the deduction window only looked at") << u"look"_s << false;
    }

    void staleFiguresCleared()
    {
        QFETCH(QString, change);
        QFETCH(bool, cleared);
        Form1->Table.FillSampleYear();
        Form5->Button1->click();
        QCOMPARE(resultTexts(), SampleYearTaxes);
        QVERIFY(Form5->LastCalculation());

        if (change == u"cell"_s)
            Form1->Table.SetCell(5, 2, u"1"_s);
        else if (change == u"empty cell"_s)
            Form1->Table.SetCell(5, 2, QString());
        else if (change == u"reset"_s)
            Form1->Button1->click();
        else if (change == u"children"_s)
            Form4->RadioButton2->click();
        else if (change == u"veteran"_s)
            Form4->CheckBox3->click();
        else if (change == u"period"_s)
            ChoosePeriod(u"2025 год"_s);
        else if (change == u"sample"_s)
            Form1->Table.FillSampleYear();
        else if (change == u"same period"_s)
            ChoosePeriod(u"Формулы программы (классический расчет)"_s);
        else if (change == u"look"_s)
            QVERIFY(answerModal([] { triggerAction(Form6->N8); },
                                [](QWidget *) { Form4->Button1->click(); }));

        QCOMPARE(resultTexts(), cleared ? QStringList(13, QString()) : SampleYearTaxes);
        QCOMPARE(Form5->TabSheet3->Explanation().IsEmpty(), cleared);
        QCOMPARE(Form5->LastCalculation() == nullptr, cleared);
        QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);
        QCOMPARE(m_errors, QStringList());
    }

    void keyboardOrder()
    {
        showWindow(Form5);
        // Tab onto the page runs the rule of "Печать": with a period tax it
        // stays enabled and in the order.
        Form5->Edit[12]->setText(u"329550"_s);
        Form5->Edit[0]->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QStringList expected;
        for (int field = 1; field <= 13; ++field)
            expected << u"Edit%1"_s.arg(field);
        expected << u"Button2"_s << u"Button1"_s << u"Button3"_s;
        QCOMPARE(order, expected);
    }

    // The keyboard reaches "Печать": the rule also runs after a calculation
    // and when Tab brings the focus onto the results page; a click that
    // focuses a field still runs nothing.
    void printReachableFromTheKeyboard()
    {
        Form1->Table.FillSampleYear();
        showWindow(Form5);
        presetPrintStates(false);
        Form5->Button1->click();
        QVERIFY(Form5->Button3->isEnabled());
        QVERIFY(Form6->N2->isEnabled());

        Form5->Button2->click(); // emptied: the states stay until the rule runs
        QVERIFY(Form5->Button3->isEnabled());
        Form5->Edit[3]->setFocus(Qt::MouseFocusReason);
        QVERIFY(Form5->Button3->isEnabled());
        Form5->Edit[4]->setFocus(Qt::TabFocusReason);
        QVERIFY(!Form5->Button3->isEnabled());
        QVERIFY(!Form6->N2->isEnabled());

        Form5->Edit[12]->setText(u"329550"_s);
        QTest::keyClick(Form5->Edit[4], Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Form5->Edit[3]);
        QVERIFY(Form5->Button3->isEnabled());
        QVERIFY(Form6->N2->isEnabled());
    }

    void enterInAFieldPressesNoButton()
    {
        Form1->Table.FillSampleYear();
        showWindow(Form5);
        Form5->Edit[2]->setFocus();
        QTest::keyClick(Form5->Edit[2], Qt::Key_Return);
        QVERIFY(Form5->Edit[0]->text().isEmpty());
        QVERIFY(Form5->isVisible());
        Form5->Button1->setFocus();
        QTest::keyClick(Form5->Button1, Qt::Key_Return);
        QCOMPARE(Form5->Edit[12]->text(), u"329550"_s);
    }

    void resizingMovesNoControl()
    {
        showWindow(Form5);
        const QRect field = Form5->Edit[12]->geometry();
        const QRect button = Form5->Button2->geometry();
        Form5->resize(700, 650);
        QTRY_COMPARE(Form5->PageControl1->size(), QSize(700, 650));
        QCOMPARE(Form5->Edit[12]->geometry(), field);
        QCOMPARE(Form5->Button2->geometry(), button);
    }

    void reopeningShowsTheWindowAsLeft()
    {
        showWindow(Form6);
        Form1->Table.FillSampleYear();
        QVERIFY(answerModal([] { Form6->N4->trigger(); },
                            [](QWidget *) {
                                Form5->Button1->click();
                                Form5->Button3->setEnabled(false);
                                Form5->PageControl1->setCurrentWidget(Form5->TabSheet2);
                                Form5->close();
                            }));
        QVERIFY(!Form5->isVisible());

        QVERIFY(answerModal([] { Form6->N4->trigger(); }, [](QWidget *) {}));
        QCOMPARE(Form5->PageControl1->currentWidget(), Form5->TabSheet2);
        QCOMPARE(resultTexts(), SampleYearTaxes);
        QVERIFY(!Form5->Button3->isEnabled());
    }
};

QTEST_MAIN(TestCalculationWindow)
#include "tst_calculationwindow.moc"
