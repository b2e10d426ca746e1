// SPDX-License-Identifier: MIT

// The refund engine: worked examples from public sources and from the law,
// each checked by hand, that catch the faults a refund calculation makes
// (the deduction times the top rate, property before social, a social amount
// carried, deposit interest reduced in 2025, a refund above the tax withheld,
// a child's limit per parent, a sibling outside the common limit, the
// one-object rule of before 2014 applied to a later purchase); the record's
// causes and rules; and the rules file's refusals.

#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundIncomes.h"
#include "tax/refund/RefundRules.h"
#include "tax/refund/RefundText.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr TKopecks Rub = 100;

// A year of salary at one employer that withheld the tax of its scale.
TRefundYearInput salaryYear(int year, qint64 roubles, qint64 withheld = -1)
{
    TRefundYearInput input;
    input.Year = year;
    TRefundIncome income;
    income.Agent = u"ООО «Ромашка»"_s;
    income.Income = roubles * Rub;
    const TRateScale &scale = std::get<TRateScale>(
        BuiltInRules().Parameter(TLawParameter::RateScale).EntryOn(year)->Value);
    income.TaxWithheld = withheld >= 0 ? withheld * Rub : RoundedTax(scale.TaxExact(income.Income));
    input.Incomes.push_back(income);
    return input;
}

TRefundExpense expense(int year, TExpenseKind kind, qint64 roubles, const QString &whom = {},
                       TRelation relation = TRelation::Self)
{
    TRefundExpense e;
    e.Year = year;
    e.Kind = kind;
    e.Amount = roubles * Rub;
    e.Whom = whom;
    e.For = relation;
    return e;
}

TRefundObject flat(int rightYear, qint64 cost, qint64 usedBefore = 0)
{
    TRefundObject object;
    object.Name = u"Квартира"_s;
    object.RightYear = rightYear;
    object.Cost = cost * Rub;
    object.PurchaseUsedBefore = usedBefore * Rub;
    return object;
}

TRefundRecord compute(const TRefundInput &input, const QDate &filing)
{
    return ComputeRefund(input, filing, BuiltInRules(), BuiltInRefundRules());
}

const TRefundYearRecord &yearOf(const TRefundRecord &record, int year)
{
    for (const TRefundYearRecord &r : record.Years)
        if (r.Year == year)
            return r;
    qFatal("no year %d in the record", year);
}

TYearChild child(int order, bool disabled = false, int from = 1)
{
    TYearChild c;
    c.Order = order;
    c.Disabled = disabled;
    c.FromMonth = from;
    return c;
}

// A year of salary whose agent gave `givenRoubles` of children's deductions
// and withheld the tax on the rest.
TRefundYearInput childrenYear(int year, qint64 roubles, std::vector<TYearChild> children,
                              qint64 givenRoubles = 0)
{
    TRefundYearInput input = salaryYear(year, roubles);
    TRefundIncome &income = input.Incomes.front();
    income.StandardGiven = givenRoubles * Rub;
    const TRateScale &scale = std::get<TRateScale>(
        BuiltInRules().Parameter(TLawParameter::RateScale).EntryOn(year)->Value);
    income.TaxWithheld = RoundedTax(scale.TaxExact(income.Income - income.StandardGiven));
    input.Children = std::move(children);
    input.ChildrenGiven = givenRoubles * Rub;
    return input;
}

// Year → refund in roubles, as a row gives it.
using TRefunds = QMap<int, qint64>;

} // namespace

Q_DECLARE_METATYPE(TRefundInput)
Q_DECLARE_METATYPE(TRefundYearInput)

class TestRefund final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInRules();
    void rulesRefused_data();
    void rulesRefused();
    void workedExamples_data();
    void workedExamples();
    void recordNamesTheLimit();
    void socialLapsesAndPropertyCarries();
    void pensionerCarriesBack_data();
    void pensionerCarriesBack();
    void lookBackWindow();
    void childrenDeductions_data();
    void childrenDeductions();
    void incomesOfStatement();
    void incomesOfComputedYear();
};

void TestRefund::builtInRules()
{
    const TRefundRules &rules = BuiltInRefundRules();
    QCOMPARE(rules.FirstYear, 2009);
    QCOMPARE(rules.LastYear, 2026);
    const auto amountOn = [&](TRefundParameter p, int year) {
        return rules.Parameter(p).EntryOn(year)->Value.Number;
    };
    QCOMPARE(amountOn(TRefundParameter::SocialCommonLimit, 2023), 120000);
    QCOMPARE(amountOn(TRefundParameter::SocialCommonLimit, 2024), 150000);
    QCOMPARE(amountOn(TRefundParameter::ChildEducationLimit, 2023), 50000);
    QCOMPARE(amountOn(TRefundParameter::ChildEducationLimit, 2024), 110000);
    QCOMPARE(rules.Kind(TExpenseKind::Fitness).EntryOn(2021)->Value.Pool, TExpensePool::NotInLaw);
    QCOMPARE(rules.Kind(TExpenseKind::Fitness).EntryOn(2022)->Value.Pool,
             TExpensePool::SocialCommon);
    QCOMPARE(rules.Kind(TExpenseKind::PensionNpo).EntryOn(2025)->Value.Pool,
             TExpensePool::Pool2192);
    for (const TRefundRuleParameter &parameter : rules.Parameters)
        for (const TRefundRuleEntry &entry : parameter.Entries)
            QVERIFY(!entry.Law.isEmpty() && !entry.Source.isEmpty());
}

