// SPDX-License-Identifier: MIT

#include "tax/calc/TaxPeriod.h"

#include "tax/common/DeductionBasis.h"
#include "tax/common/LimitSentence.h"
#include "tax/common/Sentences.h"
#include "tax/common/Summary.h"
#include "tax/law/LawRules.h"
#include "tax/law/RateScaleText.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"

namespace {

// As the design's formulas abbreviate the months.
constexpr std::array<const char16_t *, 12> MonthAbbreviations = {
    u"янв.", u"фев.", u"март", u"апр.", u"май",   u"июнь",
    u"июль", u"авг.", u"сен.", u"окт.", u"нояб.", u"дек.",
};

QString limitText(const std::optional<qint64> &limit)
{
    if (!limit)
        return QStringLiteral("без ограничения по доходу");
    TLimitPassing rule;
    rule.Limit = *limit * 100;
    return QStringLiteral("пока ") + LimitClause(rule, TLimitWording::Within);
}

// The own formulas' limit as their rule words it.
QString ownLimitText(qint32 limit)
{
    TLimitPassing rule;
    rule.Figure = TLimitFigure::IncomeFromPeriodStart;
    rule.Limit = qint64(limit) * 100;
    rule.Reaching = true;
    return QStringLiteral("пока ") + LimitClause(rule, TLimitWording::Within);
}

QString childDisabledText(const TLawYear &law)
{
    switch (law.ChildDisabledMode()) {
    case TChildDisabledMode::Double:
        return QStringLiteral("вычет на него удваивается");
    case TChildDisabledMode::Instead:
        return QStringLiteral("%1 вместо вычета по очередности рождения")
            .arg(RubText(law.Amount(TLawParameter::ChildDisabled)));
    case TChildDisabledMode::Added:
        return QStringLiteral("%1 в дополнение к вычету по очередности рождения")
            .arg(RubText(law.Amount(TLawParameter::ChildDisabled)));
    }
    return {};
}

QString exemptText(const QString &what, qint64 allowance, const QString &lawText)
{
    return QStringLiteral("  %1 — до %2 за год (%3);").arg(what, RubText(allowance), lawText);
}

QStringList lawYearRules(const TLawYear &law)
{
    QStringList lines;
    lines << QStringLiteral("%1 год: налог по закону этого года. Работодатель считает налог "
                            "нарастающим итогом с начала года и удерживает за месяц разницу "
                            "между налогом с начала года и удержанным в прошлых месяцах.")
                 .arg(law.Year);
    lines << QString();
    lines << QStringLiteral("Ставки по налоговой базе с начала года: %1 (%2).")
                 .arg(RateScaleText(law.Scale().Brackets()), law.LawOf(TLawParameter::RateScale));
    lines << QStringLiteral("Налог исчисляется в полных рублях: менее 50 копеек отбрасывается, "
                            "50 копеек и более округляется до рубля (%1).")
                 .arg(law.LawOf(TLawParameter::Rounding));
    lines << QString();
    lines << QStringLiteral("Стандартные вычеты за каждый месяц:");
    if (law.Amount(TLawParameter::Personal400) > 0)
        lines << QStringLiteral("  %1, %2 (%3);")
                     .arg(RubText(law.Amount(TLawParameter::Personal400)),
                          limitText(law.Limit(TLawParameter::Personal400Limit)),
                          JoinLaws({law.LawOf(TLawParameter::Personal400),
                                    law.LawOf(TLawParameter::Personal400Limit)}));
    else
        lines << QStringLiteral("  вычета 400 руб. нет (%1);")
                     .arg(law.LawOf(TLawParameter::Personal400));
    lines << QStringLiteral("  %1 — героям, участникам войны и другим (%2);")
                 .arg(RubText(law.Amount(TLawParameter::Veteran500)),
                      law.LawOf(TLawParameter::Veteran500));
    lines << QStringLiteral("  %1 — пострадавшим от катастрофы на Чернобыльской АЭС и другим (%2);")
                 .arg(RubText(law.Amount(TLawParameter::Chernobyl3000)),
                      law.LawOf(TLawParameter::Chernobyl3000));
    lines << (law.Amount(TLawParameter::Personal400) > 0
                  ? QStringLiteral("  из вычетов 400, 500 и 3 000 руб. дается один, наибольший;")
                  : QStringLiteral("  из вычетов 500 и 3 000 руб. дается один, наибольший;"));
    lines << QStringLiteral("  на детей: на первого %1, на второго %2, на третьего и каждого "
                            "следующего %3 (%4);")
                 .arg(RubText(law.Amount(TLawParameter::ChildFirst)),
                      RubText(law.Amount(TLawParameter::ChildSecond)),
                      RubText(law.Amount(TLawParameter::ChildThird)),
                      JoinLaws({law.LawOf(TLawParameter::ChildFirst),
                                law.LawOf(TLawParameter::ChildSecond),
                                law.LawOf(TLawParameter::ChildThird)}));
    lines << QStringLiteral("  на ребенка-инвалида: %1 (%2);")
                 .arg(childDisabledText(law), JoinLaws({law.LawOf(TLawParameter::ChildDisabledMode),
                                                        law.LawOf(TLawParameter::ChildDisabled)}));
    if (law.ChildDisabledMode() != TChildDisabledMode::Double)
        lines << QStringLiteral("  опекуну, попечителю, приемному родителю на ребенка-инвалида — "
                                "%1 (%2);")
                     .arg(RubText(law.Amount(TLawParameter::ChildDisabledGuardian)),
                          law.LawOf(TLawParameter::ChildDisabledGuardian));
    lines << QStringLiteral("  единственному родителю и родителю, в пользу которого другой "
                            "отказался от вычета, вычеты на детей умножаются на %1 (%2);")
                 .arg(law.Amount(TLawParameter::ChildRefusalFactor))
                 .arg(law.LawOf(TLawParameter::ChildRefusalFactor));
    lines << QStringLiteral("  вычеты на детей даются, %1 (%2).")
                 .arg(limitText(law.Limit(TLawParameter::ChildLimit)),
                      law.LawOf(TLawParameter::ChildLimit));
    lines << QStringLiteral("Вычеты, которые больше дохода месяца, уменьшают базу следующих "
                            "месяцев того же года.");
    lines << QString();
    lines << QStringLiteral("Не облагаются:");
    lines << exemptText(QStringLiteral("подарки от организаций и предпринимателей"),
                        law.Amount(TLawParameter::AllowanceGift),
                        law.LawOf(TLawParameter::AllowanceGift));
    lines << exemptText(QStringLiteral("материальная помощь работодателя"),
                        law.Amount(TLawParameter::AllowanceMaterialAid),
                        law.LawOf(TLawParameter::AllowanceMaterialAid));
    lines << exemptText(QStringLiteral("оплата работодателем лекарств, назначенных врачом,"),
                        law.Amount(TLawParameter::AllowanceMedicine),
                        law.LawOf(TLawParameter::AllowanceMedicine));
    lines << QStringLiteral("  путевка в санаторий в России, оплаченная работодателем, — %1 (%2);")
                 .arg(law.Flag(TLawParameter::SanatoriumVoucherExempt)
                          ? QStringLiteral("полностью")
                          : QStringLiteral("облагается"),
                      law.LawOf(TLawParameter::SanatoriumVoucherExempt));
    lines << QStringLiteral("  единовременная материальная помощь в связи со смертью члена "
                            "семьи — %1 (%2).")
                 .arg(law.Flag(TLawParameter::BereavementAidExempt) ? QStringLiteral("полностью")
                                                                    : QStringLiteral("облагается"),
                      law.LawOf(TLawParameter::BereavementAidExempt));
    lines << QStringLiteral("  единовременная материальная помощь при рождении ребенка — до %1 на "
                            "каждого ребенка (%2).")
                 .arg(RubText(law.Amount(TLawParameter::BirthAidAllowance)),
                      law.LawOf(TLawParameter::BirthAidAllowance));
    lines << QString();
    lines << QStringLiteral("Вычеты даются за месяцы работы у этого работодателя (%1); после "
                            "последней выплаты года — не даются (%2); доход, полученный в году у "
                            "прежних работодателей, учитывается в лимитах (%3).")
                 .arg(law.LawOf(TLawParameter::DeductionsWhileEmployed),
                      law.LawOf(TLawParameter::DeductionsStopWithPayments),
                      law.LawOf(TLawParameter::PreviousIncomeCounts));
    if (const TRateScale *northern = law.NorthernScale())
        lines << QStringLiteral("Районные коэффициенты и процентные надбавки — отдельная налоговая "
                                "база: %1; вычеты к ней — только оставшиеся от основной базы (%2).")
                     .arg(RateScaleText(northern->Brackets()),
                          law.LawOf(TLawParameter::NorthernScale));
    lines << QStringLiteral(
                 "Нерезидент: %1 % с каждой выплаты, без стандартных вычетов (%2); когда "
                 "статус резидента становится окончательным, налог с начала года "
                 "пересчитывается (%3).")
                 .arg(law.Amount(TLawParameter::NonResidentRate))
                 .arg(law.LawOf(TLawParameter::NonResidentRate),
                      law.LawOf(TLawParameter::ResidentRecompute));
    return lines;
}

QStringList ownFormulasRules()
{
    TDeductionBasis oneChild;
    oneChild.ChildrenCount = TChildrenCount::One;
    TDeductionBasis veteran;
    veteran.VeteranOrHero = true;
    TDeductionBasis chernobyl;
    chernobyl.ChernobylLiquidator = true;

    QStringList lines;
    lines << QStringLiteral("Формулы программы — ее собственный классический расчет, а не закон "
                            "определенного года.");
    lines << QString();
    lines << QStringLiteral("Налог каждого месяца считается отдельно: %1 % с дохода месяца "
                            "(оклад, премия, подарок, материальная помощь, оплата лекарств) за "
                            "вычетом льготы и стандартных вычетов. Налог за период — сумма "
                            "налогов месяцев; он может быть дробным и отрицательным.")
                 .arg(OwnRatePercent);
    lines << QString();
    lines << QStringLiteral("Стандартные вычеты за каждый месяц:");
    lines << QStringLiteral("  %1, %2;")
                 .arg(RubText(TDeductionBasis().PersonalDeduction()),
                      ownLimitText(PersonalIncomeLimit));
    lines << QStringLiteral("  %1 героям и кавалерам ордена Славы, %2 чернобыльцам — каждый "
                            "месяц, вместо %3;")
                 .arg(RubText(veteran.PersonalDeduction()), RubText(chernobyl.PersonalDeduction()),
                      RubText(TDeductionBasis().PersonalDeduction()));
    lines << QStringLiteral("  на детей: %1 на каждого ребенка, %2; вдвое на ребенка-инвалида и "
                            "вдвое при отказе другого родителя.")
                 .arg(RubText(oneChild.ChildDeduction()), ownLimitText(ChildIncomeLimit));
    lines << QString();
    lines << QStringLiteral("Льгота: подарки, материальная помощь и оплата лекарств не облагаются "
                            "до %1 за период по каждому виду.")
                 .arg(RubText(AllowanceLimit));
    lines << QStringLiteral("Не облагаются и в доход не входят: путевка в санаторий и "
                            "единовременная материальная помощь в связи со смертью члена семьи.");
    return lines;
}

} // namespace

