// SPDX-License-Identifier: MIT

// Speed of the calculation core: one year's calculation, by the design's
// formulas and by the law of 2025, the two conversions it leans on, reading a
// salary file, and reading an employer's statements of incomes.

#include "income/IncomeStatement.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "tax/common/Conversions.h"
#include "tax/common/DeductionBasis.h"
#include "tax/common/TableAmounts.h"
#include "tax/explain/StatementCheck.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/YearFile.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundRules.h"
#include "tests/support/StatementFiles.h"

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

#include <array>

#include <sys/resource.h>

namespace {

void BM_ComputeTaxResults(benchmark::State &state)
{
    TIncomeTable table;
    table.FillSampleYear();
    TDeductionBasis basis;
    if (state.range(0) != 0) {
        basis = {TChildrenCount::Three, true, true, true, true};
        state.SetLabel("every ground");
    } else {
        state.SetLabel("no grounds");
    }
    const QString separator = QStringLiteral(",");
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeTaxResults(table, basis, separator));
}
BENCHMARK(BM_ComputeTaxResults)->Arg(0)->Arg(1);

// The same year by the law of 2025, the cells read from the table as above.
void BM_ComputeLawYear(benchmark::State &state)
{
    TIncomeTable table;
    table.FillSampleYear();
    TDeductionBasis basis;
    if (state.range(0) != 0) {
        basis = {TChildrenCount::Three, true, true, true, true};
        state.SetLabel("2025, every ground");
    } else {
        state.SetLabel("2025, no grounds");
    }
    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeLawYear(ReadTableAmounts(table), basis, law));
}
BENCHMARK(BM_ComputeLawYear)->Arg(0)->Arg(1);

// A year file read and computed: a salary every month, vacation pay with
// kopecks, two children, a hire in March after another employer.
void BM_YearFile(benchmark::State &state)
{
    const QByteArray file = R"({"format": "monthtax-year/1", "year": 2025,
 "employment": {"first_month": 3, "previous_income": 90000},
 "children": [{"order": 1}, {"order": 2, "disabled": true}],
 "incomes": [{"month": 3, "code": "2000", "amount": 95000},
  {"month": 4, "code": "2000", "amount": 95000}, {"month": 5, "code": "2000", "amount": 95000},
  {"month": 6, "code": "2000", "amount": 95000}, {"month": 7, "code": "2012", "amount": 47781.58},
  {"month": 7, "code": "2000", "amount": 50000}, {"month": 8, "code": "2000", "amount": 95000},
  {"month": 9, "code": "2000", "amount": 95000}, {"month": 10, "code": "2000", "amount": 95000},
  {"month": 11, "code": "2000", "amount": 95000}, {"month": 12, "code": "2000", "amount": 95000},
  {"month": 12, "code": "2002", "amount": 30000}]})";
    const TLawRules &rules = BuiltInRules();
    const TLawYear law = ResolveLawYear(rules, 2025);
    for (auto _ : state) {
        const TTaxpayerYear year = ParseYearFile(file, QStringLiteral("year.json"), rules);
        benchmark::DoNotOptimize(ComputeLawYear(year, law));
    }
}
BENCHMARK(BM_YearFile);