void TestRefund::rulesRefused_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty source")
        << u"\"source\": \"Заметки проекта (law-notes.md, art. 219 p. 1 pp. 1); доля не "
           "менялась в 2009–2026 гг. по обзорам, собранным там\""_s
        << u"\"source\": \"\""_s
        << u"parameters.charity_percent.values[0].source: ожидается непустая строка"_s;
    QTest::newRow("empty law")
        << u"\"law\": \"НК РФ ст. 219 п. 2 абз. 3 (ред. Федерального закона от 24.07.2007 № "
           "216-ФЗ, с 01.01.2009)\""_s
        << u"\"law\": \" \""_s
        << u"parameters.social_common_limit.values[0].law: ожидается непустая строка"_s;
    QTest::newRow("not 1 January") << u"\"from\": \"2024-01-01\",\n          \"value\": 150000"_s
                                   << u"\"from\": \"2024-03-01\",\n          \"value\": 150000"_s
                                   << u"values[1].from: ожидается 1 января года"_s;
    QTest::newRow("dates not rising") << u"\"from\": \"2024-01-01\",\n          \"value\": 150000"_s
                                      << u"\"from\": \"2009-01-01\",\n          \"value\": 150000"_s
                                      << u"values[1].from: даты записей должны возрастать"_s;
    QTest::newRow("negative amount") << u"\"value\": 150000"_s << u"\"value\": -150000"_s
                                     << u"values[1].value: ожидается целое число от 0"_s;
    QTest::newRow("kopecks") << u"\"value\": 150000"_s << u"\"value\": 150000.5"_s
                             << u"values[1].value: ожидается целое число"_s;
    QTest::newRow("unknown pool") << u"\"value\": \"social_uncapped\""_s
                                  << u"\"value\": \"uncapped\""_s
                                  << u"expense_kinds.expensive_treatment.values[0].value"_s;
    QTest::newRow("wrong unit") << u"\"unit\": \"percent\""_s << u"\"unit\": \"rub\""_s
                                << u"parameters.charity_percent.unit: ожидается «percent»"_s;
    QTest::newRow("unknown parameter") << u"\"charity_percent\": {"_s << u"\"charity_share\": {"_s
                                       << u"parameters.charity_share: неизвестный параметр"_s;
    QTest::newRow("repeated key") << u"\"unit\": \"percent\""_s
                                  << u"\"unit\": \"percent\", \"unit\": \"percent\""_s
                                  << u"поле «unit» повторяется"_s;
    QTest::newRow("not JSON") << u"\"notes\": ["_s << u"\"notes\": [,"_s << u"это не JSON"_s;
}

