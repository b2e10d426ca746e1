#pragma once

#include <QDialog>

// The calculation window.
class TForm5 final : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);
};

extern TForm5 *Form5;
