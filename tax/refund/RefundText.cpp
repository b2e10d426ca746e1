// SPDX-License-Identifier: MIT

#include "tax/refund/RefundText.h"

#include "tax/common/Conversions.h"

#include <array>
#include <utility>

namespace {

// The kinds of deduction in words, by the record's names.
constexpr std::array<std::pair<const char *, const char *>, 23> WhatWords = {{
    {"treatment", "лечение"},
    {"medicines", "лекарства"},
    {"expensive_treatment", "дорогостоящее лечение"},
    {"medical_insurance", "добровольное медицинское страхование"},
    {"education_own", "свое обучение"},
    {"education_sibling", "обучение брата или сестры"},
    {"education_spouse", "обучение супруга"},
    {"education_child", "обучение ребенка"},
    {"education_ward", "обучение подопечного"},
    {"fitness", "физкультурно-оздоровительные услуги"},
    {"qualification", "независимая оценка квалификации"},
    {"charity", "благотворительность"},
    {"pension_npo", "пенсионные взносы в НПФ"},
    {"pension_insurance", "добровольное пенсионное страхование"},
    {"life_insurance", "добровольное страхование жизни"},
    {"iis_a", "взносы на ИИС (ст. 219.1)"},
    {"iis_3", "взносы на ИИС с 2024 г. (ст. 219.2)"},
    {"pds", "взносы по договору долгосрочных сбережений (ст. 219.2)"},
    {"gto", "ГТО (пп. 5 п. 1 ст. 218)"},
    {"standard_extra", "стандартные вычеты, не предоставленные агентами"},
    {"standard_children", "вычеты на детей, не предоставленные агентами"},
    {"purchase", "покупка или строительство жилья"},
    {"interest", "проценты по целевому кредиту"},
}};

// Indexed by TExpenseKind.
constexpr std::array<const char *, ExpenseKindCount> KindHints = {
    "справка об оплате медицинских услуг для налоговых органов",
    "рецепт врача и чеки аптеки",
    "справка об оплате медицинских услуг с кодом 2 (дорогостоящее лечение)",
    "договор ДМС и документы об оплате страховых взносов",
    "договор об обучении (с 2024 г. справка об оплате обучения) и документы об оплате",
    "договор об обучении, документы о родстве, справка об очной форме обучения",
    "договор об обучении супруга, свидетельство о браке, документы об оплате",
    "договор об обучении, справка об очной форме обучения ребенка, документы об оплате",
    "договор об обучении, документы об опеке, справка об очной форме обучения",
    "справка об оплате физкультурно-оздоровительных услуг",
    "договор с центром оценки квалификации и документы об оплате",
    "договор пожертвования и платежные документы",
    "договор с негосударственным пенсионным фондом и документы об уплате взносов",
    "договор добровольного пенсионного страхования и документы об уплате взносов",
    "договор страхования жизни на срок не менее 5 лет и документы об уплате взносов",
    "договор ИИС и документы о зачислении денег на счет",
    "договор ИИС, открытого с 2024 г., и документы о зачислении денег",
    "договор долгосрочных сбережений и документы об уплате взносов",
};

// Indexed by TRelation.
constexpr std::array<const char *, 6> RelationWords = {"сам",     "супруг(а)",  "родитель",
                                                       "ребенок", "подопечный", "брат или сестра"};

// Indexed by TPropertyKind.
constexpr std::array<const char *, 8> PropertyKindWords = {"",
                                                           "жилой дом",
                                                           "квартира",
                                                           "комната",
                                                           "доля (доли)",
                                                           "участок ИЖС",
                                                           "участок под домом",
                                                           "дом с участком"};

// Indexed by TLimitCause.
constexpr std::array<const char *, 16> CauseWords = {
    "",
    "вычета нет в законе этого года",
    "нерезиденту вычеты не предоставляются",
    "возраст или форма обучения не дают права на вычет",
    "предел на ребенка в общей сумме на обоих родителей",
    "общий предел социальных вычетов",
    "не больше доли дохода года",
    "договор ИИС заключен не в те годы",
    "предел взносов на ИИС",
    "общий предел вычетов ст. 219.2",
    "предел вычета на покупку жилья",
    "предел вычета на проценты",
    "вычет уже получен: повторно не предоставляется",
    "право на вычет еще не возникло",
    "срок возврата за год истек, остаток переходит дальше",
    "доход с начала года превысил предел: с этого месяца вычет на детей не положен",
};
// Indexed by TRefundBase and TDeductionGroup.
constexpr std::array<const char *, 3> BaseWords = {
    "основная база", "база районных коэффициентов и северных надбавок", "проценты по вкладам"};
constexpr std::array<const char *, 4> GroupWords = {"стандартный", "социальный", "инвестиционный",
                                                    "имущественный"};

QString causeText(TLimitCause cause)
{
    return QString::fromUtf8(CauseWords[std::size_t(cause)]);
}

QString groupText(TDeductionGroup group)
{
    return QString::fromUtf8(GroupWords[std::size_t(group)]);
}

QString objectName(const TDeclaration &declaration, int object)
{
    const TRefundObject &home = declaration.Input.Objects[std::size_t(object)];
    return home.Name.isEmpty() ? QStringLiteral("объект %1").arg(object + 1) : home.Name;
}

class TAmounts final {
public:
    explicit TAmounts(const QString &separator) : m_separator(separator) {}

