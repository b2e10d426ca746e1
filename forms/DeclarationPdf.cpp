// SPDX-License-Identifier: MIT

#include "forms/DeclarationPdf.h"

#include "tax/common/Conversions.h"
#include "tax/refund/RefundText.h"

#include <QStringList>

namespace {

const QString Separator = QStringLiteral(",");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString paragraphs(const QStringList &lines)
{
    QString html;
    for (const QString &line : lines)
        html += QStringLiteral("<p>%1</p>").arg(escaped(line.trimmed()));
    return html;
}

// A table with a header row; every cell text.
QString table(const QStringList &headers, const std::vector<QStringList> &rows)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const QString &header : headers)
        html += QStringLiteral("<th>%1</th>").arg(escaped(header));
    html += QStringLiteral("</tr>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(escaped(cell));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString money(qint64 kopecks)
{
    return MoneyWithKopecksText(kopecks, Separator);
}

} // namespace

QString DeclarationReportHtml(const TDeclaration &declaration, int incomeYear,
                              const TRefundRecord &record, const QString &chartImage)
{
    const TRefundInput &input = declaration.Input;
    QString html = QStringLiteral("<h1>%1</h1>")
                       .arg(escaped(RefundHeadingText(QStringLiteral("за %1 год").arg(incomeYear),
                                                      declaration, record)));
    if (input.Pensioner)
        html += QStringLiteral("<p>Пенсионер: остаток имущественного вычета переносится на "
                               "прошлые годы.</p>");

    html += QStringLiteral("<h2>Доходы</h2>");
    std::vector<QStringList> incomes;
    for (const TRefundYearInput &year : input.Years)
        for (const TRefundIncome &income : year.Incomes)
            incomes.push_back({QString::number(year.Year), income.Agent, income.AgentInn,
                               money(income.Income), MoneyText(income.TaxWithheld, Separator)});
    html += table({QStringLiteral("Год"), QStringLiteral("Источник выплаты"), QStringLiteral("ИНН"),
                   QStringLiteral("Доход, руб."), QStringLiteral("Удержано, руб.")},
                  incomes);

    html += QStringLiteral("<h2>Расходы</h2>");
    std::vector<QStringList> expenses;
    for (const TRefundExpense &expense : input.Expenses)
        expenses.push_back({QString::number(expense.Year), ExpenseKindText(expense.Kind),
                            RelationText(expense.For), expense.Whom, money(expense.Amount)});
    html += table({QStringLiteral("Год"), QStringLiteral("Вид расходов"), QStringLiteral("Кому"),
                   QStringLiteral("Чьи (имя)"), QStringLiteral("Сумма, руб.")},
                  expenses);

    if (!input.Objects.empty()) {
        html += QStringLiteral("<h2>Жилье</h2>");
        std::vector<QStringList> objects;
        for (const TRefundObject &object : input.Objects)
            objects.push_back(
                {object.Name,
                 QStringLiteral("%1/%2").arg(object.ShareNumerator).arg(object.ShareDenominator),
                 object.RightDate.isValid() ? object.RightDate.toString(u"dd.MM.yyyy")
                                            : QString::number(object.RightYear),
                 money(object.Cost), money(object.PurchaseUsedBefore)});
        html += table({QStringLiteral("Объект"), QStringLiteral("Доля"),
                       QStringLiteral("Право возникло"), QStringLiteral("Стоимость, руб."),
                       QStringLiteral("Использовано ранее")},
                      objects);
    }

    html += QStringLiteral("<h2>Возврат по годам</h2>");
    for (const TRefundYearRecord &year : record.Years)
        html += paragraphs(RefundYearLines(declaration, year, Separator));

    for (const TRefundYearRecord &year : record.Years) {
        if (year.Year != incomeYear)
            continue;
        const TDeclarationSheets sheets = DeclarationSheets(declaration, year, Separator);
        html += QStringLiteral("<h2>Листы декларации</h2>") + paragraphs({sheets.Heading});
        for (const TSheetLine &line : sheets.Lines)
            html += paragraphs({SheetLineText(line)});
    }

    const QStringList plan = RefundPlanLines(record, Separator);
    html += QStringLiteral("<h2>%1</h2>").arg(escaped(plan.front().chopped(1))) +
            paragraphs(plan.mid(1));
    if (!chartImage.isEmpty())
        html += QStringLiteral("<p><img src=\"%1\" width=\"640\"></p>").arg(escaped(chartImage));
    return html;
}
