// SPDX-License-Identifier: MIT

// The two passive windows: the non-taxable sums that the calculation writes
// and no reset clears, and the help text.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "platform/gui/ErrorDisplay.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/SampleYearResults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {} // namespace

class TestPassiveWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void helpWindow();
    void helpText_data();
    void helpText();
    void helpTextScrollsToItsLastLine();
    void helpWindowOnlyOnce();
    void helpWindowKeepsItsStateWhenClosed();

    void nonTaxableWindow();
    void nonTaxablePlaces_data();
    void nonTaxablePlaces();
    void nonTaxableAfterCalculationAndResets();
    void nonTaxableAfterFailure_data();
    void nonTaxableAfterFailure();

private:
    QStringList m_errors;
};

void TestPassiveWindows::init()
{
    createFormsCollectingErrors(m_errors);
}

void TestPassiveWindows::cleanup()
{
    destroyFormsAndErrorCollection();
}

void TestPassiveWindows::helpWindow()
{
    QCOMPARE(Form2->objectName(), u"Form2"_s);
    QCOMPARE(Form2->windowTitle(), u"Порядок работы"_s);
    checkFixedToolWindow(*Form2, QSize(412, 296));
    QVERIFY(Form2->isHidden());

    showWindow(Form2);
    QPlainTextEdit *memo = Form2->findChild<QPlainTextEdit *>(u"Memo1"_s);
    QVERIFY(memo);
    QCOMPARE(memo, Form2->Memo1);
    QCOMPARE(memo->geometry(), Form2->rect());
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->textInteractionFlags().testFlags(Qt::TextSelectableByMouse |
                                                   Qt::TextSelectableByKeyboard));
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->font(), QApplication::font());

    // Typing changes nothing.
    memo->setFocus();
    QTest::keyClicks(memo, u"abc"_s);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->document()->firstBlock().text(),
             u"Данное программное средство предназначено для расчета НДФЛ и"_s);
}

void TestPassiveWindows::helpText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // Blanks at either end of a line belong to the text.
    static const char16_t *const Lines[] = {
        u"Данное программное средство предназначено для расчета НДФЛ и",
        u"учитывает следующие виды  стандартных налоговых вычетов:",
        u"",
        u"1) Стандартные налоговые вычеты, предоставляемые на",
        u"само физическое лицо в размере 3 000 рублей за каждый месяц",
        u"налогового периода лицам, получившим или перенесшим лучевую",
        u"болезнь и др. заболевания, связанные с радиационным воздействием ",
        u"вследствие катастрофы на Чернобыльской АЭС.",
        u"",
        u"2) Стандартные налоговые вычеты, предоставляемые на",
        u"само физическое лицо в размере 500 рублей за каждый месяц",
        u"налогового периода лицам, являющимся героями Советского Союза и",
        u"Героями РФ, а также лицам, награжденным орденом Славы трех степеней. ",
        u"",
        u"3) Стандартные налоговые вычеты, предоставляемые на ",
        u" само физическое лицо в размере 400 рублей за каждый ",
        u" месяц налогового периода и действующие до того месяца,",
        u" в котором их доход, исчисленный нарастающим итогом с ",
        u" начала налогового периода налоговым агентом,",
        u" предоставляющим данный стандартный налоговый вычет,",
        u" превысил 40 000 рублей. ",
        u"",
        u"4) Стандартные налоговые вычеты, предоставляемые на детей",
        u" физического лица, в размере 1 000 рублей за каждый месяц",
        u" налогового периода и действующие до месяца, в котором доход",
        u" налогоплательщика, исчисленный нарастающим итогом с начала",
        u" налогового периода налоговым агентом, предоставляющим данный",
        u" стандартный налоговый вычет, превысил 280 000 рублей.",
        u"",
        u"5) Стандартный налоговый вычет, указанный в пункте 2, ",
        u"предоставляемый в двойном размере в случае отказа одного из",
        u"родителей на получение данного стандартного вычета.",
        u"",
        u"6) Стандартный налоговый вычет, указанный в пункте 2, ",
        u"предоставляемый в двойном размере в случае если ребенок",
        u"в возрасте до 18 лет является ребенком-инвалидом",
        u"",
        u"",
        u"",
        u" Данное программное средство также осуществляет расчет НДФЛ",
        u"с учетом доходов, подлежащих частичному налогообложению:",
        u"",
        u" - Доходы, полученные в виде суммы материальной помощи;",
        u"",
        u" - Доходы, полученные в виде стоимости подарков от организаций и",
        u"индивидуальных предпринимателей;",
        u"",
        u" - Доходы, полученные в виде возмещении (оплаты) работодателями",
        u"своим работникам стоимости приобретенных ими (для них) медикаментов,",
        u" назначенных им лечащим врачом.",
        u"",
        u"Помимо этого, данное программное средство осуществляет расчет НДФЛ ",
        u"с учетом доходов, не подлежащих налогообложению",
        u"(освобождаемых от налогообложения):",
        u"",
        u" - Доходы, полученные налогоплательщиком в виде оплаты путевки в",
        u"  санаторий на территории РФ за счет собственных средств организации;",
        u"",
        u" - Доходы, полученные налогоплательщиком в виде единовременной",
        u" материальной помощи в связи со смертью члена семьи.",
        u"",
        u"",
        u"",
        u"",
        u"",
    };
    int line = 0;
    for (const char16_t *text : Lines) {
        ++line;
        QTest::newRow(QByteArray::number(line).constData()) << line << QString::fromUtf16(text);
    }
}

