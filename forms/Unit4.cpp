// SPDX-License-Identifier: MIT

#include "forms/Unit4.h"

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TForm4 *Form4 = nullptr;

namespace {

QRadioButton *countButton(QWidget &parent, const char *name, int left, const QString &caption)
{
    auto *button = PlaceControl<QRadioButton>(parent, name, {left, 24, 27, 36});
    button->setText(caption);
    // No count button is a tab stop until one is selected; then Qt makes the
    // selected one the group's only tab stop.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

TForm4::TForm4(QWidget *parent) : TNoDefaultButtonDialog(parent)
{
    SetUpToolWindow(*this, "Form4",
                    QStringLiteral("Указание оснований на получение стандартных налоговых вычетов"),
                    QSize(748, 130), TWindowSizing::Fixed);

    Splitter2 = PlaceBand(*this, "Splitter2", {-2, 0, 748, 10});
    Label7 = PlaceLabel(*this, "Label7", QStringLiteral("Количество детей до 18 лет"), {9, 33});

    // Created before the count buttons so that it stays behind them.
    RadioGroup1 = PlaceControl<QGroupBox>(*this, "RadioGroup1", {161, 25, 136, 35});
    RadioGroup1->setFocusPolicy(Qt::NoFocus);
    RadioButton1 = countButton(*this, "RadioButton1", 167, QStringLiteral("0"));
    RadioButton2 = countButton(*this, "RadioButton2", 200, QStringLiteral("1"));
    RadioButton3 = countButton(*this, "RadioButton3", 233, QStringLiteral("2"));
    RadioButton4 = countButton(*this, "RadioButton4", 263, QStringLiteral("3"));
    ChildrenCountGroup = new QButtonGroup(this);
    ChildrenCountGroup->setObjectName(QStringLiteral("ChildrenCountGroup"));
    ChildrenCountGroup->setExclusive(true);
    for (QRadioButton *button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        ChildrenCountGroup->addButton(button);

    Label15 =
        PlaceLabel(*this, "Label15", QStringLiteral("Наличие инвалидности у ребенка"), {311, 24});
    CheckBox1 = PlaceControl<QCheckBox>(*this, "CheckBox1", {496, 23, 25, 17});

    Label16 = PlaceWrappedLabel(
        *this, "Label16",
        QStringLiteral("Отказ одного из родителей на получение налогового вычета"), {527, 16}, 160);
    CheckBox2 = PlaceControl<QCheckBox>(*this, "CheckBox2", {712, 23, 25, 17});

    Label18 =
        PlaceLabel(*this, "Label18", QStringLiteral("Ликвидаторы аварии на Черн. АЭС"), {311, 57});
    CheckBox4 = PlaceControl<QCheckBox>(*this, "CheckBox4", {496, 57, 25, 17});
    Label17 =
        PlaceLabel(*this, "Label17", QStringLiteral("Участники ВОВ, герои РФ и СССР"), {527, 57});
    CheckBox3 = PlaceControl<QCheckBox>(*this, "CheckBox3", {712, 57, 25, 17});

    Splitter1 = PlaceBand(*this, "Splitter1", {-2, 82, 748, 10});
    Button1 = PlaceButton(*this, "Button1", QStringLiteral("Применить"), {328, 98, 89, 25});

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

    for (QAbstractButton *ground : std::initializer_list<QAbstractButton *>{
             RadioButton1, RadioButton2, RadioButton3, RadioButton4, CheckBox1, CheckBox2,
             CheckBox3, CheckBox4})
        connect(ground, &QAbstractButton::toggled, this, &TForm4::BasisChanged);
}

void TForm4::SetStatuses(bool veteran, bool chernobyl)
{
    CheckBox3->setChecked(veteran);
    CheckBox4->setChecked(chernobyl);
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
