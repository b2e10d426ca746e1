// SPDX-License-Identifier: MIT

#include "forms/Unit7.h"

#include "forms/Edition.h"
#include "forms/Windows.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"
#include "tax/law/LawRules.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>

TForm7 *Form7 = nullptr;

namespace {

// "own" for the program's own formulas, or the year.
const QString PeriodKey = QStringLiteral("TaxPeriod");

// In the user's configuration folder, a file for each program.
QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("monthtax"),
                     Edition::SettingsName());
}

} // namespace

TForm7::TForm7(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form7", QStringLiteral("Налоговый период"), QSize(640, 400),
                    TWindowSizing::Fixed, TCancelButton::Present);

    Label1 = PlaceLabel(*this, "Label1", QStringLiteral("Расчет ведется по:"), {8, 8});
    ListBox1 = PlaceControl<QListWidget>(*this, "ListBox1", {8, 26, 250, 330});
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label2 = PlaceLabel(*this, "Label2", QStringLiteral("Правила выбранного периода:"), {266, 8});
    Memo1 = PlaceControl<QPlainTextEdit>(*this, "Memo1", {266, 26, 366, 330});
    Memo1->setReadOnly(true);

    Button1 = PlaceButton(*this, "Button1", QStringLiteral("OK"), {452, 367, 82, 25});
    Button1->setDefault(true);
    Button2 = PlaceButton(*this, "Button2", QStringLiteral("Отмена"), {542, 367, 90, 25});

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    ConnectHandler(ListBox1, &QListWidget::currentRowChanged, this, &TForm7::ListBox1Click);
    ConnectHandler(ListBox1, &QListWidget::itemActivated, this, &TForm7::Button1Click);
}

void TForm7::FormShow()
{
    // The rules are read at the first showing, not at start-up.
    if (m_choices.empty()) {
        m_choices = TaxPeriodChoices(WindowRules());
        for (const TTaxPeriod &choice : m_choices)
            ListBox1->addItem(TaxPeriodChoiceText(choice));
    }
    // Each showing starts from the choice in force.
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i] == m_period)
            ListBox1->setCurrentRow(int(i));
    }
    ListBox1->setFocus();
}

const TTaxPeriod *TForm7::selectedChoice() const
{
    const int row = ListBox1->currentRow();
    return row >= 0 && std::size_t(row) < m_choices.size() ? &m_choices[std::size_t(row)] : nullptr;
}

void TForm7::ListBox1Click()
{
    if (const TTaxPeriod *choice = selectedChoice())
        Memo1->setPlainText(TaxPeriodRulesText(*choice, WindowRules()).join(u'\n'));
    else
        Memo1->clear();
}

void TForm7::Button1Click()
{
    if (const TTaxPeriod *choice = selectedChoice())
        ChoosePeriod(*choice);
    accept();
}

void TForm7::ChoosePeriod(const TTaxPeriod &period)
{
    if (period == m_period)
        return;
    usePeriod(period);
    programSettings().setValue(PeriodKey, m_period.LawYear ? QString::number(*m_period.LawYear)
                                                           : QStringLiteral("own"));
}

void TForm7::RestorePeriod()
{
    bool isYear = false;
    const int year = programSettings().value(PeriodKey).toString().toInt(&isYear);
    if (isYear && CoversYear(WindowRules(), year))
        usePeriod(TTaxPeriod{year});
}

void TForm7::usePeriod(const TTaxPeriod &period)
{
    m_period = period;
    Q_EMIT PeriodChanged();
}

void TForm7::Button2Click()
{
    reject();
}

void TForm7::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}