// A declaration's refund: three years, twenty expenses across them, two homes
// (one with a loan), computed from the input; the target is 20 µs.
void BM_Refund(benchmark::State &state)
{
    TRefundInput input;
    for (const int year : {2022, 2023, 2024}) {
        TRefundYearInput y;
        y.Year = year;
        TRefundIncome income;
        income.Income = 150000000;
        income.StandardGiven = 1680000;
        income.TaxWithheld = 19281600;
        y.Incomes = {income, income};
        input.Years.push_back(y);
    }
    constexpr std::array<TExpenseKind, 5> kinds = {
        TExpenseKind::Treatment, TExpenseKind::EducationChild, TExpenseKind::Medicines,
        TExpenseKind::Fitness, TExpenseKind::IisA};
    for (int i = 0; i < 20; ++i) {
        TRefundExpense expense;
        expense.Year = 2022 + i % 3;
        expense.Kind = kinds[std::size_t(i % 5)];
        expense.Amount = 3000000 + i * 100;
        expense.Whom = QStringLiteral("Маша");
        input.Expenses.push_back(expense);
    }
    TRefundObject flat;
    flat.RightYear = 2022;
    flat.LoanYear = 2022;
    flat.Cost = 700000000;
    flat.ShareDenominator = 2;
    flat.InterestPaid = {{2022, 30000000}, {2023, 60000000}, {2024, 55000000}};
    TRefundObject house = flat;
    house.RightYear = 2023;
    house.LoanYear = 0;
    house.InterestPaid.clear();
    input.Objects = {flat, house};
    const TLawRules &rules = BuiltInRules();
    const TRefundRules &refundRules = BuiltInRefundRules();
    const QDate filing(2025, 3, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeRefund(input, filing, rules, refundRules));
}
BENCHMARK(BM_Refund);

void BM_ParseAmount(benchmark::State &state)
{
    static const std::array<QString, 4> cells = {
        QStringLiteral("180000"),
        QStringLiteral("0"),
        QStringLiteral("  -2147483648"),
        QStringLiteral("0x7FFFFFFF"),
    };
    const QString &cell = cells[std::size_t(state.range(0))];
    state.SetLabel(cell.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAmount(cell));
}
BENCHMARK(BM_ParseAmount)->DenseRange(0, 3);

void BM_TaxValueText(benchmark::State &state)
{
    // A whole month, a month with kopecks, a period total far below a rouble.
    static const std::array<double, 3> values = {
        ExtendedTaxOf(180000),
        ExtendedTaxOf(9001),
        ExtendedSum(ExtendedSum(ExtendedTaxOf(10), ExtendedTaxOf(20)), ExtendedTaxOf(-30)),
    };
    const double value = values[std::size_t(state.range(0))];
    const QString separator = QStringLiteral(",");
    state.SetLabel(TaxValueText(value, separator).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(TaxValueText(value, separator));
}
BENCHMARK(BM_TaxValueText)->DenseRange(0, 2);

QByteArray sampleYearFile()
{
    QFile file(QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample year file");
    return file.readAll();
}

void BM_ReadSalaryFile(benchmark::State &state)
{
    const QString fileName = QStringLiteral(MONTHTAX_TEST_DATA "/salary/sample-year.ndfl");
    // One table for every read, as the command line reads a batch.
    TIncomeTable table;
    for (auto _ : state) {
        ReadSalaryFile(fileName, table);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadSalaryFile);

void BM_ReadSalaryBytes(benchmark::State &state)
{
    const QByteArray bytes = sampleYearFile();
    TIncomeTable table;
    for (auto _ : state) {
        ReadSalaryBytes(bytes, table);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadSalaryBytes);

// An employer's whole 6-НДФЛ of range(0) statements, read from memory.
void BM_ReadIncomeStatements(benchmark::State &state)
{
    const QByteArray bytes = employerCalculation(int(state.range(0)));
    const QString name = QStringLiteral("calculation.xml");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIncomeStatementBytes(bytes, name));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadIncomeStatements)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same file read and every справка in force checked by the law of its
// year, as monthtax-cli does: its year computed, compared, its ratios tried.
// The process's peak resident memory is reported with it.
void BM_ReadAndCheckStatements(benchmark::State &state)
{
    const QByteArray bytes = employerCalculation(int(state.range(0)));
    const QString name = QStringLiteral("calculation.xml");
    const TLawRules &rules = BuiltInRules();
    const TLawYear law = ResolveLawYear(rules, 2023);
    qint64 differing = 0;
    for (auto _ : state) {
        const QList<TIncomeStatement> statements = ReadIncomeStatementBytes(bytes, name);
        differing = 0;
        for (const qsizetype index : StatementsInForceIndexes(statements)) {
            const TStatementCheck check = CheckStatement(statements[index], law, rules);
            differing += check.Agrees ? 0 : 1;
            benchmark::DoNotOptimize(check);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["differing"] = double(differing);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAndCheckStatements)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
