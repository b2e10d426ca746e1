// SPDX-License-Identifier: MIT

#include "forms/Unit6.h"

#include "assets/Assets.h"
#include "forms/Edition.h"
#include "forms/Unit10.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>

TForm6 *Form6 = nullptr;

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Every pixel is painted from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT MouseMove();
    event->accept();
}

namespace {

QAction *addItem(QMenu &menu, const char *name, const QString &caption)
{
    QAction *item = menu.addAction(caption);
    item->setObjectName(QLatin1StringView(name));
    return item;
}

QMenu *addSubmenu(QMenuBar &bar, const char *name, const QString &caption)
{
    QMenu *menu = bar.addMenu(caption);
    menu->setObjectName(QLatin1StringView(name));
    menu->menuAction()->setObjectName(QLatin1StringView(name));
    return menu;
}

// An access key for each item of the menus, underlined as the desktop
// underlines them (at once, or while Alt is held): the first letter of a
// word not yet taken in its menu, or else any letter not yet taken.
void giveAccessKeys(const QList<QAction *> &items)
{
    QString taken;
    for (QAction *item : items) {
        if (QMenu *submenu = item->menu())
            giveAccessKeys(submenu->actions());
        const QString text = item->text();
        if (item->isSeparator() || text.contains(u'&'))
            continue;
        const auto free = [&](qsizetype at, bool wordStart) {
            return text[at].isLetter() && !taken.contains(text[at].toLower()) &&
                   (!wordStart || at == 0 || !text[at - 1].isLetterOrNumber());
        };
        qsizetype key = -1;
        for (const bool wordStart : {true, false}) {
            for (qsizetype at = 0; key < 0 && at < text.size(); ++at) {
                if (free(at, wordStart))
                    key = at;
            }
        }
        if (key < 0)
            continue;
        taken += text[key].toLower();
        item->setText(text.left(key) + u'&' + text.mid(key));
    }
}

} // namespace

TForm6::TForm6(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Расчет НДФЛ по месяцам"));

    Image1 = NewControl<TImage>(*this, "Image1");
    Image1->SetPicture(MainPicture());
    setCentralWidget(Image1);
    ConnectHandler(Image1, &TImage::MouseMove, this, &TForm6::Image1MouseMove);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    N6 = addSubmenu(*MainMenu1, "N6", QStringLiteral("Работа с системой"));
    Edition::AddIncomeEntryMenu(*this, *N6); // N7 heads the menu
    N8 = addItem(*N6, "N8", QStringLiteral("Указание оснований на получ. ст. нал. выч."));
    N10 = addItem(*N6, "N10", QStringLiteral("Налоговый период"));
    N12 = addItem(*N6, "N12", QStringLiteral("Сверка с удержанным налогом"));
    N13 = addItem(*N6, "N13", QStringLiteral("Сведения о годе"));
    N17 = addItem(*N6, "N17", QStringLiteral("Налоговые вычеты и декларация"));
    N4 = addItem(*N6, "N4", QStringLiteral("Расчет НДФЛ"));
    N2 = addItem(*N6, "N2", QStringLiteral("Просмотр сумм дох.,не подл. налогооблож."));
    N2->setEnabled(false);
    N3 = addItem(*N6, "N3", QStringLiteral("Выход"));

    hfhh1 = addSubmenu(*MainMenu1, "hfhh1", QStringLiteral("Справка"));
    N1 = addItem(*hfhh1, "N1", QStringLiteral("Порядок работы"));

    giveAccessKeys(MainMenu1->actions());

    ConnectHandler(N1, &QAction::triggered, this, &TForm6::N1Click);
    ConnectHandler(N2, &QAction::triggered, this, &TForm6::N2Click);
    ConnectHandler(N3, &QAction::triggered, this, &TForm6::N3Click);
    ConnectHandler(N4, &QAction::triggered, this, &TForm6::N4Click);
    ConnectHandler(N8, &QAction::triggered, this, &TForm6::N8Click);
    ConnectHandler(N10, &QAction::triggered, this, &TForm6::N10Click);
    ConnectHandler(N12, &QAction::triggered, this, &TForm6::N12Click);
    ConnectHandler(N13, &QAction::triggered, this, &TForm6::N13Click);
    ConnectHandler(N17, &QAction::triggered, this, &TForm6::N17Click);
    ConnectHandler(N6, &QMenu::aboutToShow, this, &TForm6::N6Popup);

    // F10 opens the first menu, as on the desktops that have no Alt key
    // navigation; no item gets a shortcut of its own.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("MenuKey"));
    connect(menuKey, &QShortcut::activated, MainMenu1,
            [this] { MainMenu1->setActiveAction(N6->menuAction()); });

    // The size the window takes when restored from maximised: a client area
    // of 661 x 362 below the menu bar.
    resize(661, 362 + MainMenu1->sizeHint().height());
    CentreOnDesktop(*this);
}

void TForm6::N1Click()
{
    ShowModeless(HelpWindow());
}

void TForm6::N2Click()
{
    NonTaxableWindow().exec();
}

void TForm6::N3Click()
{
    close();
}

void TForm6::N4Click()
{
    CalculationWindow().exec();
}

void TForm6::N8Click()
{
    GroundsWindow().exec();
}

void TForm6::N10Click()
{
    PeriodWindow().exec();
}

// Modeless: the check stays open beside the windows that change its inputs.
void TForm6::N12Click()
{
    ShowModeless(PayslipWindow());
}

// Modeless, beside the entry window whose table it completes; made the first
// time it is asked for.
void TForm6::N13Click()
{
    ShowModeless(YearWindow());
}

// Modeless, made the first time it is asked for: the refund is worked apart
// from the year the other windows compute.
void TForm6::N17Click()
{
    ShowModeless(DeclarationWindow());
}

void TForm6::Image1MouseMove()
{
    N4->setEnabled(IncomeTable().EmptyCellCount() == 0);
}

void TForm6::N6Popup()
{
    Image1MouseMove();
    Q_EMIT WorkMenuOpening();
}

bool TForm6::FormCloseQuery()
{
    return Edition::MainWindowMayClose(*this);
}

void TForm6::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm6::showEvent(QShowEvent *event)
{
    // A spontaneous show is the window coming back from minimised, not
    // becoming visible.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
    QMainWindow::showEvent(event);
}

void TForm6::closeEvent(QCloseEvent *event)
{
    // A failure (a save that went wrong) keeps the window and the amounts.
    bool mayClose = false;
    Guarded([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}
