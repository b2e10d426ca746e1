// SPDX-License-Identifier: MIT

#include "tax/own/TaxCalculation.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/common/Conversions.h"
#include "tax/common/TableAmounts.h"
#include "tax/own/ExtendedPrecision.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Sums of the run are 32-bit; one that leaves the range stops the run instead
// of wrapping into a wrong figure.
class TMonthSums final {
public:
    explicit TMonthSums(int month) : m_month(month) {}

    qint32 operator()(qint64 exact) const
    {
        if (exact < std::numeric_limits<qint32>::min() ||
            exact > std::numeric_limits<qint32>::max())
            throw ERangeError(QStringLiteral("Сумма за %1 выходит за пределы от -2147483648 до "
                                             "2147483647")
                                  .arg(TIncomeTable::MonthCaption(m_month).toLower()));
        return qint32(exact);
    }

private:
    int m_month;
};

// The five taxable kinds of the month: salary, bonus, gift, material aid,
// medicine payment.
std::array<qint32, 5> taxableAmounts(const TIncomeTable &table, int month)
{
    std::array<qint32, 5> amounts{};
    for (int kind = 1; kind <= 5; ++kind)
        amounts[kind - 1] = ParseCell(table, month, kind);
    return amounts;
}

qint32 monthIncome(const std::array<qint32, 5> &amounts, const TMonthSums &sum)
{
    qint32 income = 0;
    for (const qint32 amount : amounts)
        income = sum(qint64(income) + amount);
    return income;
}

// What the gift, the material aid and the medicine payment of the month have
// exempt of their yearly allowance, by kind in `exempt`; `used` counts each
// allowance up over the year, and bit k of `usedUp` (0 gift, 1 material aid,
// 2 medicine payment) tells that the kind's allowance ran out this month.
qint32 monthAllowance(const std::array<qint32, 5> &amounts, std::array<qint32, 3> &used,
                      const TMonthSums &sum, std::array<qint64, 3> &exempt, quint8 &usedUp)
{
    qint32 allowance = 0;
    for (int column = 0; column < 3; ++column) {
        qint32 &usedOfKind = used[column];
        if (usedOfKind >= AllowanceLimit)
            continue;
        const qint32 amount = amounts[column + 2];
        if (amount >= AllowanceLimit) {
            exempt[column] = qint64(AllowanceLimit) - usedOfKind;
            usedOfKind = AllowanceLimit;
        } else {
            // The whole amount is exempt, even past the limit.
            exempt[column] = amount;
            usedOfKind = sum(qint64(usedOfKind) + amount);
        }
        allowance = sum(allowance + exempt[column]);
        if (usedOfKind >= AllowanceLimit)
            usedUp |= quint8(1U << column);
    }
    return allowance;
}

// The standard deductions granted in a month, by the income of the year so
// far: each holds while that income stays below its limit.
struct TGranted {
    qint32 Personal = 0;
    qint32 Children = 0;
};

TGranted monthDeductions(qint32 runningIncome, qint32 childDeduction, qint32 personalDeduction,
                         std::optional<qint32> personalLimit)
{
    TGranted granted;
    if (!personalLimit || runningIncome < *personalLimit)
        granted.Personal = personalDeduction;
    if (runningIncome < ChildIncomeLimit)
        granted.Children = childDeduction;
    return granted;
}

// The sanatorium voucher and the one-time aid on a death in the family.
qint32 nonTaxableSum(const TIncomeTable &table, int month)
{
    const qint32 voucher = ParseCell(table, month, int(TIncomeKind::SanatoriumVoucher));
    const qint32 bereavement = ParseCell(table, month, int(TIncomeKind::BereavementAid));
    return TMonthSums(month)(qint64(voucher) + bereavement);
}

} // namespace

std::optional<qint32> PersonalDeductionLimit(const TDeductionBasis &basis)
{
    if (basis.PersonalDeduction() == 400)
        return PersonalIncomeLimit;
    return std::nullopt;
}

TTaxResults ComputeTaxResults(const TIncomeTable &table, const TDeductionBasis &basis,
                              const QString &decimalSeparator, const TTaxDelivery &deliver)
{
    const qint32 childDeduction = basis.ChildDeduction();
    const qint32 personalDeduction = basis.PersonalDeduction();
    const std::optional<qint32> personalLimit = PersonalDeductionLimit(basis);

    TTaxResults results;
    qint32 runningIncome = 0;
    std::array<qint32, 3> allowanceUsed{}; // gift, material aid, medicine payment

    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        const TMonthSums sum(month);
        const std::array<qint32, 5> amounts = taxableAmounts(table, month);
        const qint32 income = monthIncome(amounts, sum);
        runningIncome = sum(qint64(runningIncome) + income);
        const qint32 allowance =
            monthAllowance(amounts, allowanceUsed, sum, results.KindAllowance[month - 1],
                           results.AllowancesUsedUp[month - 1]);
        const TGranted granted =
            monthDeductions(runningIncome, childDeduction, personalDeduction, personalLimit);
        const qint64 deductions = qint64(granted.Personal) + granted.Children;
        const qint32 taxBase = sum(qint64(income) - allowance - deductions);

        results.MonthIncome[month - 1] = income;
        results.RunningIncome[month - 1] = runningIncome;
        results.MonthAllowance[month - 1] = allowance;
        results.PersonalGranted[month - 1] = granted.Personal;
        results.ChildrenGranted[month - 1] = granted.Children;
        results.Deductions[month - 1] = qint32(deductions);
        results.TaxBase[month - 1] = taxBase;

        const double tax = ExtendedTaxOf(taxBase);
        results.MonthTax[month - 1] = tax;
        results.MonthTaxText[month - 1] = TaxValueText(tax, decimalSeparator);
        if (deliver.MonthTax)
            deliver.MonthTax(month, results.MonthTaxText[month - 1]);
        results.PeriodTax = ExtendedSum(results.PeriodTax, tax);
        results.RunningTax[month - 1] = results.PeriodTax;
        results.MonthTaxRoubles[month - 1] = WholeRoublesOfTax(tax);
        if (granted.Personal == 0 && results.PersonalStoppedMonth == 0)
            results.PersonalStoppedMonth = month;
        if (granted.Children == 0 && results.ChildrenStoppedMonth == 0)
            results.ChildrenStoppedMonth = month;
        results.PeriodIncome += income;
        results.PeriodAllowance += allowance;
        results.PeriodDeductions += deductions;
    }

    results.PeriodTaxText = TaxValueText(results.PeriodTax, decimalSeparator);
    if (deliver.PeriodTax)
        deliver.PeriodTax(results.PeriodTaxText);

    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        const qint32 nonTaxable = nonTaxableSum(table, month);
        results.NonTaxable[month - 1] = nonTaxable;
        results.PeriodNonTaxable += nonTaxable;
        results.PeriodIncome += nonTaxable;
        if (deliver.NonTaxable)
            deliver.NonTaxable(month, AmountText(nonTaxable));
    }
    results.NetPay = double(results.PeriodIncome) - results.PeriodTax;
    return results;
}

qint64 WholeRoublesOfTax(double tax)
{
    // A month's tax is a 32-bit base times 13 %: its text has whole kopecks
    // and fewer than 15 digits, so rounding the kopecks is rounding the text.
    const qint64 kopecks = std::llround(tax * 100.0);
    const qint64 roubles = (std::llabs(kopecks) + 50) / 100;
    return kopecks < 0 ? -roubles : roubles;
}
