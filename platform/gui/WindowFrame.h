// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QFont;
class QWidget;

// The font of every window: the windows are laid out in pixels for an 11-pixel
// sans font, and Liberation Sans at that height is the installed face whose
// widths fit those layouts (it has the Cyrillic and the Σ and ≤ they show).
QFont WindowFont();

// Makes every window look the same whatever the desktop: the Fusion style,
// whose control metrics the pixel layouts were checked with, and WindowFont().
// Needs the application object; cheap to call again.
void UseWindowLook();

// Places a top-level window so that its client area is centred on the screen
// it is on (the primary one before it was ever shown).
void CentreOnDesktop(QWidget &window);

// A modeless window shown beside the others and brought to the front.
void ShowModeless(QWidget &window);

enum class TWindowSizing { Fixed, Resizable };

// Escape is a dialog's cancel button: a window without one keeps it from
// closing the window.
enum class TCancelButton { None, Present };

// The frame of every window but the main one: a tool window with a close
// button only, its client area of `clientSize`, centred on the desktop;
// Escape closes it only when it has a cancel button.
void SetUpToolWindow(QDialog &window, const char *name, const QString &title, QSize clientSize,
                     TWindowSizing sizing, TCancelButton cancel = TCancelButton::None);

// A dialog with no default button: showing a dialog makes its first button
// the default one, which Enter presses wherever the focus is; here Enter
// presses a button only while it has the focus.
class TNoDefaultButtonDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    void setVisible(bool visible) override;
};