void TestPassiveWindows::helpText()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    const QTextDocument *document = Form2->Memo1->document();
    QCOMPARE(document->blockCount(), 65);
    QCOMPARE(document->findBlockByNumber(line - 1).text(), text);
}

void TestPassiveWindows::helpTextScrollsToItsLastLine()
{
    showWindow(Form2);
    QPlainTextEdit *memo = Form2->Memo1;

    // Longer and wider than the box, and not wrapped.
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    const QPoint bottomLeft(1, memo->viewport()->height() - 1);
    QVERIFY(memo->cursorForPosition(bottomLeft).blockNumber() < 64);

    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    QCOMPARE(memo->cursorForPosition(bottomLeft).blockNumber(), 64);
}

void TestPassiveWindows::helpWindowOnlyOnce()
{
    QAction *n1 = Form6->findChild<QAction *>(u"N1"_s);
    if (!n1)
        QSKIP("The main menu has no N1 yet");
    showWindow(Form6);

    n1->trigger();
    QTRY_VERIFY(Form2->isVisible());
    Form6->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form6);
    n1->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), Form2);

    int helpWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<TForm2 *>(window) && window->isVisible() ? 1 : 0;
    QCOMPARE(helpWindows, 1);
    QVERIFY(!Form2->isModal());
}

void TestPassiveWindows::helpWindowKeepsItsStateWhenClosed()
{
    const QPointer<TForm2> window = Form2;
    showWindow(Form2);
    Form2->Memo1->verticalScrollBar()->setValue(20);

    Form2->close();
    QVERIFY(window);
    QVERIFY(Form2->isHidden());

    showWindow(Form2);
    QCOMPARE(Form2->Memo1->verticalScrollBar()->value(), 20);
    QCOMPARE(Form2->Memo1->document()->blockCount(), 65);
}

void TestPassiveWindows::nonTaxableWindow()
{
    QCOMPARE(Form3->objectName(), u"Form3"_s);
    QCOMPARE(Form3->windowTitle(), u"Доходы, не подлежащие налогообложению"_s);
    checkFixedToolWindow(*Form3, QSize(508, 240));
    QVERIFY(Form3->isHidden());

    const QLabel *heading = Form3->findChild<QLabel *>(u"Label4"_s);
    QVERIFY(heading);
    QCOMPARE(heading->text(), u"Доходы, не подлежащие налогообложению:"_s);
    QCOMPARE(heading->pos(), QPoint(8, 8));
    QCOMPARE(nonTaxableTexts(), QStringList(12, QString()));
}

