#include "tax/TaxCalculation.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "tax/Conversions.h"
#include "tax/ExtendedPrecision.h"

#include <limits>

namespace {

// Sums of the run are 32-bit; one that leaves the range stops the run instead
// of wrapping into a wrong figure.
class MonthSums final {
public:
    explicit MonthSums(int month) : m_month(month) {}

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

} // namespace

TTaxResults ComputeTaxResults(const TIncomeTable &table, const TDeductionBasis &basis,
                              const QString &decimalSeparator, const TTaxDelivery &deliver)
{
    const qint32 childDeduction = basis.ChildDeduction();
    const qint32 personalDeduction = basis.PersonalDeduction();

    TTaxResults results;
    qint32 runningIncome = 0;
    std::array<qint32, 3> allowanceUsed{}; // gift, material aid, medicine payment

    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        const MonthSums sum(month);
        std::array<qint32, 5> amounts{};
        for (int kind = 1; kind <= 5; ++kind)
            amounts[kind - 1] = ParseAmount(table.Cell(month, kind));
        qint32 monthIncome = 0;
        for (const qint32 amount : amounts)
            monthIncome = sum(qint64(monthIncome) + amount);
        runningIncome = sum(qint64(runningIncome) + monthIncome);

        qint32 monthAllowance = 0;
        for (int column = 0; column < 3; ++column) {
            qint32 &used = allowanceUsed[column];
            if (used >= AllowanceLimit)
                continue;
            const qint32 amount = amounts[column + 2];
            if (amount >= AllowanceLimit) {
                monthAllowance = sum(qint64(monthAllowance) + AllowanceLimit - used);
                used = AllowanceLimit;
            } else {
                // The whole amount is exempt, even past the limit.
                monthAllowance = sum(qint64(monthAllowance) + amount);
                used = sum(qint64(used) + amount);
            }
            if (used >= AllowanceLimit)
                results.AllowancesUsedUp[month - 1] |= quint8(1U << column);
        }

        qint64 deductions = 0;
        if (personalDeduction == 400) {
            if (runningIncome < PersonalIncomeLimit)
                deductions = childDeduction + personalDeduction;
            else if (runningIncome < ChildIncomeLimit)
                deductions = childDeduction;
        } else {
            deductions = personalDeduction;
            if (runningIncome < ChildIncomeLimit)
                deductions += childDeduction;
        }
        const qint32 taxBase = sum(qint64(monthIncome) - monthAllowance - deductions);
        results.MonthIncome[month - 1] = monthIncome;
        results.RunningIncome[month - 1] = runningIncome;
        results.MonthAllowance[month - 1] = monthAllowance;
        results.Deductions[month - 1] = qint32(deductions);
        results.TaxBase[month - 1] = taxBase;

        const double tax = ExtendedTaxOf(taxBase);
        results.MonthTax[month - 1] = tax;
        results.MonthTaxText[month - 1] = TaxValueText(tax, decimalSeparator);
        if (deliver.MonthTax)
            deliver.MonthTax(month, results.MonthTaxText[month - 1]);
        results.PeriodTax = ExtendedSum(results.PeriodTax, tax);
    }

    results.PeriodTaxText = TaxValueText(results.PeriodTax, decimalSeparator);
    if (deliver.PeriodTax)
        deliver.PeriodTax(results.PeriodTaxText);

    for (int month = 1; month <= TIncomeTable::Months; ++month) {
        const qint32 voucher = ParseAmount(table.Cell(month, TIncomeKind::SanatoriumVoucher));
        const qint32 bereavement = ParseAmount(table.Cell(month, TIncomeKind::BereavementAid));
        const qint32 nonTaxable = MonthSums(month)(qint64(voucher) + bereavement);
        results.NonTaxable[month - 1] = nonTaxable;
        if (deliver.NonTaxable)
            deliver.NonTaxable(month, AmountText(nonTaxable));
    }
    return results;
}
