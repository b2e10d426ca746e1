#pragma once

#include <QDialog>

// The income entry window.
class TForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
};

extern TForm1 *Form1;