void TestRefund::rulesRefused()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFile file(u":/refund/refund-rules.json"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    const qsizetype at = text.indexOf(from);
    QVERIFY2(at >= 0, qPrintable(from));
    text.replace(at, from.size(), to);
    try {
        ParseRefundRules(text.toUtf8(), u"правила.json"_s);
        QFAIL("the rules were read");
    } catch (const ERefundRulesError &error) {
        QVERIFY2(error.Message().startsWith(u"Файл правил вычетов «правила.json»: "_s),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
}

// Each row: where it is from, the input, the filing date, the refund of each
// year and the property balance after the last year.
void TestRefund::workedExamples_data()
{
    QTest::addColumn<TRefundInput>("input");
    QTest::addColumn<QDate>("filing");
    QTest::addColumn<TRefunds>("refunds");
    QTest::addColumn<qint64>("balance");

    {
        // klerk.ru/buh/articles/681081 (25.02.2026): a flat of 2020 for 3 000 000, deduction
        // 2 000 000; salary 700 000 in 2020 and 500 000 in 2021 use 1 200 000, 800 000 left.
        TRefundInput input;
        input.Years = {salaryYear(2020, 700000), salaryYear(2021, 500000)};
        input.Objects = {flat(2020, 3000000)};
        QTest::newRow("klerk 681081: 2020-2021")
            << input << QDate(2022, 3, 1) << TRefunds{{2020, 91000}, {2021, 65000}} << 800000LL;
        // The same, filed for 2025 with the 1 200 000 used before: 600 000 of it, 200 000 left.
        TRefundInput later;
        later.Years = {salaryYear(2025, 600000)};
        later.Objects = {flat(2020, 3000000, 1200000)};
        QTest::newRow("klerk 681081: 2025")
            << later << QDate(2026, 3, 1) << TRefunds{{2025, 78000}} << 200000LL;
    }
    {
        // vrunchik.ru (declaration's previous years): 2 000 000 over incomes of 500 000,
        // 600 000 and 700 000: balances 1 500 000, 900 000, 200 000.
        TRefundInput input;
        input.Years = {salaryYear(2021, 500000), salaryYear(2022, 600000),
                       salaryYear(2023, 700000)};
        input.Objects = {flat(2021, 2500000)};
        QTest::newRow("vrunchik: three years")
            << input << QDate(2024, 4, 30) << TRefunds{{2021, 65000}, {2022, 78000}, {2023, 91000}}
            << 200000LL;
    }
    {
        // org-walletconnect.app (29.12.2024): expensive treatment of 550 000 has no limit.
        TRefundInput input;
        input.Years = {salaryYear(2024, 1200000)};
        input.Expenses = {expense(2024, TExpenseKind::ExpensiveTreatment, 550000)};
        QTest::newRow("expensive treatment uncapped")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 71500}} << 0LL;
        // auditor-sajta.ru (05.12.2024): treatment until 2023 at most 120 000 × 13 % = 15 600.
        TRefundInput teeth;
        teeth.Years = {salaryYear(2023, 1200000)};
        teeth.Expenses = {expense(2023, TExpenseKind::Treatment, 200000)};
        QTest::newRow("treatment 2023 common limit")
            << teeth << QDate(2024, 2, 1) << TRefunds{{2023, 15600}} << 0LL;
        // auditor-sajta.ru (16.01.2025): 300 000 for a child's education reduce the base by
        // 50 000 only (2023).
        TRefundInput child;
        child.Years = {salaryYear(2023, 1200000)};
        child.Expenses = {
            expense(2023, TExpenseKind::EducationChild, 300000, u"Маша"_s, TRelation::Child)};
        QTest::newRow("child education 2023")
            << child << QDate(2024, 2, 1) << TRefunds{{2023, 6500}} << 0LL;
    }
    {
        // The law (art. 224 p. 1 in the 176-FZ wording), by hand: 2 500 000 in 2025 pay
        // 312 000 + 15 % of 100 000 = 327 000; less 150 000 of treatment the base is
        // 2 350 000, tax 305 500: 21 500 back, not 150 000 × 15 % = 22 500.
        TRefundInput input;
        input.Years = {salaryYear(2025, 2500000)};
        input.Expenses = {expense(2025, TExpenseKind::Treatment, 150000)};
        QTest::newRow("law: not the deduction times the top rate")
            << input << QDate(2026, 2, 1) << TRefunds{{2025, 21500}} << 0LL;
    }
    {
        // The law, by hand: 500 000 of income, 150 000 of treatment and a flat of 2 000 000
        // in 2024. Social first: 150 000 + 350 000 of the flat; 1 650 000 carried.
        TRefundInput input;
        input.Years = {salaryYear(2024, 500000)};
        input.Expenses = {expense(2024, TExpenseKind::Treatment, 150000)};
        input.Objects = {flat(2024, 2000000)};
        QTest::newRow("law: social before property")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 65000}} << 1650000LL;
    }
    {
        // The law (art. 210 p. 2.1): 300 000 of deposit interest with 39 000 withheld and
        // 100 000 of treatment: in 2024 the interest is in the main base (13 000 back), in
        // 2025 a base of its own that no deduction reduces.
        for (const int year : {2024, 2025}) {
            TRefundInput input;
            TRefundYearInput y;
            y.Year = year;
            TRefundIncome interest;
            interest.Base = TRefundBase::DepositInterest;
            interest.Agent = u"Банк"_s;
            interest.Income = 300000 * Rub;
            interest.TaxWithheld = 39000 * Rub;
            y.Incomes = {interest};
            input.Years = {y};
            input.Expenses = {expense(year, TExpenseKind::Treatment, 100000)};
            QTest::addRow("law: deposit interest %d", year)
                << input << QDate(year + 1, 2, 1) << TRefunds{{year, year == 2024 ? 13000 : 0}}
                << 0LL;
        }
    }
    {
        // The law (art. 78): 100 000 of income of which only 5 000 was withheld; 150 000 of
        // treatment bring the tax to 0, and back comes what was withheld, not 13 000.
        TRefundInput input;
        input.Years = {salaryYear(2024, 100000, 5000)};
        input.Expenses = {expense(2024, TExpenseKind::Treatment, 150000)};
        QTest::newRow("law: never above the tax withheld")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 5000}} << 0LL;
    }
    {
        // The law (art. 219 p. 1 pp. 2): 110 000 a child for both parents. The other parent
        // claims 60 000 for the same child: 50 000 are left, 6 500 back. Two payments for one
        // child in one file share the child's limit.
        TRefundInput input;
        input.Years = {salaryYear(2024, 1200000)};
        TRefundExpense paid =
            expense(2024, TExpenseKind::EducationChild, 110000, u"Маша"_s, TRelation::Child);
        paid.OtherParentClaimed = 60000 * Rub;
        input.Expenses = {paid};
        QTest::newRow("law: child's limit on both parents")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 6500}} << 0LL;
        TRefundInput two;
        two.Years = {salaryYear(2024, 1200000)};
        two.Expenses = {
            expense(2024, TExpenseKind::EducationChild, 80000, u"Маша"_s, TRelation::Child),
            expense(2024, TExpenseKind::EducationChild, 80000, u"Маша"_s, TRelation::Child),
            expense(2024, TExpenseKind::EducationChild, 30000, u"Петя"_s, TRelation::Child)};
        QTest::newRow("law: two payments for one child")
            << two << QDate(2025, 2, 1) << TRefunds{{2024, 18200}} << 0LL;
    }
    {
        // ibuevskiy.ru (27.01.2025): a brother's or sister's education is in the common limit,
        // 150 000 from 2024. Own treatment of 150 000 and a sister's education of 100 000:
        // 150 000 in all, 19 500 back, not 32 500.
        TRefundInput input;
        input.Years = {salaryYear(2024, 1200000)};
        input.Expenses = {
            expense(2024, TExpenseKind::Treatment, 150000),
            expense(2024, TExpenseKind::EducationSibling, 100000, u"Оля"_s, TRelation::Sibling)};
        QTest::newRow("sibling within the common limit")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 19500}} << 0LL;
    }
    {
        // The law (art. 220 p. 3 pp. 1, 212-FZ): a flat of 2014 used 1 500 000; a flat of 2015
        // for 3 000 000 gives the 500 000 left of the person's 2 000 000 (65 000 back), not
        // nothing as the one-object rule of before 2014 would.
        TRefundInput input;
        input.Years = {salaryYear(2016, 1000000)};
        input.Objects = {flat(2014, 1500000, 1500000), flat(2015, 3000000)};
        QTest::newRow("law: 2015 purchase after a 2014 one")
            << input << QDate(2017, 2, 1) << TRefunds{{2016, 65000}} << 0LL;
        // Before 2014 one object in a lifetime: a flat of 2010 used, one of 2015 gives nothing.
        TRefundInput old;
        old.Years = {salaryYear(2016, 1000000)};
        old.Objects = {flat(2010, 1500000, 1500000), flat(2015, 3000000)};
        QTest::newRow("law: after a deduction of before 2014")
            << old << QDate(2017, 2, 1) << TRefunds{{2016, 0}} << 0LL;
    }
    {
        // The law (art. 218 p. 1 pp. 5, 176-FZ): the ГТО badge gives 18 000 from 2025 only.
        for (const int year : {2024, 2025}) {
            TRefundInput input;
            input.Years = {salaryYear(year, 600000)};
            input.Years[0].Gto = true;
            QTest::addRow("law: ГТО %d", year) << input << QDate(year + 1, 2, 1)
                                               << TRefunds{{year, year == 2025 ? 2340 : 0}} << 0LL;
        }
    }
    {
        // The law (art. 219 p. 1 pp. 1): charity up to 25 % of the year's income: 100 000
        // of income, 40 000 given, 25 000 deducted.
        TRefundInput input;
        input.Years = {salaryYear(2020, 100000)};
        input.Expenses = {expense(2020, TExpenseKind::Charity, 40000)};
        QTest::newRow("law: charity a quarter of income")
            << input << QDate(2021, 2, 1) << TRefunds{{2020, 3250}} << 0LL;
    }
    {
        // The law (art. 210 p. 6.2 as read, see the rules' notes): 2025, 100 000 of salary and
        // 200 000 of northern allowances, 150 000 of treatment: 100 000 off the main base
        // (13 000), 50 000 off the northern one (6 500).
        TRefundInput input;
        TRefundYearInput y = salaryYear(2025, 100000);
        TRefundIncome north;
        north.Base = TRefundBase::Northern;
        north.Income = 200000 * Rub;
        north.TaxWithheld = 26000 * Rub;
        y.Incomes.push_back(north);
        input.Years = {y};
        input.Expenses = {expense(2025, TExpenseKind::Treatment, 150000)};
        QTest::newRow("law: the northern base after the main")
            << input << QDate(2026, 2, 1) << TRefunds{{2025, 19500}} << 0LL;
    }
    {
        // The law (art. 220 p. 4): interest on a loan of 2012 has no cap, one of 2015 3 000 000.
        for (const int loan : {2012, 2015}) {
            TRefundInput input;
            input.Years = {salaryYear(2016, 5000000)};
            TRefundObject object = flat(loan, 1000000, 1000000);
            object.LoanYear = loan;
            object.InterestPaid = {{2016, 4000000 * Rub}};
            input.Objects = {object};
            QTest::addRow("law: interest on a loan of %d", loan)
                << input << QDate(2017, 2, 1) << TRefunds{{2016, loan == 2012 ? 520000 : 390000}}
                << 0LL;
        }
    }
    {
        // The law (art. 220 before 2014): a half share of a flat of 2010 for 4 000 000 has
        // half the limit, 1 000 000; from 2014 the limit is the person's: a half of 6 000 000
        // is 3 000 000, capped at 2 000 000.
        TRefundInput old;
        old.Years = {salaryYear(2011, 3000000)};
        TRefundObject half = flat(2010, 4000000);
        half.ShareDenominator = 2;
        old.Objects = {half};
        QTest::newRow("law: a share before 2014")
            << old << QDate(2012, 2, 1) << TRefunds{{2011, 130000}} << 0LL;
        TRefundInput now;
        now.Years = {salaryYear(2016, 3000000)};
        TRefundObject share = flat(2015, 6000000);
        share.ShareDenominator = 2;
        now.Objects = {share};
        QTest::newRow("law: a share from 2014")
            << now << QDate(2017, 2, 1) << TRefunds{{2016, 260000}} << 0LL;
    }
    {
        // The law (art. 219.1 p. 1 pp. 2, p. 3): 500 000 paid into a type A account of 2019
        // give 400 000 (52 000 back).
        TRefundInput input;
        input.Years = {salaryYear(2021, 1200000)};
        input.Expenses = {expense(2021, TExpenseKind::IisA, 500000)};
        input.Expenses[0].AccountOpened = 2019;
        QTest::newRow("law: ИИС type A")
            << input << QDate(2022, 2, 1) << TRefunds{{2021, 52000}} << 0LL;
        // An account of 2024 is no type A (nothing), its 300 000 go to art. 219.2 (39 000).
        TRefundInput iis3;
        iis3.Years = {salaryYear(2024, 1200000)};
        iis3.Expenses = {expense(2024, TExpenseKind::IisA, 300000),
                         expense(2024, TExpenseKind::Iis3, 300000)};
        iis3.Expenses[0].AccountOpened = 2024;
        QTest::newRow("law: ИИС of 2024")
            << iis3 << QDate(2025, 2, 1) << TRefunds{{2024, 39000}} << 0LL;
        // nalog.gov.ru/rn77 (long-term savings): from 2025 pension contributions share the pool
        // of 400 000 with the savings programme; 300 000 + 200 000 give 400 000, and
        // 150 000 of treatment beside them: 2 000 000 less 550 000, 71 500 back.
        TRefundInput pool;
        pool.Years = {salaryYear(2025, 2000000)};
        pool.Expenses = {expense(2025, TExpenseKind::PensionNpo, 300000),
                         expense(2025, TExpenseKind::Pds, 200000),
                         expense(2025, TExpenseKind::Treatment, 150000)};
        QTest::newRow("art. 219.2 pool in 2025")
            << pool << QDate(2026, 2, 1) << TRefunds{{2025, 71500}} << 0LL;
    }
    {
        // The law (art. 210 p. 4): a non-resident has no deductions.
        TRefundInput input;
        input.Resident = false;
        input.Years = {salaryYear(2024, 1200000)};
        input.Expenses = {expense(2024, TExpenseKind::Treatment, 100000)};
        QTest::newRow("law: non-resident")
            << input << QDate(2025, 2, 1) << TRefunds{{2024, 0}} << 0LL;
    }
}

