// SPDX-License-Identifier: MIT

#include "forms/CalculationReport.h"

#include "forms/Windows.h"
#include "forms/YearDetails.h"
#include "income/IncomeTable.h"
#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/explain/YearDescription.h"
#include "tax/law/LawRules.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// The table's captions are too long for a column of a page; these name the
// same kinds in its order, the last one explained under the table.
constexpr std::array<const char16_t *, 7> KindHeadings = {
    u"Оклад", u"Премия", u"Подарок", u"Мат. помощь", u"Лекарства", u"Путевка", u"Помощь*",
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString paragraph(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(escaped(text));
}

QString heading(const QString &text)
{
    return QStringLiteral("<h3>%1</h3>").arg(escaped(text));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("да") : QStringLiteral("нет");
}

// A table a page wide in a smaller face than the text, with a header row:
// the first column left-aligned, the others right-aligned numbers. `bold` rows
// (0-based) stand out.
QString table(const QStringList &header, const std::vector<QStringList> &rows,
              const std::vector<bool> &bold = {})
{
    const QString headerStyle = QStringLiteral(" style=\"font-size:7.5pt\"");
    const QString cellStyle = QStringLiteral(" style=\"font-size:8pt\"");
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
    for (const QString &cell : header)
        html += QStringLiteral("<th%1>%2</th>").arg(headerStyle, escaped(cell));
    html += QStringLiteral("</tr>");
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool strong = row < bold.size() && bold[row];
        html += QStringLiteral("<tr>");
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            const QString text = strong
                                     ? QStringLiteral("<b>%1</b>").arg(escaped(rows[row][column]))
                                     : escaped(rows[row][column]);
            html += QStringLiteral("<td%1%2>%3</td>")
                        .arg(column == 0 ? QString() : QStringLiteral(" align=\"right\""),
                             cellStyle, text);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

qint64 monthIncome(const TTableAmounts &amounts, std::size_t month)
{
    return std::accumulate(amounts[month].begin(), amounts[month].end(), qint64(0));
}

QString sourceText(const TCalculationReport &report)
{
    if (report.SourceFile.isEmpty())
        return report.SampleYear ? QStringLiteral("Доходы — пример, заполненный программой.")
                                 : QStringLiteral("Доходы введены вручную.");
    const QString source =
        QStringLiteral("Доходы из ") +
        TableSourceText(report.Source, QDir::toNativeSeparators(report.SourceFile));
    return report.ChangedSinceFile
               ? source + QStringLiteral(", изменены после чтения или сохранения.")
               : source + u'.';
}

QString childrenText(TChildrenCount count)
{
    switch (count) {
    case TChildrenCount::None:
        return QStringLiteral("не указано");
    case TChildrenCount::Zero:
        return QStringLiteral("0");
    case TChildrenCount::One:
        return QStringLiteral("1");
    case TChildrenCount::Two:
        return QStringLiteral("2");
    case TChildrenCount::Three:
        return QStringLiteral("3");
    }
    return {};
}

QString monthWord(int month)
{
    return TIncomeTable::MonthCaption(month).toLower();
}

// The children of a law year's model, one by one.
QString childrenListText(const std::vector<TYearChild> &children)
{
    if (children.empty())
        return QStringLiteral("Детей, на которых положен вычет, нет.");
    QStringList items;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const TYearChild &child = children[i];
        QStringList traits{QStringLiteral("%1 по рождению").arg(child.Order),
                           QStringLiteral("вычет получает %1").arg(ChildCarerText(child.Carer))};
        if (child.Disabled)
            traits << QStringLiteral("инвалид");
        if (child.Double)
            traits << QStringLiteral("вычет в двойном размере");
        traits << QStringLiteral("%1 — %2").arg(monthWord(child.FromMonth),
                                                monthWord(child.ToMonth));
        items << QStringLiteral("%1) %2").arg(i + 1).arg(traits.join(QStringLiteral(", ")));
    }
    return QStringLiteral("Дети (по сведениям о годе): %1.").arg(items.join(QStringLiteral("; ")));
}

QString residentText(int fromMonth)
{
    if (fromMonth <= 1)
        return QStringLiteral("налоговый резидент весь год");
    if (fromMonth >= NonResidentAllYear)
        return QStringLiteral("нерезидент весь год");
    return QStringLiteral("налоговый резидент с месяца «%1»").arg(monthWord(fromMonth));
}

QString deductionsHtml(const TYearCalculation &year)
{
    const TDeductionBasis &basis = year.Basis;
    QString html = heading(QStringLiteral("Стандартные вычеты"));
    // Under a law year the year window may give the children in place of the
    // grounds' count.
    const bool ownChildren =
        year.Law.has_value() && year.Taxpayer.Children != ChildrenOfBasis(basis);
    if (ownChildren)
        html += paragraph(childrenListText(year.Taxpayer.Children)) +
                paragraph(QStringLiteral("Участник ВОВ, Герой РФ или СССР: %1; ликвидатор аварии "
                                         "на Чернобыльской АЭС: %2.")
                              .arg(yesNo(basis.VeteranOrHero), yesNo(basis.ChernobylLiquidator)));
    else
        html += paragraph(QStringLiteral("Детей до 18 лет: %1; ребенок-инвалид: %2; отказ другого "
                                         "родителя от вычета: %3; участник ВОВ, Герой РФ или СССР: "
                                         "%4; ликвидатор аварии на Чернобыльской АЭС: %5.")
                              .arg(childrenText(basis.ChildrenCount), yesNo(basis.ChildDisability),
                                   yesNo(basis.ParentRefusal), yesNo(basis.VeteranOrHero),
                                   yesNo(basis.ChernobylLiquidator)));
    // In kopecks, as the law year's rights are.
    qint64 children = qint64(basis.ChildDeduction()) * 100;
    qint64 personal = qint64(basis.PersonalDeduction()) * 100;
    if (const auto *law = std::get_if<TLawYearResults>(&year.Results)) {
        children = 0;
        personal = 0;
        for (const TDeductionRight &right : law->Rights)
            (right.Kind == TDeductionKind::Child ? children : personal) += right.Amount;
    }
    html += paragraph(QStringLiteral("Эти основания дают в месяц, пока их пределы дохода не "
                                     "пройдены: на детей %1, на самого работника %2 (что "
                                     "предоставлено, — в столбце «Вычеты» ниже).")
                          .arg(KopecksRubText(children), KopecksRubText(personal)));
    if (year.Law) {
        const TTaxpayerYear &taxpayer = year.Taxpayer;
        html += paragraph(QStringLiteral("Работа у этого работодателя: %1 — %2; доход у прежних "
                                         "работодателей в этом году: %3; %4.")
                              .arg(monthWord(taxpayer.FirstMonth), monthWord(taxpayer.LastMonth),
                                   KopecksRubText(taxpayer.PreviousIncome),
                                   residentText(taxpayer.ResidentFromMonth)));
    }
    return html;
}

// The payments of a law year's model that the table has no cell for: other
// codes, amounts with kopecks, aid for a child.
std::vector<TYearIncome> otherIncomes(const TYearCalculation &year)
{
    if (!year.Law)
        return {};
    return DetailsIncomesOf(year.Taxpayer, year.Amounts);
}

QString otherIncomesHtml(const std::vector<TYearIncome> &others)
{
    std::vector<QStringList> rows;
    for (const TYearIncome &income : others) {
        const auto code = WindowRules().IncomeCodes.find(income.Code);
        const QString name =
            code == WindowRules().IncomeCodes.end() ? QString() : code->second.Description;
        rows.push_back({TIncomeTable::MonthCaption(income.Month), income.Code, name,
                        MoneyText(income.Amount, u","),
                        income.Child == 0 ? QString() : QString::number(income.Child)});
    }
    return heading(QStringLiteral("Прочие доходы (сведения о годе), руб.")) +
           table({QStringLiteral("Месяц"), QStringLiteral("Код"), QStringLiteral("Доход"),
                  QStringLiteral("Сумма"), QStringLiteral("Ребенок")},
                 rows);
}

QString incomesHtml(const TTableAmounts &amounts, const std::vector<TYearIncome> &others)
{
    std::array<qint64, 12> other{}; // kopecks
    for (const TYearIncome &income : others)
        other[std::size_t(income.Month - 1)] += income.Amount;
    QStringList header{QStringLiteral("Месяц")};
    for (const char16_t *kind : KindHeadings)
        header << QString::fromUtf16(kind);
    if (!others.empty())
        header << QStringLiteral("Прочие");
    header << QStringLiteral("Всего");
    std::vector<QStringList> rows;
    std::array<qint64, 7> totals{};
    qint64 otherTotal = 0;
    qint64 total = 0; // kopecks
    for (std::size_t month = 0; month < 12; ++month) {
        QStringList row{TIncomeTable::MonthCaption(int(month + 1))};
        for (std::size_t kind = 0; kind < 7; ++kind) {
            row << QString::number(amounts[month][kind]);
            totals[kind] += amounts[month][kind];
        }
        const qint64 monthTotal = monthIncome(amounts, month) * 100 + other[month];
        if (!others.empty())
            row << MoneyText(other[month], u",");
        row << MoneyText(monthTotal, u",");
        otherTotal += other[month];
        total += monthTotal;
        rows.push_back(row);
    }
    QStringList sums{QStringLiteral("За год")};
    for (qint64 sum : totals)
        sums << QString::number(sum);
    if (!others.empty())
        sums << MoneyText(otherTotal, u",");
    sums << MoneyText(total, u",");
    rows.push_back(sums);
    std::vector<bool> bold(13, false);
    bold[12] = true;
    return heading(QStringLiteral("Доходы по месяцам и видам, руб.")) + table(header, rows, bold) +
           paragraph(QStringLiteral("* Единовременная материальная помощь в связи со смертью "
                                    "члена семьи.")) +
           (others.empty() ? QString() : otherIncomesHtml(others));
}

// The explanation's table with the month's net pay: all its incomes less its tax.
QString monthsHtml(const TCalculationReport &report, const TExplanation &explanation)
{
    const TYearCalculation &year = report.Year;
    QStringList header = explanation.Columns;
    header << QStringLiteral("К выплате");
    std::vector<QStringList> rows;
    for (const TExplanationRow &row : explanation.Rows) {
        const std::size_t month = std::size_t(row.Month - 1);
        const qint64 income = monthIncome(year.Amounts, month);
        QString net;
        if (const auto *law = std::get_if<TLawYearResults>(&year.Results))
            net = MoneyText(law->Months[month].NetPay, u",");
        else
            net = TaxValueText(double(income) - std::get<TTaxResults>(year.Results).MonthTax[month],
                               year.DecimalSeparator);
        rows.push_back(ExplanationCells(row) << net);
    }
    return heading(QStringLiteral("Расчет по месяцам, руб.")) + paragraph(explanation.Title) +
           table(header, rows) +
           paragraph(QStringLiteral("«К выплате» — все доходы месяца, облагаемые и нет, за "
                                    "вычетом НДФЛ месяца."));
}

QString totalsHtml(const TYearCalculation &year)
{
    QStringList lines;
    if (const auto *law = std::get_if<TLawYearResults>(&year.Results)) {
        // Every payment of the year, the year window's too.
        const TLawMonth &december = law->Months[11];
        lines
            << QStringLiteral("Доходы за год: %1").arg(KopecksRubText(december.IncomeFromJanuary));
        lines << QStringLiteral("Не облагается: %1")
                     .arg(KopecksRubText(december.IncomeFromJanuary - december.TaxableFromJanuary));
        lines << QStringLiteral("Стандартные вычеты: %1")
                     .arg(KopecksRubText(december.DeductionsFromJanuary));
        lines << QStringLiteral("НДФЛ за период (удержано за год): %1")
                     .arg(KopecksRubText(law->YearWithholding));
        if (law->OverWithheld > 0)
            lines << WithLaw(
                QStringLiteral("Налог за год: %1, излишне удержано: %2 — %3")
                    .arg(KopecksRubText(law->YearTax), KopecksRubText(law->OverWithheld),
                         law->OverWithheldBy == TReturner::TaxOffice
                             ? QStringLiteral("возвращает налоговый орган")
                             : QStringLiteral("работодатель возвращает по заявлению работника")),
                ReturnerLaw(law->OverWithheldBy));
        lines << QStringLiteral("К выплате за год: %1").arg(KopecksRubText(law->NetPay));
    } else {
        const auto &own = std::get<TTaxResults>(year.Results);
        lines << QStringLiteral("Доходы за год: %1").arg(RubText(own.PeriodIncome));
        lines << QStringLiteral("Льгота по подаркам, материальной помощи и лекарствам: %1")
                     .arg(RubText(own.PeriodAllowance));
        lines << QStringLiteral("Не облагается (путевка, помощь в связи со смертью): %1")
                     .arg(RubText(own.PeriodNonTaxable));
        lines << QStringLiteral("Стандартные вычеты: %1").arg(RubText(own.PeriodDeductions));
        lines << QStringLiteral("НДФЛ за налоговый период: %1 руб.").arg(own.PeriodTaxText);
        lines << QStringLiteral("К выплате за год: %1 руб.")
                     .arg(TaxValueText(own.NetPay, year.DecimalSeparator));
    }
    QString html = heading(QStringLiteral("Итоги года"));
    for (const QString &line : lines)
        html += paragraph(line);
    return html;
}

QString causesHtml(const TReconciliation &reconciliation)
{
    QString html;
    for (const QString &sentence : ReconciliationSentences(reconciliation))
        html += paragraph(sentence);
    return html;
}

QString reconciliationHtml(const TReconciliation &reconciliation)
{
    std::vector<QStringList> rows;
    std::vector<bool> bold;
    for (int month = 1; month <= 12; ++month) {
        const TReconciliationMonth &figures = reconciliation.Months[std::size_t(month - 1)];
        rows.push_back({TIncomeTable::MonthCaption(month), QString::number(figures.Computed),
                        figures.Withheld ? QString::number(*figures.Withheld) : QString(),
                        figures.Difference ? QString::number(*figures.Difference) : QString()});
        bold.push_back(reconciliation.FirstMonth == month);
    }
    return heading(QStringLiteral("Сверка с удержанным налогом, руб.")) +
           table({QStringLiteral("Месяц"), QStringLiteral("Расчет"), QStringLiteral("Удержано"),
                  QStringLiteral("Разница")},
                 rows, bold) +
           causesHtml(reconciliation) + paragraph(reconciliation.Totals.Sentence);
}

} // namespace

