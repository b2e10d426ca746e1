// SPDX-License-Identifier: MIT

#include "tax/law/YearDetails.h"

#include "income/IncomeTable.h"
#include "tax/law/YearFile.h"

#include <algorithm>
#include <limits>

QString ChildCarerText(TChildCarer carer)
{
    return carer == TChildCarer::Guardian ? QStringLiteral("опекун") : QStringLiteral("родитель");
}

std::vector<TYearChild> ChildrenOfBasis(const TDeductionBasis &basis)
{
    return TaxpayerYearOf(0, TTableAmounts{}, basis).Children;
}

TTaxpayerYear YearModelOf(int year, const TTableAmounts &amounts, const TDeductionBasis &basis,
                          const TYearDetails &details)
{
    TTaxpayerYear model = TaxpayerYearOf(year, amounts, basis);
    if (details.OwnChildren)
        model.Children = details.Children;
    model.FirstMonth = details.FirstMonth;
    model.LastMonth = details.LastMonth;
    model.PreviousIncome = details.PreviousIncome;
    model.ResidentFromMonth = details.ResidentFromMonth;
    model.Incomes.insert(model.Incomes.end(), details.Incomes.begin(), details.Incomes.end());
    return model;
}

std::vector<TYearIncome> DetailsIncomesOf(const TTaxpayerYear &model, const TTableAmounts &amounts)
{
    // The table's payments come first in the model, the details' after them.
    const std::size_t tableIncomes =
        std::min(TaxpayerYearOf(model.Year, amounts, TDeductionBasis{}).Incomes.size(),
                 model.Incomes.size());
    return {model.Incomes.begin() + qsizetype(tableIncomes), model.Incomes.end()};
}

TYearInWindows YearInWindows(const TTaxpayerYear &year)
{
    TYearInWindows windows;
    windows.Details = DetailsOfYear(year);
    windows.Details.Incomes.clear();
    std::array<qint64, 84> cells{};
    for (const TYearIncome &income : year.Incomes) {
        std::size_t kind = TableIncomeCodes.size();
        for (std::size_t k = 0; k < TableIncomeCodes.size(); ++k) {
            if (income.Code == QLatin1StringView(TableIncomeCodes[k]))
                kind = k;
        }
        const bool tableKind =
            kind < TableIncomeCodes.size() && income.Child == 0 && income.Amount % 100 == 0;
        qint64 *cell = tableKind
                           ? &cells[std::size_t(income.Month - 1) * TableIncomeCodes.size() + kind]
                           : nullptr;
        const qint64 sum = cell ? *cell + income.Amount / 100 : 0;
        if (cell && sum >= std::numeric_limits<qint32>::min() &&
            sum <= std::numeric_limits<qint32>::max())
            *cell = sum;
        else
            windows.Details.Incomes.push_back(income);
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        windows.Cells[i] = QString::number(cells[i]);

    windows.Veteran = year.Has(TTaxpayerStatus::Veteran500);
    windows.Chernobyl = year.Has(TTaxpayerStatus::Chernobyl3000);
    return windows;
}

std::optional<TKopecks> ParseRoublesText(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    const bool negative = at < trimmed.size() && trimmed[at] == u'-';
    if (negative)
        ++at;
    TKopecks roubles = 0;
    int digits = 0;
    bool blankBefore = false;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed[at];
        // Thousands set apart by a blank, a no-break or a narrow no-break space.
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) {
            if (digits == 0 || blankBefore)
                return std::nullopt;
            blankBefore = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        blankBefore = false;
        if (++digits > 13)
            return std::nullopt;
        roubles = roubles * 10 + (c.unicode() - u'0');
    }
    if (digits == 0 || blankBefore)
        return std::nullopt;
    TKopecks kopecks = roubles * 100;
    if (at < trimmed.size() && (trimmed[at] == u',' || trimmed[at] == u'.')) {
        ++at;
        const qsizetype decimals = trimmed.size() - at;
        if (decimals < 1 || decimals > 2)
            return std::nullopt;
        for (qsizetype i = 0; i < decimals; ++i) {
            const QChar c = trimmed[at + i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        kopecks +=
            trimmed.mid(at, 1).toInt() * 10 + (decimals == 2 ? trimmed.mid(at + 1, 1).toInt() : 0);
        at = trimmed.size();
    }
    if (at != trimmed.size() || kopecks > MaxYearAmountKopecks)
        return std::nullopt;
    return negative ? -kopecks : kopecks;
}

namespace {

QString monthName(int month)
{
    return TIncomeTable::MonthCaption(month).toLower();
}

} // namespace

std::vector<TYearFault> YearDetailsFaults(const TYearDetails &details,
                                          const std::optional<int> &year, const TLawRules &rules,
                                          int maxIncomes)
{
    std::vector<TYearFault> faults;
    if (details.OwnChildren) {
        if (details.Children.size() > std::size_t(MaxYearChildren))
            faults.push_back(
                {TYearPart::Children, -1, QStringLiteral("детей больше %1").arg(MaxYearChildren)});
        for (std::size_t i = 0; i < details.Children.size(); ++i) {
            const TYearChild &child = details.Children[i];
            if (child.Order < 1 || child.Order > 99)
                faults.push_back(
                    {TYearPart::Children, int(i),
                     QStringLiteral("очередность рождения должна быть числом от 1 до 99")});
            if (child.ToMonth < child.FromMonth)
                faults.push_back(
                    {TYearPart::Children, int(i),
                     QStringLiteral("месяц «По месяц» (%1) раньше месяца «С месяца» (%2)")
                         .arg(monthName(child.ToMonth), monthName(child.FromMonth))});
        }
    }
    if (details.LastMonth < details.FirstMonth)
        faults.push_back({TYearPart::Employment, -1,
                          QStringLiteral("последний месяц (%1) раньше первого (%2)")
                              .arg(monthName(details.LastMonth), monthName(details.FirstMonth))});
    if (details.PreviousIncome < 0)
        faults.push_back(
            {TYearPart::PreviousIncome, -1,
             QStringLiteral("доход у прежних работодателей не может быть отрицательным")});
    if (details.Incomes.size() > std::size_t(maxIncomes))
        faults.push_back(
            {TYearPart::Incomes, -1, QStringLiteral("доходов больше %1").arg(maxIncomes)});
    for (std::size_t i = 0; i < details.Incomes.size(); ++i) {
        const QString &code = details.Incomes[i].Code;
        const auto known = rules.IncomeCodes.find(code);
        const TRuleEntry *entry =
            known == rules.IncomeCodes.end() || !year ? nullptr : known->second.EntryOn(*year);
        if (code.isEmpty())
            faults.push_back({TYearPart::Incomes, int(i), QStringLiteral("не выбран код дохода")});
        else if (known == rules.IncomeCodes.end())
            faults.push_back({TYearPart::Incomes, int(i),
                              QStringLiteral("код дохода %1 неизвестен").arg(code.left(40))});
        else if (year && (entry == nullptr || std::holds_alternative<TNoValue>(entry->Value)))
            faults.push_back(
                {TYearPart::Incomes, int(i),
                 QStringLiteral("код дохода %1 не применяется в %2 году").arg(code).arg(*year)});
    }
    return faults;
}

TYearDetails DetailsOfYear(const TTaxpayerYear &year)
{
    TYearDetails details;
    details.OwnChildren = true;
    details.Children = year.Children;
    details.FirstMonth = year.FirstMonth;
    details.LastMonth = year.LastMonth;
    details.PreviousIncome = year.PreviousIncome;
    details.ResidentFromMonth = year.ResidentFromMonth;
    details.Incomes = year.Incomes;
    return details;
}