    QString money(TKopecks kopecks) const { return MoneyWithKopecksText(kopecks, m_separator); }
    QString roubles(TKopecks kopecks) const { return MoneyText(kopecks, m_separator); }

private:
    QString m_separator;
};

// How the children's deductions of the year were worked: each right by the
// month, what the law gave in all, what the agents gave, and where the
// income limit stopped them.
QStringList childrenLines(const TAmounts &w, const TChildrenRecord &children)
{
    QStringList lines;
    if (children.Rights.empty())
        return lines;
    const QString months = children.SpreadIncome == 0
                               ? QStringLiteral("доход по месяцам справок")
                               : QStringLiteral("месяцы работы %1-%2, доход %3поровну по месяцам")
                                     .arg(children.FirstMonth)
                                     .arg(children.LastMonth)
                                     .arg(children.ByMonthIncome == 0
                                              ? QString()
                                              : QStringLiteral("по месяцам справок, остальной "));
    lines << QStringLiteral("  Вычеты на детей по закону года (%1): положено %2, предоставлено "
                            "агентами %3.")
                 .arg(months, w.money(children.Due), w.money(children.Given));
    for (const TChildRightRecord &right : children.Rights)
        lines << QStringLiteral("    ребенок %1-й%2: %3 в месяц, %4 мес., всего %5 (%6).")
                     .arg(right.Order)
                     .arg(right.Disabled ? QStringLiteral(", инвалид") : QString(),
                          w.money(right.Monthly), QString::number(right.Months),
                          w.money(right.Granted), right.Rule.Law);
    if (children.LimitMonth > 0)
        lines << QStringLiteral("    доход с начала года превысил %1 руб. в %2-м месяце: с него "
                                "вычет не положен (%3).")
                     .arg(children.Limit.Value)
                     .arg(children.LimitMonth)
                     .arg(children.Limit.Law);
    return lines;
}

// A limit's value before its law: "150000 руб.; ", "3 г.; "; nothing for a
// pool, a flag or a value in words ("без предела").
QString valueText(const TRefundCite &rule)
{
    if (rule.Value.isEmpty() || rule.Value.front().isLetter())
        return {};
    if (rule.Unit.startsWith(u"rub"))
        return rule.Value + QStringLiteral(" руб.; ");
    if (rule.Unit == u"percent")
        return rule.Value + QStringLiteral(" %; ");
    if (rule.Unit == u"years")
        return rule.Value + QStringLiteral(" г.; ");
    if (rule.Unit == u"year")
        return rule.Value + QStringLiteral(" год; ");
    return {};
}

QString decisionText(const TAmounts &w, const TDeclaration &declaration,
                     const TDeductionDecision &d)
{
    QString what = RefundWhatText(d.What);
    if (d.Object >= 0)
        what += QStringLiteral(" («%1»)").arg(objectName(declaration, d.Object));
    if (d.Expense >= 0 && !declaration.Input.Expenses[std::size_t(d.Expense)].Whom.isEmpty())
        what +=
            QStringLiteral(" (%1)").arg(declaration.Input.Expenses[std::size_t(d.Expense)].Whom);
    QString sentence = QStringLiteral("  %1 вычет, %2: заявлено %3, предоставлено %4")
                           .arg(groupText(d.Group), what, w.money(d.Claimed), w.money(d.Allowed));
    if (d.CarriedFrom > 0)
        sentence +=
            QStringLiteral(" (остаток %1 года, перенесенный пенсионером назад)").arg(d.CarriedFrom);
    if (d.Main > 0)
        sentence += QStringLiteral("; уменьшил основную базу на %1").arg(w.money(d.Main));
    if (d.Northern > 0)
        sentence += QStringLiteral("; базу районных коэффициентов на %1").arg(w.money(d.Northern));
    if (d.Lapsed > 0)
        sentence += QStringLiteral("; %1 не поглощены доходом и пропадают").arg(w.money(d.Lapsed));
    if (d.Carried > 0)
        sentence += QStringLiteral("; %1 переходит на следующие годы").arg(w.money(d.Carried));
    if (d.Cause != TLimitCause::None)
        sentence += QStringLiteral("; %1").arg(causeText(d.Cause));
    if (!d.Rule.Law.isEmpty() && (d.Cause != TLimitCause::None || d.Allowed > 0))
        sentence += QStringLiteral(" (%1%2)").arg(valueText(d.Rule), d.Rule.Law);
    return sentence + u'.';
}

TSheetFigure figure(const char *label, const QString &value, const QString &note = {})
{
    return {QString::fromUtf8(label), value, note};
}

} // namespace

