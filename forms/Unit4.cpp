#include "forms/Unit4.h"

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

TForm4 *Form4 = nullptr;

namespace {

template <typename Control>
Control *place(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A silver band across the window.
QFrame *band(QWidget *parent, const char *name, int top)
{
    auto *frame = place<QFrame>(parent, name, -2, top, 748, 10);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}

// A one-line label that takes the width of its text, like the others of the
// window; the width given is the room it has.
QLabel *label(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *caption = new QLabel(text, parent);
    caption->setObjectName(QLatin1StringView(name));
    caption->move(left, top);
    caption->adjustSize();
    return caption;
}

QRadioButton *countButton(QWidget *parent, const char *name, int left, const QString &caption)
{
    auto *button = place<QRadioButton>(parent, name, left, 24, 27, 36);
    button->setText(caption);
    // No count button is a tab stop until one is selected; then Qt makes the
    // selected one the group's only tab stop.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form4",
                    QStringLiteral("Указание оснований на получение стандартных налоговых вычетов"),
                    QSize(748, 130), TWindowSizing::Fixed);

    Splitter2 = band(this, "Splitter2", 0);
    Label7 = label(this, "Label7", 9, 33, QStringLiteral("Количество детей до 18 лет"));

    // Created before the count buttons so that it stays behind them.
    RadioGroup1 = place<QGroupBox>(this, "RadioGroup1", 161, 25, 136, 35);
    RadioGroup1->setFocusPolicy(Qt::NoFocus);
    RadioButton1 = countButton(this, "RadioButton1", 167, QStringLiteral("0"));
    RadioButton2 = countButton(this, "RadioButton2", 200, QStringLiteral("1"));
    RadioButton3 = countButton(this, "RadioButton3", 233, QStringLiteral("2"));
    RadioButton4 = countButton(this, "RadioButton4", 263, QStringLiteral("3"));
    ChildrenCountGroup = new QButtonGroup(this);
    ChildrenCountGroup->setObjectName(QStringLiteral("ChildrenCountGroup"));
    ChildrenCountGroup->setExclusive(true);
    for (QRadioButton *button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        ChildrenCountGroup->addButton(button);

    Label15 = label(this, "Label15", 311, 24, QStringLiteral("Наличие инвалидности у ребенка"));
    CheckBox1 = place<QCheckBox>(this, "CheckBox1", 496, 23, 25, 17);

    Label16 = new QLabel(QStringLiteral("Отказ одного из родителей на получение налогового вычета"),
                         this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setWordWrap(true);
    Label16->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label16->setGeometry(527, 16, 160, Label16->heightForWidth(160));
    CheckBox2 = place<QCheckBox>(this, "CheckBox2", 712, 23, 25, 17);

    Label18 = label(this, "Label18", 311, 57, QStringLiteral("Ликвидаторы аварии на Черн. АЭС"));
    CheckBox4 = place<QCheckBox>(this, "CheckBox4", 496, 57, 25, 17);
    Label17 = label(this, "Label17", 527, 57, QStringLiteral("Участники ВОВ, герои РФ и СССР"));
    CheckBox3 = place<QCheckBox>(this, "CheckBox3", 712, 57, 25, 17);

    Splitter1 = band(this, "Splitter1", 82);
    Button1 = place<QPushButton>(this, "Button1", 328, 98, 89, 25);
    Button1->setText(QStringLiteral("Применить"));

    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);
    setTabOrder(RadioButton4, CheckBox3);
    setTabOrder(CheckBox3, CheckBox4);
    setTabOrder(CheckBox4, Button1);

    // "0" becoming selected, by the mouse or the keyboard; choosing it again
    // changes nothing and so runs nothing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            Guarded([this] { RadioButton1Click(); });
    });
    RadioButton1->setMouseTracking(true);
    RadioButton1->installEventFilter(this);
    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

TDeductionBasis TForm4::Basis() const
{
    TDeductionBasis basis;
    if (RadioButton1->isChecked())
        basis.ChildrenCount = TChildrenCount::Zero;
    else if (RadioButton2->isChecked())
        basis.ChildrenCount = TChildrenCount::One;
    else if (RadioButton3->isChecked())
        basis.ChildrenCount = TChildrenCount::Two;
    else if (RadioButton4->isChecked())
        basis.ChildrenCount = TChildrenCount::Three;
    basis.ChildDisability = CheckBox1->isChecked();
    basis.ParentRefusal = CheckBox2->isChecked();
    basis.VeteranOrHero = CheckBox3->isChecked();
    basis.ChernobylLiquidator = CheckBox4->isChecked();
    return basis;
}

void TForm4::RadioButton1Click()
{
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
}

void TForm4::RadioButton1MouseMove()
{
    const bool zeroChildren = RadioButton1->isChecked();
    CheckBox1->setEnabled(!zeroChildren);
    CheckBox2->setEnabled(!zeroChildren);
}

void TForm4::Button1Click()
{
    close();
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RadioButton1 && event->type() == QEvent::MouseMove)
        Guarded([this] { RadioButton1MouseMove(); });
    return QDialog::eventFilter(watched, event);
}

void TForm4::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing makes "Применить" the dialog's default button; this window has
    // none: Enter presses it only while it has the focus.
    if (visible)
        Button1->setDefault(false);
}
