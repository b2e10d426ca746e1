#pragma once

#include <QMainWindow>

// The main window: the picture and the main menu.
class TForm6 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm6(QWidget *parent = nullptr);
};

extern TForm6 *Form6;