QString RefundWhatText(const QString &what)
{
    for (const auto &[name, words] : WhatWords)
        if (what == QLatin1StringView(name))
            return QString::fromUtf8(words);
    return what;
}

QString ExpenseKindText(TExpenseKind kind)
{
    return RefundWhatText(QLatin1StringView(ExpenseKindName(kind)));
}

QString ExpenseKindHint(TExpenseKind kind)
{
    return QString::fromUtf8(KindHints[std::size_t(kind)]);
}

QString RefundBaseText(TRefundBase base)
{
    return QString::fromUtf8(BaseWords[std::size_t(base)]);
}

QString PropertyKindText(TPropertyKind kind)
{
    return QString::fromUtf8(PropertyKindWords[std::size_t(kind)]);
}

QString RelationText(TRelation relation)
{
    return QString::fromUtf8(RelationWords[std::size_t(relation)]);
}

QString RefundYearStatusText(const TRefundYearRecord &year)
{
    switch (year.Status) {
    case TYearStatus::Claimable:
        return QStringLiteral("можно вернуть до %1").arg(year.WindowCloses.toString(u"dd.MM.yyyy"));
    case TYearStatus::Closed:
        return QStringLiteral("срок возврата истек %1")
            .arg(year.WindowCloses.toString(u"dd.MM.yyyy"));
    case TYearStatus::NotYet:
        return QStringLiteral("год не окончен на дату подачи, подать можно с 01.01.%1")
            .arg(year.Year + 1);
    }
    return {};
}

QString RefundHeadingText(const QString &name, const TDeclaration &declaration,
                          const TRefundRecord &record)
{
    return QStringLiteral("Декларация: %1%2, дата подачи %3")
        .arg(name,
             declaration.Input.Inn.isEmpty()
                 ? QString()
                 : QStringLiteral(" (ИНН %1)").arg(declaration.Input.Inn),
             record.FilingDate.toString(u"dd.MM.yyyy"));
}

