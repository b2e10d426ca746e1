// SPDX-License-Identifier: MIT

#pragma once

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QMenu;
class QMenuBar;

// A picture stretched over the whole widget, aspect ratio not kept; it
// reports every mouse move over it.
class TImage final : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return m_picture; }

Q_SIGNALS:
    void MouseMove();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

// The main window: the picture and the main menu.
class TForm6 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm6(QWidget *parent = nullptr);

    TImage *Image1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *hfhh1 = nullptr; // "Справка"
    QAction *N1 = nullptr;
    QAction *N2 = nullptr; // enabled by the calculation window
    QAction *N3 = nullptr;
    QAction *N4 = nullptr; // enabled by the completeness of the income table
    QMenu *N6 = nullptr;   // "Работа с системой"
    QAction *N8 = nullptr;
    QAction *N10 = nullptr; // "Налоговый период"
    QAction *N12 = nullptr; // "Сверка с удержанным налогом"
    QAction *N13 = nullptr; // "Сведения о годе"
    QAction *N17 = nullptr; // "Налоговые вычеты и декларация"

    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N8Click();
    void N10Click();
    void N12Click();
    void N13Click();
    void N17Click();
    void Image1MouseMove();
    void FormShow();
    // Before "Работа с системой" opens: the enabling rules of the picture and
    // of the results page, so that the keyboard finds the items as the mouse
    // would have left them.
    void N6Popup();
    // Closing by "Выход" or the caption's button: true when the window may
    // close (monthtax asks about amounts not saved).
    bool FormCloseQuery();

Q_SIGNALS:
    // "Работа с системой" is about to open: the windows whose rules enable
    // its items apply them.
    void WorkMenuOpening();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

extern TForm6 *Form6;
