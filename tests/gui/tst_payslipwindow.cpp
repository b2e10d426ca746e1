// SPDX-License-Identifier: MIT

// The payslip check window: opened modeless from the main menu, digits only
// in its fields, and the table and sentence of the check for the income
// table, deduction grounds and tax period chosen at the moment it runs.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/WindowLayout.h"
#include "tests/support/SampleYearResults.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void chooseOneChild()
{
    Form4->findChild<QRadioButton *>(u"RadioButton2"_s)->click();
}

// Types the amounts into the twelve fields as a user does.
void typeWithheld(const QStringList &amounts)
{
    for (int m = 0; m < 12; ++m) {
        Form8->Edit[std::size_t(m)]->clear();
        QTest::keyClicks(Form8->Edit[std::size_t(m)], amounts.value(m));
    }
}

QStringList column(int index)
{
    QStringList texts;
    for (int row = 0; row < 12; ++row) {
        const QTableWidgetItem *item = Form8->StringGrid1->item(row, index);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// The rows shown bold, 1-based.
QList<int> markedMonths()
{
    QList<int> months;
    for (int row = 0; row < 12; ++row) {
        if (Form8->StringGrid1->item(row, 0)->font().bold())
            months << row + 1;
    }
    return months;
}

} // namespace

class TestPayslipWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { createFormsCollectingErrors(m_errors); }
    void cleanup() { destroyFormsAndErrorCollection(); }

    void windowAndLayout()
    {
        QCOMPARE(Form8->objectName(), u"Form8"_s);
        QCOMPARE(Form8->windowTitle(), u"Сверка с удержанным налогом"_s);
        checkFixedToolWindow(*Form8, QSize(724, 584));
        QVERIFY(Form8->isHidden());
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(Form8->findChild<QLineEdit *>(u"Edit%1"_s.arg(month)),
                     Form8->Edit[std::size_t(month - 1)]);
        QCOMPARE(Form8->findChild<QPushButton *>(u"Button1"_s)->text(), u"Сверить"_s);
        QCOMPARE(Form8->StringGrid1->rowCount(), 12);
        QCOMPARE(column(0).first(), u"Январь"_s);

        // Nothing cut or overlapping, before and after a check with the
        // longest sentence a law year gives.
        showWindow(Form8);
        QStringList faults = WindowLayout::faults(Form8->TabSheet1);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        chooseOneChild();
        typeWithheld(QStringList{u"23400"_s} + SampleYear2025OneChild.mid(1));
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        faults = WindowLayout::faults(Form8->TabSheet1);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The grid shows all twelve months without scrolling.
        const QRect lastRow = Form8->StringGrid1->visualItemRect(Form8->StringGrid1->item(11, 3));
        QVERIFY(Form8->StringGrid1->viewport()->rect().contains(lastRow));
    }

    void openedModelessFromTheMenu()
    {
        showWindow(Form6);
        const QStringList names = itemNames(Form6->N6);
        QCOMPARE(names.indexOf(u"N12"_s), names.indexOf(u"N10"_s) + 1);
        triggerAction(menuItem("N12"));
        QVERIFY(QTest::qWaitForWindowExposed(Form8));
        QVERIFY(!Form8->isModal());
        QVERIFY(!QApplication::activeModalWidget());

        // A second choice shows the same window again.
        triggerAction(menuItem("N12"));
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            shown += qobject_cast<TForm8 *>(window) && window->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        // The menu goes on working while it is open.
        QVERIFY(menuItem("N8")->isEnabled());
    }

    void digitsOnly()
    {
        showWindow(Form8);
        QLineEdit *field = Form8->Edit[0];
        QTest::keyClicks(field, u"12a,3 -4"_s);
        QCOMPARE(field->text(), u"1234"_s);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), u"123"_s);
    }

    // A refused key is answered in the window, in Russian, beside the fields.
    void refusedKeyIsSeen()
    {
        showWindow(Form8);
        QCOMPARE(Form8->Label16->text(), QString());
        QTest::keyClicks(Form8->Edit[0], u"95000,50"_s);
        QCOMPARE(Form8->Edit[0]->text(), u"9500050"_s);
        QCOMPARE(Form8->Label16->text(),
                 u"Копейки здесь не вводятся: сумма — целые рубли, только цифры."_s);
        QVERIFY(Form8->Label16->isVisible());
        const QStringList faults = WindowLayout::faults(Form8->TabSheet1);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        QTest::keyClicks(Form8->Edit[1], u"x"_s);
        QCOMPARE(Form8->Label16->text(), u"Сумма вводится в целых рублях, только цифрами."_s);
        // Typing on in another field takes the hint away.
        QTest::keyClicks(Form8->Edit[2], u"7"_s);
        QCOMPARE(Form8->Label16->text(), QString());
        QCOMPARE(m_errors, QStringList());
    }

    // A check made with other inputs is emptied when they change, and only then.
    void staleCheckCleared_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("a cell") << u"cell"_s << true;
        QTest::newRow("the grounds") << u"grounds"_s << true;
        QTest::newRow("the period") << u"period"_s << true;
        QTest::newRow("the table reset") << u"reset"_s << true;
        QTest::newRow("the sample year again") << u"sample"_s << false;
        QTest::newRow("the same period again") << u"same period"_s << false;
    }

    void staleCheckCleared()
    {
        QFETCH(QString, change);
        QFETCH(bool, cleared);
        showWindow(Form8);
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        chooseOneChild();
        typeWithheld({u"23400"_s});
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        QCOMPARE(column(3).first(), u"182"_s);

        if (change == u"cell")
            Form1->Table.SetCell(1, 1, u"180001"_s);
        else if (change == u"grounds")
            Form4->CheckBox1->click();
        else if (change == u"period")
            ChoosePeriod(u"2024 год"_s);
        else if (change == u"reset")
            Form1->Button1->click();
        else if (change == u"sample")
            Form1->Table.FillSampleYear();
        else if (change == u"same period")
            ChoosePeriod(u"2025 год"_s);

        QCOMPARE(column(1) == QStringList(12, QString()), cleared);
        QCOMPARE(column(3).first(), cleared ? QString() : u"182"_s);
        QCOMPARE(Form8->Memo1->toPlainText().isEmpty(), cleared);
        QCOMPARE(Form8->Label3->text().isEmpty(), cleared);
        QCOMPARE(markedMonths(), cleared ? QList<int>{} : QList<int>{1});
        QCOMPARE(Form8->Edit[0]->text(), u"23400"_s); // what the user typed stays
        QCOMPARE(m_errors, QStringList());
    }

    // The example of the README: January withheld without the child
    // deduction, by the law of 2025.
    void firstMonthAndCause()
    {
        showWindow(Form8);
        ChoosePeriod(u"2025 год"_s);
        Form1->Table.FillSampleYear();
        chooseOneChild();
        typeWithheld(QStringList{u"23400"_s} + SampleYear2025OneChild.mid(1));
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);

        QCOMPARE(m_errors, QStringList());
        QCOMPARE(column(1), SampleYear2025OneChild);
        QCOMPARE(column(2), QStringList{u"23400"_s} + SampleYear2025OneChild.mid(1));
        QCOMPARE(column(3), QStringList{u"182"_s} + QStringList(11, u"0"_s));
        QCOMPARE(markedMonths(), QList<int>{1});
        QVERIFY(Form8->StringGrid1->item(0, 3)->background().color().isValid());
        const QString sentence = Form8->Memo1->toPlainText();
        QVERIFY2(sentence.startsWith(u"Январь: удержано 23 400 руб., по расчету 23 218 руб."_s),
                 qPrintable(sentence));
        QVERIFY(sentence.contains(u"вычет на первого ребенка"_s));
        QVERIFY(Form8->Label3->text().contains(u"2025"_s));
        // The year's totals below the table: January's 182 roubles are owed back.
        QVERIFY2(Form8->Label17->text().startsWith(u"За год удержано 332 012 руб., по расчету "
                                                   "331 830 руб., на 182 руб. больше: излишне "
                                                   "удержанный налог работодатель возвращает"_s),
                 qPrintable(Form8->Label17->text()));

        // A second cause later in the year gets a sentence of its own.
        Form8->Edit[11]->clear();
        QTest::keyClicks(Form8->Edit[11],
                         QString::number(SampleYear2025OneChild.at(11).toLongLong() + 2000));
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        const QStringList sentences = Form8->Memo1->toPlainText().split(u'\n');
        QCOMPARE(sentences.size(), 2);
        QVERIFY(sentences[0].startsWith(u"Январь: "_s));
        QVERIFY2(sentences[1].startsWith(u"Декабрь: удержано"_s), qPrintable(sentences[1]));
        QVERIFY(Form8->Label17->text().contains(u"на 2 182 руб. больше"_s));
        Form8->Edit[11]->clear();
        QTest::keyClicks(Form8->Edit[11], SampleYear2025OneChild.at(11));

        // Corrected, the same window agrees: nothing marked any more.
        Form8->Edit[0]->clear();
        QTest::keyClicks(Form8->Edit[0], u"23218"_s);
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        QCOMPARE(markedMonths(), QList<int>{});
        QCOMPARE(Form8->Memo1->toPlainText(),
                 u"Удержанный налог совпадает с расчетом во всех месяцах."_s);
        QVERIFY(Form8->Label17->text().endsWith(u"налог удержан полностью, рассчитываться не с "
                                                "кем."_s));
    }

    // The own formulas, rounded to whole roubles; empty fields are unknown.
    void ownFormulasAndUnknownMonths()
    {
        showWindow(Form8);
        Form1->Table.FillSampleYear();
        typeWithheld({u""_s, u"34580"_s, u"28146"_s, u""_s, u"23399"_s});
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);

        QCOMPARE(m_errors, QStringList());
        QCOMPARE(column(1).mid(0, 3), (QStringList{u"23400"_s, u"34580"_s, u"28145"_s}));
        QCOMPARE(column(2).mid(0, 6),
                 (QStringList{{}, u"34580"_s, u"28146"_s, {}, u"23399"_s, {}}));
        QCOMPARE(column(3).mid(0, 6), (QStringList{{}, u"0"_s, u"1"_s, {}, u"-1"_s, {}}));
        // March's rouble comes back in May, past an unknown April.
        QCOMPARE(markedMonths(), QList<int>{3});
        QVERIFY(Form8->Memo1->toPlainText().contains(u"округление"_s));
        QVERIFY(Form8->Label3->text().contains(u"округлен до полных рублей"_s));
    }

    // An empty income table fails like the calculation: the error display
    // shows the conversion error and the window stays as it was.
    void incompleteTable()
    {
        showWindow(Form8);
        typeWithheld({u"1"_s});
        QTest::mouseClick(Form8->Button1, Qt::LeftButton);
        QCOMPARE(m_errors, QStringList{u"'''' is not a valid integer value."_s});
        QCOMPARE(column(1), QStringList(12, QString()));
        QVERIFY(Form8->isVisible());
    }

private:
    QStringList m_errors;
};

QTEST_MAIN(TestPayslipWindow)
#include "tst_payslipwindow.moc"