void TestPassiveWindows::nonTaxablePlaces_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("labelPlace");
    QTest::addColumn<QRect>("field");

    QTest::newRow("1") << 1 << u"Label1"_s << u"За Январь"_s << QPoint(8, 35)
                       << QRect(96, 27, 121, 21);
    QTest::newRow("2") << 2 << u"Label2"_s << u"За Февраль"_s << QPoint(8, 70)
                       << QRect(96, 62, 121, 21);
    QTest::newRow("3") << 3 << u"Label3"_s << u"За Март"_s << QPoint(8, 105)
                       << QRect(96, 97, 121, 21);
    QTest::newRow("4") << 4 << u"Label5"_s << u"За Апрель"_s << QPoint(8, 135)
                       << QRect(96, 132, 121, 21);
    QTest::newRow("5") << 5 << u"Label6"_s << u"За Май"_s << QPoint(8, 175)
                       << QRect(96, 167, 121, 21);
    QTest::newRow("6") << 6 << u"Label7"_s << u"За Июнь"_s << QPoint(8, 214)
                       << QRect(96, 202, 121, 21);
    QTest::newRow("7") << 7 << u"Label8"_s << u"За Июль"_s << QPoint(248, 35)
                       << QRect(336, 27, 121, 21);
    QTest::newRow("8") << 8 << u"Label9"_s << u"За Август"_s << QPoint(248, 70)
                       << QRect(336, 62, 121, 21);
    QTest::newRow("9") << 9 << u"Label10"_s << u"За Сентябрь"_s << QPoint(248, 105)
                       << QRect(336, 97, 121, 21);
    QTest::newRow("10") << 10 << u"Label11"_s << u"За Октябрь"_s << QPoint(248, 140)
                        << QRect(336, 132, 121, 21);
    QTest::newRow("11") << 11 << u"Label12"_s << u"За Ноябрь"_s << QPoint(248, 175)
                        << QRect(336, 167, 121, 21);
    QTest::newRow("12") << 12 << u"Label13"_s << u"За Декабрь"_s << QPoint(248, 210)
                        << QRect(336, 202, 121, 21);
}

void TestPassiveWindows::nonTaxablePlaces()
{
    QFETCH(int, month);
    QFETCH(QString, labelName);
    QFETCH(QString, caption);
    QFETCH(QPoint, labelPlace);
    QFETCH(QRect, field);

    const QLabel *label = Form3->findChild<QLabel *>(labelName);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->pos(), labelPlace);
    // The whole caption is visible and stays clear of the field.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->geometry().right() < field.left());

    const QLineEdit *edit = Form3->findChild<QLineEdit *>(u"Edit%1"_s.arg(month));
    QVERIFY(edit);
    QCOMPARE(edit, Form3->Edit[static_cast<std::size_t>(month - 1)]);
    QCOMPARE(edit->geometry(), field);
    QVERIFY(edit->isReadOnly());
    QVERIFY(edit->text().isEmpty());
}

void TestPassiveWindows::nonTaxableAfterCalculationAndResets()
{
    Form1->Table.FillSampleYear();
    Form5->Button1->click();
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);

    // Neither reset touches the non-taxable sums.
    Form5->Button2->click();
    QVERIFY(Form5->Edit[12]->text().isEmpty());
    QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);

    Form5->Button1->click();
    Form1->Button1->click();
    QVERIFY(Form5->Edit[12]->text().isEmpty());
    QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);
    QCOMPARE(m_errors, QStringList());
}

void TestPassiveWindows::nonTaxableAfterFailure_data()
{
    QTest::addColumn<int>("badMonth");

    QTest::newRow("January") << 1;
    QTest::newRow("July") << 7;
    QTest::newRow("December") << 12;
}

void TestPassiveWindows::nonTaxableAfterFailure()
{
    QFETCH(int, badMonth);

    Form1->Table.FillSampleYear();
    Form5->Button1->click();
    QCOMPARE(nonTaxableTexts(), SampleYearNonTaxable);

    // New sums for every month, then a cell that is no amount in the
    // sanatorium column of the bad month.
    QStringList expected;
    for (int month = 1; month <= 12; ++month) {
        Form1->Table.SetCell(month, 6, QString::number(100 * month));
        Form1->Table.SetCell(month, 7, u"7"_s);
        expected << (month < badMonth ? QString::number(100 * month + 7)
                                      : SampleYearNonTaxable[month - 1]);
    }
    Form1->Table.SetCell(badMonth, 6, u"1x"_s);
    Form5->Button1->click();

    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(nonTaxableTexts(), expected);
}

QTEST_MAIN(TestPassiveWindows)
#include "tst_passivewindows.moc"