void TestRefund::workedExamples()
{
    QFETCH(TRefundInput, input);
    QFETCH(QDate, filing);
    QFETCH(TRefunds, refunds);
    QFETCH(qint64, balance);
    const TRefundRecord record = compute(input, filing);
    for (auto it = refunds.begin(); it != refunds.end(); ++it)
        QCOMPARE(yearOf(record, it.key()).Refund, it.value() * Rub);
    QCOMPARE(record.Years.back().PropertyOut, balance * Rub);
}

void TestRefund::recordNamesTheLimit()
{
    TRefundInput input;
    input.Years = {salaryYear(2021, 1200000)};
    input.Expenses = {
        expense(2021, TExpenseKind::Fitness, 30000), expense(2021, TExpenseKind::Treatment, 100000),
        expense(2021, TExpenseKind::Qualification, 40000),
        expense(2021, TExpenseKind::EducationChild, 40000, u"Коля"_s, TRelation::Child)};
    input.Expenses[3].Age = 25;
    const TRefundRecord record = compute(input, QDate(2022, 3, 1));
    const TRefundYearRecord &year = yearOf(record, 2021);
    QCOMPARE(year.Decisions.size(), 4u);
    // Fitness is not in 2021's law.
    QCOMPARE(year.Decisions[0].Cause, TLimitCause::NotInLaw);
    QCOMPARE(year.Decisions[0].Rule.Rule, u"fitness"_s);
    QVERIFY(year.Decisions[0].Rule.Law.contains(u"88-ФЗ"_s));
    QCOMPARE(year.Decisions[1].Allowed, 100000 * Rub);
    QCOMPARE(year.Decisions[1].Cause, TLimitCause::None);
    // The rest of 120 000 for the qualification, with the limit's law.
    QCOMPARE(year.Decisions[2].Claimed, 40000 * Rub);
    QCOMPARE(year.Decisions[2].Allowed, 20000 * Rub);
    QCOMPARE(year.Decisions[2].Cause, TLimitCause::CommonLimit);
    QCOMPARE(year.Decisions[2].Rule.Rule, u"social_common_limit"_s);
    QCOMPARE(year.Decisions[2].Rule.Value, u"120000"_s);
    QVERIFY(year.Decisions[2].Rule.Law.contains(u"ст. 219 п. 2"_s));
    QCOMPARE(year.Decisions[3].Cause, TLimitCause::Age);
    const TRefundBaseRecord &main = year.Bases[0];
    QCOMPARE(main.BaseBefore, 1200000 * Rub);
    QCOMPARE(main.Deductions, 120000 * Rub);
    QCOMPARE(main.TaxBefore, 156000 * Rub);
    QCOMPARE(main.TaxAfter, 140400 * Rub);
    QCOMPARE(main.Refund, 15600 * Rub);
}