std::vector<TTaxPeriod> TaxPeriodChoices(const TLawRules &rules)
{
    std::vector<TTaxPeriod> choices{TTaxPeriod{}};
    for (int year = rules.LastYear; year >= rules.FirstYear; --year)
        choices.push_back(TTaxPeriod{year});
    return choices;
}

QString TaxPeriodChoiceText(const TTaxPeriod &period)
{
    if (!period.LawYear)
        return QStringLiteral("Формулы программы (классический расчет)");
    return QStringLiteral("%1 год").arg(*period.LawYear);
}

QString CalculationCaption(const TTaxPeriod &period)
{
    if (!period.LawYear)
        return QStringLiteral("Расчет НДФЛ");
    return QStringLiteral("Расчет НДФЛ за %1 год").arg(*period.LawYear);
}

QString LawYearFormulaText(int month, int year)
{
    if (month == 1)
        return QStringLiteral("x1 = НДФЛ за январь по шкале %1 г. с базы января").arg(year);
    // Up to three earlier months one by one, more as x1 + … + the last.
    QStringList earlier;
    for (int previous = 1; previous < month && month <= 4; ++previous)
        earlier << QStringLiteral("x%1").arg(previous);
    if (month > 4)
        earlier << QStringLiteral("x1") << QStringLiteral("…")
                << QStringLiteral("x%1").arg(month - 1);
    return QStringLiteral("x%1 = НДФЛ с начала года (янв.–%2) по шкале %3 г. - удержанный ранее "
                          "(%4)")
        .arg(month)
        .arg(QString::fromUtf16(MonthAbbreviations[std::size_t(month - 1)]))
        .arg(year)
        .arg(earlier.join(QStringLiteral(" + ")));
}

QStringList PeriodSummaryLines(const TTaxPeriod &period, const std::array<QString, 13> &fieldTexts)
{
    QStringList lines = BuildSummaryLines(fieldTexts);
    if (period.LawYear)
        lines = QStringList{CalculationCaption(period), QString()} + lines;
    return lines;
}

QStringList TaxPeriodRulesText(const TTaxPeriod &period, const TLawRules &rules)
{
    if (!period.LawYear)
        return ownFormulasRules();
    return lawYearRules(ResolveLawYear(rules, *period.LawYear));
}