QStringList RefundYearLines(const TDeclaration &declaration, const TRefundYearRecord &year,
                            const QString &separator)
{
    const TAmounts w(separator);
    QStringList lines;
    lines << QStringLiteral("%1 год: %2 (%3)")
                 .arg(year.Year)
                 .arg(RefundYearStatusText(year), year.LookBack.Law);
    for (const TRefundBaseRecord &base : year.Bases) {
        QString sentence =
            QStringLiteral("  %1: доход %2, вычеты агентов %3, база %4, налог %5, "
                           "удержано %6")
                .arg(RefundBaseText(base.Base), w.money(base.Income), w.money(base.GivenByAgents),
                     w.money(base.BaseBefore), w.roubles(base.TaxBefore), w.roubles(base.Withheld));
        if (!base.Reducible)
            sentence += QStringLiteral("; вычеты ее не уменьшают (%1)").arg(base.Rule.Law);
        lines << sentence + u'.';
    }
    lines << childrenLines(w, year.Children);
    for (const TDeductionDecision &d : year.Decisions)
        lines << decisionText(w, declaration, d);
    for (const TRefundBaseRecord &base : year.Bases)
        if (base.Reducible)
            lines << QStringLiteral("  После вычетов (%1): база %2, налог %3; к возврату %4%5.")
                         .arg(RefundBaseText(base.Base), w.money(base.BaseAfter),
                              w.roubles(base.TaxAfter), w.roubles(base.Refund),
                              base.ToPay > 0
                                  ? QStringLiteral(", к уплате %1").arg(w.roubles(base.ToPay))
                                  : QString());
    if (year.Status == TYearStatus::Closed)
        lines << QStringLiteral("  Не возвращено из-за истечения срока: %1.")
                     .arg(w.roubles(year.Lost));
    lines << QStringLiteral("  Итого за %1 год к возврату: %2.")
                 .arg(year.Year)
                 .arg(w.roubles(year.Refund));
    return lines;
}

