// SPDX-License-Identifier: MIT

#pragma once

// What the window tests of both editions share: making the windows with the
// error display collected, the main menu's items, the entry grid and the
// result fields as a user reads them.

#include "forms/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/ModalAnswer.h"

#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <functional>

Q_DECLARE_METATYPE(TQuestionAnswer)

// Makes the windows afresh, with what the error display would show collected
// in `errors` instead of a box that waits for a click.
inline void createFormsCollectingErrors(QStringList &errors)
{
    errors.clear();
    ErrorDisplay::SetObserver([&errors](const QString &text) { errors << text; });
    CreateForms();
}

inline void destroyFormsAndErrorCollection()
{
    DestroyForms();
    ErrorDisplay::SetObserver({});
}

// Shows a window and waits until it is on screen.
inline void showWindow(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// A tool window with only a close button, whose client area keeps its size.
inline void checkFixedToolWindow(const QWidget &window, QSize clientSize)
{
    QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), clientSize);
    QCOMPARE(window.maximumSize(), clientSize);
    QCOMPARE(window.size(), clientSize);
}

// An item of the main window's menus; null where the edition has none.
inline QAction *menuItem(const char *name)
{
    return Form6->findChild<QAction *>(QLatin1StringView(name));
}

// Asserts that a user could choose the item, then chooses it.
inline void triggerAction(QAction *action)
{
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    action->trigger();
}

// Chooses N10 and runs `whileOpen` inside the tax period window's modal
// showing; the window is closed afterwards if `whileOpen` left it open.
inline void WithPeriodWindowOpen(const std::function<void()> &whileOpen)
{
    QVERIFY(answerModal([] { triggerAction(menuItem("N10")); },
                        [&](QWidget *modal) {
                            QCOMPARE(modal, Form7);
                            whileOpen();
                        }));
    QVERIFY(!Form7->isVisible());
}

// Selects the row of the tax period list that reads `text`.
inline void SelectPeriod(const QString &text)
{
    const QList<QListWidgetItem *> found = Form7->ListBox1->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    Form7->ListBox1->setCurrentItem(found.constFirst());
}

// Chooses a tax period through N10 and "OK", as a user does.
inline void ChoosePeriod(const QString &text)
{
    WithPeriodWindowOpen([&] {
        SelectPeriod(text);
        QTest::mouseClick(Form7->Button1, Qt::LeftButton);
    });
}

inline QStringList itemNames(const QWidget *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names << action->objectName();
    return names;
}

// The entry grid's column widths: narrow until the first manual entry widens
// the columns with long captions.
inline const QList<int> Wide = {64, 64, 64, 150, 300, 500, 500};
inline const QList<int> Narrow = {64, 64, 64, 64, 64, 64, 64};

inline QList<int> columnWidths()
{
    QList<int> widths;
    for (int column = 0; column < TIncomeTable::Kinds; ++column)
        widths << Form1->StringGrid1->columnWidth(column);
    return widths;
}

inline bool isSampleYear(const TIncomeTable &table)
{
    TIncomeTable sample;
    sample.FillSampleYear();
    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        for (int kind = 1; kind <= TIncomeTable::Kinds; ++kind) {
            if (table.Cell(month, kind) != sample.Cell(month, kind))
                return false;
        }
    }
    return true;
}

inline QStringList fieldTexts(const auto &fields)
{
    QStringList texts;
    for (const QLineEdit *field : fields)
        texts << field->text();
    return texts;
}

// The thirteen fields of the calculation window and the twelve of the
// non-taxable sums.
inline QStringList resultTexts()
{
    return fieldTexts(Form5->Edit);
}

inline QStringList nonTaxableTexts()
{
    return fieldTexts(Form3->Edit);
}