QString TaxPeriodRulesLine(const TTaxPeriod &period)
{
    if (period.LawYear)
        return QStringLiteral("Закон %1 года: налог с начала года по шкале, как удерживает "
                              "работодатель.")
            .arg(*period.LawYear);
    return QStringLiteral("Формулы программы (правила 2009–2010 гг.), не закон года; год — в "
                          "«Налоговый период».");
}

QString CalculationReportHtml(const TCalculationReport &report)
{
    const TYearCalculation &year = report.Year;
    const TExplanation explanation = ExplainYear(year);
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h2>%1</h2>").arg(escaped(CalculationCaption(report.Period)));
    html += paragraph(sourceText(report));
    html +=
        paragraph(QStringLiteral("Налоговый период: %1. %2")
                      .arg(TaxPeriodChoiceText(report.Period), TaxPeriodRulesLine(report.Period)));

    html += heading(QStringLiteral("Правила расчета"));
    for (const QString &line : TaxPeriodRulesText(report.Period, WindowRules())) {
        if (!line.isEmpty())
            html += paragraph(line.trimmed());
    }

    html += incomesHtml(year.Amounts, otherIncomes(year));
    html += deductionsHtml(year);
    html += monthsHtml(report, explanation);
    html += totalsHtml(year);

    if (!report.ChartImage.isEmpty()) {
        // A page of its own: a heading left at the foot of a page without
        // its picture reads as a fault.
        html += QStringLiteral("<h3 style=\"page-break-before: always\">%1</h3>")
                    .arg(escaped(QStringLiteral("График года"))) +
                QStringLiteral("<p><img src=\"%1\" width=\"640\"></p>")
                    .arg(report.ChartImage.toHtmlEscaped()) +
                paragraph(QStringLiteral("Линии — доход с начала года и пределы дохода для вычетов "
                                         "(при законе года и налоговая база с порогами ставок), "
                                         "столбцы — НДФЛ за месяц, точки — месяцы, когда предел "
                                         "или порог пройден (пояснения ниже)."));
    }
    html += heading(QStringLiteral("Что изменилось по месяцам"));
    if (explanation.Sentences.isEmpty())
        html += paragraph(QStringLiteral("Ни одно правило не изменило своего действия за год."));
    for (const QString &sentence : explanation.Sentences)
        html += paragraph(sentence);

    if (report.Reconciliation)
        html += reconciliationHtml(*report.Reconciliation);
    return html + QStringLiteral("</body></html>");
}