void TestRefund::socialLapsesAndPropertyCarries()
{
    // 2023: 100 000 of income, 120 000 of treatment and a flat: 20 000 of treatment lapse,
    // the whole flat goes on; 2024 takes none of the treatment.
    TRefundInput input;
    input.Years = {salaryYear(2023, 100000), salaryYear(2024, 300000)};
    input.Expenses = {expense(2023, TExpenseKind::Treatment, 120000)};
    input.Objects = {flat(2023, 1000000)};
    const TRefundRecord record = compute(input, QDate(2025, 3, 1));
    const TRefundYearRecord &first = yearOf(record, 2023);
    QCOMPARE(first.Lapsed, 20000 * Rub);
    QCOMPARE(first.Decisions[0].Lapsed, 20000 * Rub);
    QCOMPARE(first.Decisions[1].Carried, 1000000 * Rub);
    QCOMPARE(first.PropertyOut, 1000000 * Rub);
    const TRefundYearRecord &second = yearOf(record, 2024);
    QCOMPARE(second.Decisions.size(), 1u);
    QCOMPARE(second.Decisions[0].What, u"purchase"_s);
    QCOMPARE(second.Refund, 39000 * Rub);
    QCOMPARE(second.PropertyOut, 700000 * Rub);
}

void TestRefund::pensionerCarriesBack_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("salaryInYear");
    QTest::addColumn<int>("filed");
    QTest::addColumn<TRefunds>("refunds");
    QTest::addColumn<qint64>("balance");
    // A flat for 2 000 000 bought by a pensioner; 400 000 of salary a year before. From 2014
    // always back to three years; in 2012-2013 only with no 13 % income in the year. Filed
    // the year after, the three years before count (2021 though its own window has closed,
    // ФНС ЕД-4-3/16501@); filed later, fewer.
    QTest::newRow("2024 pension only")
        << 2024 << false << 2025 << TRefunds{{2021, 52000}, {2022, 52000}, {2023, 52000}}
        << 800000LL;
    QTest::newRow("2024 pension only, filed in 2027")
        << 2024 << false << 2027 << TRefunds{{2021, 0}, {2022, 0}, {2023, 52000}} << 1600000LL;
    QTest::newRow("2024 with salary")
        << 2024 << true << 2025
        << TRefunds{{2021, 52000}, {2022, 52000}, {2023, 52000}, {2024, 52000}} << 400000LL;
    QTest::newRow("2013 with salary")
        << 2013 << true << 2014 << TRefunds{{2010, 0}, {2011, 0}, {2012, 0}, {2013, 52000}}
        << 1600000LL;
    QTest::newRow("2013 pension only")
        << 2013 << false << 2014 << TRefunds{{2010, 52000}, {2011, 52000}, {2012, 52000}}
        << 800000LL;
}

