// SPDX-License-Identifier: MIT

#pragma once

#include "tax/common/DeductionBasis.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class TIncomeTable;

inline constexpr qint32 AllowanceLimit = 4000;
inline constexpr qint32 PersonalIncomeLimit = 40000;
inline constexpr qint32 ChildIncomeLimit = 280000;

// What one calculation gives; months are index 0 .. 11.
struct TTaxResults {
    std::array<double, 12> MonthTax{};
    std::array<QString, 12> MonthTaxText;
    double PeriodTax = 0;
    QString PeriodTaxText;
    std::array<qint32, 12> NonTaxable{};

    // The working values behind each month's tax, for listings that show
    // how the figure came about.
    std::array<qint32, 12> MonthIncome{};
    std::array<qint32, 12> RunningIncome{};
    std::array<qint32, 12> MonthAllowance{};
    // MonthAllowance by kind: gift, material aid, medicine payment. One kind
    // alone may pass the 32-bit range that only the month's total must keep.
    std::array<std::array<qint64, 3>, 12> KindAllowance{};
    // The deductions each month was granted: the personal one, the
    // children's, and both together.
    std::array<qint32, 12> PersonalGranted{};
    std::array<qint32, 12> ChildrenGranted{};
    std::array<qint32, 12> Deductions{};
    std::array<qint32, 12> TaxBase{};
    // Bit k (0 gift, 1 material aid, 2 medicine payment): the kind's
    // allowance was used up in this month.
    std::array<quint8, 12> AllowancesUsedUp{};
    // The tax from the period's start, summed as PeriodTax is, so that
    // December's is PeriodTax; each month's tax in whole roubles as its text
    // reads (WholeRoublesOfTax).
    std::array<double, 12> RunningTax{};
    std::array<qint64, 12> MonthTaxRoubles{};
    // The first month without the personal or the children's deduction;
    // 0 where every month has it.
    int PersonalStoppedMonth = 0;
    int ChildrenStoppedMonth = 0;
    // The period's sums: every income of the table (the non-taxable ones
    // too), the allowance, the non-taxable sums, the deductions, and what is
    // paid out, every income less the period's tax.
    qint64 PeriodIncome = 0;
    qint64 PeriodAllowance = 0;
    qint64 PeriodNonTaxable = 0;
    qint64 PeriodDeductions = 0;
    double NetPay = 0;
};

// A tax of the own formulas as its text reads, rounded to whole roubles: under
// 50 kopecks dropped, 50 and more away from zero.
qint64 WholeRoublesOfTax(double tax);

// The income from January below which the own formulas grant the personal
// deduction; only the 400 one has a limit.
std::optional<qint32> PersonalDeductionLimit(const TDeductionBasis &basis);

// Receives each entry the moment it is computed, in this order: the twelve
// month texts, the period text, the twelve non-taxable sums. A run that fails
// has delivered exactly the entries before the failing one. Months are 1-based.
struct TTaxDelivery {
    std::function<void(int month, const QString &text)> MonthTax;
    std::function<void(const QString &text)> PeriodTax;
    std::function<void(int month, const QString &text)> NonTaxable;
};

// The month-by-month tax of the period. Throws EConvertError at the first cell
// that is not a valid amount and ERangeError when a sum leaves the 32-bit range.
TTaxResults ComputeTaxResults(const TIncomeTable &table, const TDeductionBasis &basis,
                              const QString &decimalSeparator, const TTaxDelivery &deliver = {});
