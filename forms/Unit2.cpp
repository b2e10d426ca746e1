// SPDX-License-Identifier: MIT

#include "forms/Unit2.h"

#include "forms/Windows.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/law/LawRules.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <array>

TForm2 *Form2 = nullptr;

namespace {

// The help text, line by line; blanks and empty lines belong to it.
constexpr std::array<const char16_t *, 65> HelpLines = {
    u"Данное программное средство предназначено для расчета НДФЛ и",
    u"учитывает следующие виды  стандартных налоговых вычетов:",
    u"",
    u"1) Стандартные налоговые вычеты, предоставляемые на",
    u"само физическое лицо в размере 3 000 рублей за каждый месяц",
    u"налогового периода лицам, получившим или перенесшим лучевую",
    u"болезнь и др. заболевания, связанные с радиационным воздействием ",
    u"вследствие катастрофы на Чернобыльской АЭС.",
    u"",
    u"2) Стандартные налоговые вычеты, предоставляемые на",
    u"само физическое лицо в размере 500 рублей за каждый месяц",
    u"налогового периода лицам, являющимся героями Советского Союза и",
    u"Героями РФ, а также лицам, награжденным орденом Славы трех степеней. ",
    u"",
    u"3) Стандартные налоговые вычеты, предоставляемые на ",
    u" само физическое лицо в размере 400 рублей за каждый ",
    u" месяц налогового периода и действующие до того месяца,",
    u" в котором их доход, исчисленный нарастающим итогом с ",
    u" начала налогового периода налоговым агентом,",
    u" предоставляющим данный стандартный налоговый вычет,",
    u" превысил 40 000 рублей. ",
    u"",
    u"4) Стандартные налоговые вычеты, предоставляемые на детей",
    u" физического лица, в размере 1 000 рублей за каждый месяц",
    u" налогового периода и действующие до месяца, в котором доход",
    u" налогоплательщика, исчисленный нарастающим итогом с начала",
    u" налогового периода налоговым агентом, предоставляющим данный",
    u" стандартный налоговый вычет, превысил 280 000 рублей.",
    u"",
    u"5) Стандартный налоговый вычет, указанный в пункте 2, ",
    u"предоставляемый в двойном размере в случае отказа одного из",
    u"родителей на получение данного стандартного вычета.",
    u"",
    u"6) Стандартный налоговый вычет, указанный в пункте 2, ",
    u"предоставляемый в двойном размере в случае если ребенок",
    u"в возрасте до 18 лет является ребенком-инвалидом",
    u"",
    u"",
    u"",
    u" Данное программное средство также осуществляет расчет НДФЛ",
    u"с учетом доходов, подлежащих частичному налогообложению:",
    u"",
    u" - Доходы, полученные в виде суммы материальной помощи;",
    u"",
    u" - Доходы, полученные в виде стоимости подарков от организаций и",
    u"индивидуальных предпринимателей;",
    u"",
    u" - Доходы, полученные в виде возмещении (оплаты) работодателями",
    u"своим работникам стоимости приобретенных ими (для них) медикаментов,",
    u" назначенных им лечащим врачом.",
    u"",
    u"Помимо этого, данное программное средство осуществляет расчет НДФЛ ",
    u"с учетом доходов, не подлежащих налогообложению",
    u"(освобождаемых от налогообложения):",
    u"",
    u" - Доходы, полученные налогоплательщиком в виде оплаты путевки в",
    u"  санаторий на территории РФ за счет собственных средств организации;",
    u"",
    u" - Доходы, полученные налогоплательщиком в виде единовременной",
    u" материальной помощи в связи со смертью члена семьи.",
    u"",
    u"",
    u"",
    u"",
    u"",
};

QString helpText()
{
    QStringList lines;
    for (const char16_t *line : HelpLines)
        lines << QString::fromUtf16(line);
    return lines.join(u'\n');
}

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form2", QStringLiteral("Порядок работы"), QSize(412, 296),
                    TWindowSizing::Fixed);

    Memo1 = NewControl<QPlainTextEdit>(*this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(helpText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm2::ShowTaxPeriod(const TTaxPeriod &period)
{
    if (!period.LawYear) {
        Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memo1->setPlainText(helpText());
        return;
    }
    // A paragraph a line: wrapped to the window, not scrolled sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QStringList lines =
        QStringList{QStringLiteral("Данное программное средство рассчитывает НДФЛ по месяцам. "
                                   "Расчет ведется по закону %1 года; другой год или формулы "
                                   "программы выбираются в меню «Работа с системой» → "
                                   "«Налоговый период».")
                        .arg(*period.LawYear),
                    QString()} +
        TaxPeriodRulesText(period, WindowRules());
    Memo1->setPlainText(lines.join(u'\n'));
}