void TestRefund::pensionerCarriesBack()
{
    QFETCH(int, year);
    QFETCH(bool, salaryInYear);
    QFETCH(int, filed);
    QFETCH(TRefunds, refunds);
    QFETCH(qint64, balance);
    TRefundInput input;
    input.Pensioner = true;
    for (int y = year - 3; y < year; ++y)
        input.Years.push_back(salaryYear(y, 400000));
    input.Years.push_back(salaryYear(year, salaryInYear ? 400000 : 0));
    input.Objects = {flat(year, 2000000)};
    const TRefundRecord record = compute(input, QDate(filed, 3, 1));
    for (auto it = refunds.begin(); it != refunds.end(); ++it)
        QCOMPARE(yearOf(record, it.key()).Refund, it.value() * Rub);
    QCOMPARE(yearOf(record, year).PropertyOut, balance * Rub);
    if (balance < 1600000)
        QCOMPARE(yearOf(record, year - 1).Decisions.back().CarriedFrom, year);
}

void TestRefund::lookBackWindow()
{
    // Filed on 1 June 2025: 2022-2024 can be claimed, 2021 is lost (its social refund) and
    // its flat is not used there but goes on whole; 2025 is still to come.
    TRefundInput input;
    for (int y = 2021; y <= 2025; ++y)
        input.Years.push_back(salaryYear(y, 600000));
    input.Expenses = {expense(2021, TExpenseKind::Treatment, 100000)};
    input.Objects = {flat(2021, 2000000)};
    const TRefundRecord record = compute(input, QDate(2025, 6, 1));
    const TRefundYearRecord &closed = yearOf(record, 2021);
    QCOMPARE(closed.Status, TYearStatus::Closed);
    QCOMPARE(closed.WindowCloses, QDate(2024, 12, 31));
    QCOMPARE(closed.Refund, 0);
    QCOMPARE(closed.Lost, 13000 * Rub);
    QCOMPARE(closed.PropertyOut, 2000000 * Rub);
    QCOMPARE(yearOf(record, 2022).Status, TYearStatus::Claimable);
    QCOMPARE(yearOf(record, 2022).Refund, 78000 * Rub);
    QCOMPARE(yearOf(record, 2024).WindowCloses, QDate(2027, 12, 31));
    QCOMPARE(yearOf(record, 2025).Status, TYearStatus::NotYet);
    QCOMPARE(yearOf(record, 2025).Refund, 26000 * Rub);
    QCOMPARE(record.Refund, 3 * 78000 * Rub);
    QCOMPARE(record.Lost, 13000 * Rub);
}