TDeclarationSheets DeclarationSheets(const TDeclaration &declaration, const TRefundYearRecord &year,
                                     const QString &separator)
{
    const TAmounts w(separator);
    TDeclarationSheets sheets;
    sheets.Heading = QStringLiteral("Листы декларации за %1 год (коды строк не указаны: текст "
                                    "приказа о форме в просмотренных источниках не прочитан):")
                         .arg(year.Year);
    sheets.Lines.push_back({QStringLiteral("Раздел 1"),
                            {figure("сумма налога к возврату", w.roubles(year.Refund + year.Lost)),
                             figure("к уплате", w.roubles(year.ToPay))}});
    for (const TRefundBaseRecord &base : year.Bases)
        sheets.Lines.push_back({QStringLiteral("Раздел 2 (%1)").arg(RefundBaseText(base.Base)),
                                {figure("доходы", w.money(base.Income)),
                                 figure("вычеты", w.money(base.GivenByAgents + base.Deductions)),
                                 figure("налоговая база", w.money(base.BaseAfter)),
                                 figure("налог исчисленный", w.roubles(base.TaxAfter)),
                                 figure("удержанный", w.roubles(base.Withheld))}});
    for (const TRefundYearInput &input : declaration.Input.Years) {
        if (input.Year != year.Year)
            continue;
        for (const TRefundIncome &income : input.Incomes)
            sheets.Lines.push_back(
                {QStringLiteral("Приложение 1: %1%2%3")
                     .arg(income.Agent.isEmpty() ? QStringLiteral("источник без названия")
                                                 : income.Agent,
                          income.AgentInn.isEmpty()
                              ? QString()
                              : QStringLiteral(", ИНН %1").arg(income.AgentInn),
                          income.Oktmo.isEmpty() ? QString()
                                                 : QStringLiteral(", ОКТМО %1").arg(income.Oktmo)),
                 {figure("доход", w.money(income.Income)),
                  figure("налог удержан", w.roubles(income.TaxWithheld))}});
    }
    TKopecks standard = 0;
    TKopecks social = 0;
    TKopecks investment = 0;
    for (const TRefundBaseRecord &base : year.Bases)
        standard += base.Base == TRefundBase::Main ? base.GivenByAgents : 0;
    for (const TDeductionDecision &d : year.Decisions) {
        const TKopecks used = d.Main + d.Northern;
        if (d.Group == TDeductionGroup::Standard)
            standard += used;
        else if (d.Group == TDeductionGroup::Social)
            social += used;
        else if (d.Group == TDeductionGroup::Investment)
            investment += used;
    }
    sheets.Lines.push_back({QStringLiteral("Приложение 5"),
                            {figure("стандартные вычеты", w.money(standard),
                                    QStringLiteral("(с предоставленными агентами)")),
                             figure("социальные", w.money(social)),
                             figure("инвестиционные и ст. 219.2", w.money(investment))}});
    for (const TObjectYearRecord &object : year.Objects) {
        const TRefundObject &home = declaration.Input.Objects[std::size_t(object.Object)];
        TSheetLine line{
            QStringLiteral("Приложение 7 («%1»)").arg(objectName(declaration, object.Object)),
            {figure("право возникло", home.RightDate.isValid()
                                          ? home.RightDate.toString(u"dd.MM.yyyy")
                                          : QString::number(home.RightYear)),
             figure("расходы на покупку (своя часть)",
                    w.money(home.Cost * home.ShareNumerator / home.ShareDenominator)),
             figure("использовано ранее на покупку",
                    w.money(object.PurchaseTotal - object.PurchaseIn)),
             figure("остаток на начало года", w.money(object.PurchaseIn + object.InterestIn)),
             figure("проценты уплачены в году", w.money(object.InterestPaid)),
             figure("вычет в году: покупка", w.money(object.PurchaseUsed)),
             figure("проценты", w.money(object.InterestUsed)),
             figure("предоставлено агентами", w.money(object.GivenByEmployers)),
             figure("остаток на конец года", w.money(object.PurchaseOut + object.InterestOut))}};
        if (home.Kind != TPropertyKind::NotGiven)
            line.Figures.insert(line.Figures.begin(),
                                figure("код наименования объекта", QString::number(int(home.Kind)),
                                       QStringLiteral("(%1)").arg(PropertyKindText(home.Kind))));
        sheets.Lines.push_back(std::move(line));
    }
    return sheets;
}

QString SheetLineText(const TSheetLine &line)
{
    QStringList figures;
    for (const TSheetFigure &f : line.Figures)
        figures << f.Label + u' ' + f.Value + (f.Note.isEmpty() ? QString() : u' ' + f.Note);
    return line.Title + QStringLiteral(": ") + figures.join(QStringLiteral(", ")) + u'.';
}

QString DeclarationSheetsText(const TDeclarationSheets &sheets)
{
    QString text = sheets.Heading + u'\n';
    for (const TSheetLine &line : sheets.Lines)
        text += SheetLineText(line) + u'\n';
    return text;
}

QStringList RefundPlanLines(const TRefundRecord &record, const QString &separator)
{
    const TAmounts w(separator);
    QStringList lines;
    lines << QStringLiteral("План по годам:");
    for (const TRefundYearRecord &year : record.Years)
        lines << QStringLiteral("  %1: %2; к возврату %3; остаток имущественного вычета на "
                                "начало %4, на конец %5%6.")
                     .arg(year.Year)
                     .arg(RefundYearStatusText(year), w.roubles(year.Refund),
                          w.money(year.PropertyIn), w.money(year.PropertyOut),
                          year.Lost > 0 ? QStringLiteral("; упущено %1").arg(w.roubles(year.Lost))
                                        : QString());
    lines << QStringLiteral("Итого к возврату: %1").arg(w.roubles(record.Refund));
    return lines;
}