// The children's deductions the agents did not give, by the year's law month by
// month with its income limit (2016-2024: 1 400, 1 400, 3 000, a disabled
// child's 12 000 added, limit 350 000, 317-ФЗ of 23.11.2015; from 2025: 1 400,
// 2 800, 6 000, limit 450 000, 176-ФЗ of 12.07.2024), less what they gave.
// The limit stops the month the income from January passes it, not the month
// it reaches it.
void TestRefund::childrenDeductions_data()
{
    QTest::addColumn<TRefundYearInput>("year");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<qint64>("claimed");
    QTest::addColumn<int>("limitMonth");
    QTest::addColumn<qint64>("refund");

    // 25 000 a month: 12 × 1 400 = 16 800; 39 000 - 283 200 × 13 % = 2 184.
    QTest::newRow("one child all year, none given")
        << childrenYear(2024, 300000, {child(1)}) << 16800LL << 16800LL << 0 << 2184LL;
    // The agent gave 8 400 (January-June): 8 400 left, 1 092 back.
    QTest::newRow("given for half the year")
        << childrenYear(2024, 300000, {child(1)}, 8400) << 16800LL << 8400LL << 0 << 1092LL;
    // 50 000 a month: July reaches 350 000 (still given), August passes it.
    QTest::newRow("limit passed in August")
        << childrenYear(2024, 600000, {child(1)}) << 9800LL << 9800LL << 8 << 1274LL;
    // vnews.uz/?p=141064: three children, the eldest disabled, 50 000 a month: 17 800 a month
    // for seven months, "более 16 тыс." saved: 124 600 × 13 % = 16 198.
    QTest::newRow("vnews.uz: three children, one disabled")
        << childrenYear(2024, 600000, {child(1, true), child(2), child(3)}) << 124600LL << 124600LL
        << 8 << 16198LL;
    // 2025: 1 400 + 2 800 + 6 000 = 10 200 a month; 30 000 a month stays under 450 000.
    QTest::newRow("2025 amounts, three children")
        << childrenYear(2025, 360000, {child(1), child(2), child(3)}) << 122400LL << 122400LL << 0
        << 15912LL;
    // 2025, 50 000 a month: September reaches 450 000, October passes it: 9 × 10 200.
    QTest::newRow("2025 limit passed in October")
        << childrenYear(2025, 600000, {child(1), child(2), child(3)}) << 91800LL << 91800LL << 10
        << 11934LL;
    // Born in April, 40 000 a month: April-November (December passes 450 000): 8 × 1 400.
    QTest::newRow("2025 born in April")
        << childrenYear(2025, 480000, {child(1, false, 4)}) << 11200LL << 11200LL << 12 << 1456LL;
    // A справка's months: 20 000 a month and a bonus of 380 000 in December: the limit passes
    // in December only, 11 × 1 400 = 15 400 (spread evenly, August would stop it).
    {
        TRefundYearInput bonus = childrenYear(2024, 600000, {child(1)});
        bonus.Incomes.front().ByMonth.fill(20000 * Rub);
        bonus.Incomes.front().ByMonth[11] = 380000 * Rub;
        QTest::newRow("bonus in December, by the справка's months")
            << bonus << 15400LL << 15400LL << 12 << 2002LL;
    }
    // The agent gave all of it: nothing to claim.
    QTest::newRow("all given") << childrenYear(2024, 300000, {child(1)}, 16800) << 16800LL << 0LL
                               << 0 << 0LL;
}

void TestRefund::childrenDeductions()
{
    QFETCH(TRefundYearInput, year);
    QFETCH(qint64, due);
    QFETCH(qint64, claimed);
    QFETCH(int, limitMonth);
    QFETCH(qint64, refund);
    TRefundInput input;
    input.Years = {year};
    const TRefundRecord record = compute(input, QDate(2026, 3, 1));
    const TRefundYearRecord &result = record.Years.front();
    QCOMPARE(result.Children.Due, due * Rub);
    QCOMPARE(result.Children.LimitMonth, limitMonth);
    const auto decision =
        std::find_if(result.Decisions.begin(), result.Decisions.end(),
                     [](const TDeductionDecision &d) { return d.What == u"standard_children"_s; });
    QCOMPARE(decision == result.Decisions.end() ? 0 : decision->Allowed, claimed * Rub);
    QCOMPARE(result.Refund, refund * Rub);
    if (decision != result.Decisions.end()) {
        // The record cites the law of the amount, or of the limit that stopped it.
        QCOMPARE(decision->Group, TDeductionGroup::Standard);
        QCOMPARE(decision->Cause, limitMonth > 0 ? TLimitCause::IncomeLimit : TLimitCause::None);
        QCOMPARE(decision->Rule.Rule, limitMonth > 0 ? u"child_limit"_s : u"child_first"_s);
        const TLawParameter parameter =
            limitMonth > 0 ? TLawParameter::ChildLimit : TLawParameter::ChildFirst;
        QCOMPARE(decision->Rule.Law, BuiltInRules().Parameter(parameter).EntryOn(year.Year)->Law);
    }
    const QString text = RefundYearLines(TDeclaration{input, {}}, result, u"."_s).join(u'\n');
    QVERIFY2(text.contains(u"Вычеты на детей по закону года"_s), qPrintable(text));
    QCOMPARE(text.contains(u"-м месяце: с него вычет не положен"_s), limitMonth > 0);
}

// A 2025 справка's sections as the agent's incomes: the northern section (every
// income of code 2006) in its own base, dividends out of the base deductions
// reduce together with their tax, a section off the scales (35 %) out, and the
// children's codes as given.
void TestRefund::incomesOfStatement()
{
    const auto income = [](int month, const char16_t *code, qint64 roubles) {
        TStatementIncome i;
        i.Month = month;
        i.Code = QString::fromUtf16(code);
        i.AmountKopecks = roubles * Rub;
        return i;
    };
    const auto totals = [](qint64 total, qint64 base, qint64 withheld) {
        TStatementTotals t;
        t.TotalIncomeKopecks = total * Rub;
        t.TaxBaseKopecks = base * Rub;
        t.TaxComputedRoubles = withheld;
        t.WithheldRoubles = withheld;
        return t;
    };
    TIncomeStatement statement;
    statement.TaxYear = 2025;
    statement.Person.Status = u"1"_s; // a resident
    statement.Employer.Name = u"ООО «Полярник»"_s;
    statement.Employer.Inn = u"7707083893"_s;
    TStatementRateSection main;
    main.RatePercent = 13;
    for (int month = 1; month <= 12; ++month)
        main.Incomes << income(month, u"2000", 100000);
    main.Incomes << income(5, u"1010", 100000);
    main.Deductions << TStatementDeduction{u"126"_s, 16800 * Rub};
    // 1 300 000 - 16 800 = 1 283 200 at 13 %.
    main.Totals = totals(1300000, 1283200, 166816);
    TStatementRateSection northern;
    northern.RatePercent = 13;
    for (int month = 1; month <= 12; ++month)
        northern.Incomes << income(month, u"2006", 30000);
    northern.Totals = totals(360000, 360000, 46800);
    TStatementRateSection prize;
    prize.RatePercent = 35;
    prize.Incomes << income(3, u"2740", 10000);
    prize.Totals = totals(10000, 6000, 2100);
    statement.Sections = {main, northern, prize};

    const TRefundIncomes incomes =
        RefundIncomesOfStatement(statement, ResolveLawYear(BuiltInRules(), 2025), BuiltInRules());
    QCOMPARE(incomes.ChildrenGiven, 16800 * Rub);
    QCOMPARE(incomes.Incomes.size(), std::size_t(2));
    const TRefundIncome &wages = incomes.Incomes[0];
    QCOMPARE(wages.Base, TRefundBase::Main);
    QCOMPARE(wages.Agent, statement.Employer.Name);
    QCOMPARE(wages.AgentInn, statement.Employer.Inn);
    QCOMPARE(wages.Income, 1200000 * Rub);
    QCOMPARE(wages.StandardGiven, 16800 * Rub);
    // 13 000 of the tax was the dividends'.
    QCOMPARE(wages.TaxWithheld, 153816 * Rub);
    QCOMPARE(wages.ByMonth[4], 100000 * Rub);
    const TRefundIncome &north = incomes.Incomes[1];
    QCOMPARE(north.Base, TRefundBase::Northern);
    QCOMPARE(north.Income, 360000 * Rub);
    QCOMPARE(north.StandardGiven, 0);
    QCOMPARE(north.TaxWithheld, 46800 * Rub);

    // The same sections in 2024, before the northern base: both in the main one.
    statement.TaxYear = 2024;
    const TRefundIncomes before =
        RefundIncomesOfStatement(statement, ResolveLawYear(BuiltInRules(), 2024), BuiltInRules());
    QCOMPARE(before.Incomes.size(), std::size_t(2));
    QCOMPARE(before.Incomes[1].Base, TRefundBase::Main);
}

// The year the program computed, as its employer withheld it: 2025, a salary of
// 100 000 and a northern allowance of 30 000 a month, one child. The child's
// 1 400 stops in May, when the main base's income passes 450 000.
void TestRefund::incomesOfComputedYear()
{
    TTaxpayerYear year;
    year.Year = 2025;
    for (int month = 1; month <= 12; ++month) {
        year.Incomes.push_back({month, u"2000"_s, 100000 * Rub, 0});
        year.Incomes.push_back({month, u"2006"_s, 30000 * Rub, 0});
    }
    year.Children.push_back(child(1));
    const TLawYearResults results = ComputeLawYear(year, ResolveLawYear(BuiltInRules(), 2025));
    const TRefundIncomes incomes = RefundIncomesOfYear(results);
    QCOMPARE(incomes.ChildrenGiven, 5600 * Rub);
    QCOMPARE(incomes.Incomes.size(), std::size_t(2));
    QCOMPARE(incomes.Incomes[0].Base, TRefundBase::Main);
    QCOMPARE(incomes.Incomes[0].Income, 1200000 * Rub);
    QCOMPARE(incomes.Incomes[0].StandardGiven, 5600 * Rub);
    QCOMPARE(incomes.Incomes[0].TaxWithheld, 155272 * Rub);
    QCOMPARE(incomes.Incomes[0].ByMonth[0], 100000 * Rub);
    QCOMPARE(incomes.Incomes[1].Base, TRefundBase::Northern);
    QCOMPARE(incomes.Incomes[1].Income, 360000 * Rub);
    QCOMPARE(incomes.Incomes[1].TaxWithheld, 46800 * Rub);
    QCOMPARE(incomes.Incomes[0].TaxWithheld + incomes.Incomes[1].TaxWithheld, results.YearTax);

    // A non-resident's year gives no income a deduction could reduce.
    year.ResidentFromMonth = NonResidentAllYear;
    QVERIFY(RefundIncomesOfYear(ComputeLawYear(year, ResolveLawYear(BuiltInRules(), 2025)))
                .Incomes.empty());
}

QTEST_GUILESS_MAIN(TestRefund)
#include "tst_refund.moc"
