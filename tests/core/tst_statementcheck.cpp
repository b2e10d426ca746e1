// SPDX-License-Identifier: MIT

// A справка о доходах as a taxpayer's year, its check against that year by
// the law, its own arithmetic, and a person's year across employers: from
// the hand-made files of tests/data/statement/check and from справки built
// here where one code or figure makes the case.

#include "income/IncomeStatement.h"
#include "platform/Errors.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tax/explain/StatementCheck.h"
#include "tax/explain/YearAcrossEmployers.h"
#include "tax/law/LawRules.h"
#include "tax/law/StatementYear.h"
#include "tests/support/HandRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

using TCodes = QList<QPair<QString, qint64>>;

namespace {

QList<TIncomeStatement> readCheckFile(const QString &name)
{
    return ReadIncomeStatements(QStringLiteral(MONTHTAX_TEST_DATA "/statement/check/") + name);
}

const TIncomeStatement &numbered(const QList<TIncomeStatement> &statements, const QString &number)
{
    for (const TIncomeStatement &statement : statements) {
        if (statement.Number == number)
            return statement;
    }
    qFatal("no справка № %s", qPrintable(number));
}

TStatementCheck checkOf(const TIncomeStatement &statement)
{
    return CheckStatement(statement, ResolveLawYear(BuiltInRules(), statement.TaxYear),
                          BuiltInRules());
}

// A resident's справка of `year` at 13 %: a salary every month and the
// standard deductions given, nothing else.
TIncomeStatement statementOf(int year, qint64 monthlyKopecks, const TCodes &deductions,
                             const QString &status = u"1"_s)
{
    TIncomeStatement statement;
    statement.TaxYear = year;
    statement.Number = u"1"_s;
    statement.Person.Inn = u"771234567859"_s;
    statement.Person.Status = status;
    TStatementRateSection section;
    section.RatePercent = 13;
    for (int month = 1; month <= 12; ++month)
        section.Incomes.append({month, u"2000"_s, monthlyKopecks, {}});
    for (const auto &[code, amount] : deductions)
        section.Deductions.append({code, amount});
    statement.Sections.append(section);
    return statement;
}

// The справка's totals of its one section: the income the sum of its months,
// the base and taxes as given.
TIncomeStatement withTotals(TIncomeStatement statement, qint64 baseKopecks, qint64 taxRoubles,
                            qint64 withheldRoubles)
{
    TStatementRateSection &section = statement.Sections[0];
    qint64 income = 0;
    for (const TStatementIncome &payment : section.Incomes)
        income += payment.AmountKopecks;
    section.Totals.TotalIncomeKopecks = income;
    section.Totals.TaxBaseKopecks = baseKopecks;
    section.Totals.TaxComputedRoubles = taxRoubles;
    section.Totals.WithheldRoubles = withheldRoubles;
    return statement;
}

QString childrenText(const TTaxpayerYear &year)
{
    QStringList children;
    for (const TYearChild &child : year.Children)
        children << u"%1%2%3%4"_s.arg(child.Order)
                        .arg(child.Disabled ? u"и"_s : QString())
                        .arg(child.Carer == TChildCarer::Guardian ? u"о"_s : QString())
                        .arg(child.Double ? u"×2"_s : QString());
    return children.join(u' ');
}

} // namespace

class TestStatementCheck final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void children_data();
    void children();
    void mapping();
    void causes_data();
    void causes();
    void builtCauses_data();
    void builtCauses();
    void agreeingFigures();
    void notWithheld();
    void correction();
    void personalAccountArchive();
    void ratios_data();
    void ratios();
    void acrossEmployers_data();
    void acrossEmployers();
    void nothingToPay();
    void tooLargeToCompute();
    // Records by hand are worded as they stand, figures and laws alike.
    void wordsAHandCheck_data();
    void wordsAHandCheck();
    void wordsAHandYearAcross();
};

void TestStatementCheck::children_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TCodes>("deductions");
    QTest::addColumn<QString>("children"); // order, и disabled, о guardian, ×2 doubled
    QTest::addColumn<QString>("assumed");  // a fragment of an assumption, or empty

    QTest::newRow("two children by order")
        << 2019 << TCodes{{u"126"_s, 1'680'000}, {u"127"_s, 1'680'000}} << u"1 2"_s << QString();
    QTest::newRow("disabled first, amounts added (2019)")
        << 2019 << TCodes{{u"126"_s, 1'680'000}, {u"129"_s, 14'400'000}} << u"1и"_s
        << u"ребенок-инвалид"_s;
    QTest::newRow("disabled instead of order (2015)")
        << 2015 << TCodes{{u"114"_s, 1'680'000}, {u"117"_s, 3'600'000}} << u"1 2и"_s
        << u"принята 2-я"_s;
    QTest::newRow("two third children by the sum")
        << 2019 << TCodes{{u"128"_s, 7'200'000}} << u"3 4"_s << u"принято детей — 2"_s;
    QTest::newRow("refusal doubles")
        << 2020 << TCodes{{u"142"_s, 3'360'000}} << u"1×2"_s << QString();
    QTest::newRow("single guardian, disabled")
        << 2025 << TCodes{{u"141"_s, 28'800'000}} << u"1ио×2"_s << u"Очередность"_s;
    QTest::newRow("a guardian's child")
        << 2018 << TCodes{{u"130"_s, 1'680'000}} << u"1о"_s << QString();
    QTest::newRow("a later list's code read")
        << 2015 << TCodes{{u"126"_s, 1'680'000}} << u"1"_s << u"по перечню 2016 года"_s;
}

void TestStatementCheck::children()
{
    QFETCH(int, year);
    QFETCH(TCodes, deductions);
    QFETCH(QString, children);
    QFETCH(QString, assumed);

    const TIncomeStatement statement = statementOf(year, 2'000'000, deductions);
    const TStatementYear mapped =
        StatementTaxpayerYear(statement, ResolveLawYear(BuiltInRules(), year), BuiltInRules());
    QCOMPARE(childrenText(mapped.Year), children);
    for (const TYearChild &child : mapped.Year.Children) {
        QCOMPARE(child.FromMonth, 1);
        QCOMPARE(child.ToMonth, 12);
    }
    const QString all = mapped.Assumptions.join(u'\n');
    QVERIFY2(all.contains(u"Право на вычеты на детей принято на весь год"_s), qPrintable(all));
    if (!assumed.isEmpty())
        QVERIFY2(all.contains(assumed), qPrintable(all));
    QVERIFY(mapped.LeftOut.empty());
}

void TestStatementCheck::mapping()
{
    // A resident hired in March and gone in October, a 500 status, a property
    // deduction the calculation does not have, and material benefit at 35 %.
    TIncomeStatement statement = statementOf(2021, 0, {{u"104"_s, 400'000}, {u"311"_s, 9'000'000}});
    TStatementRateSection &main = statement.Sections[0];
    for (TStatementIncome &income : main.Incomes)
        income.AmountKopecks = income.Month >= 3 && income.Month <= 10 ? 5'000'000 : 0;
    main.Incomes.append({7, u"2760"_s, 1'000'000, {{u"503"_s, 400'000}}});
    main.Incomes.append({8, u"1400"_s, 2'000'000, {}});
    TStatementRateSection benefit;
    benefit.RatePercent = 35;
    benefit.Incomes.append({6, u"2610"_s, 120'000, {}});
    statement.Sections.append(benefit);

    const TStatementYear mapped =
        StatementTaxpayerYear(statement, ResolveLawYear(BuiltInRules(), 2021), BuiltInRules());
    QCOMPARE(mapped.Year.FirstMonth, 3);
    QCOMPARE(mapped.Year.LastMonth, 10);
    QCOMPARE(mapped.Year.PreviousIncome, 0);
    QCOMPARE(mapped.Year.ResidentFromMonth, 1);
    QVERIFY(mapped.Year.Has(TTaxpayerStatus::Veteran500));
    QCOMPARE(mapped.Sections,
             (std::vector<TSectionUse>{TSectionUse::Main, TSectionUse::NotComputed}));
    QCOMPARE(mapped.StatedExempt[6][1], 400'000);
    // The income with an unknown code, the property deduction, the 35 %.
    QCOMPARE(mapped.LeftOut.size(), std::size_t(3));
    QCOMPARE(mapped.LeftOut[0].What, u"доход с кодом 1400"_s);
    QVERIFY(mapped.LeftOut[0].InComputedSection);
    QCOMPARE(mapped.LeftOut[1].What, u"вычет с кодом 311"_s);
    QCOMPARE(mapped.LeftOut[1].Amount, 9'000'000);
    QCOMPARE(mapped.LeftOut[2].What, u"доходы по ставке 35 %"_s);
    QVERIFY(!mapped.LeftOut[2].InComputedSection);
    const QString all = mapped.Assumptions.join(u'\n');
    QVERIFY2(all.contains(u"с марта по октябрь"_s), qPrintable(all));
    QVERIFY(mapped.Year.Incomes.size() == 13); // twelve salaries (some 0) and the aid

    // A non-resident's 30 % is computed, without deductions.
    const TIncomeStatement foreigner = [] {
        TIncomeStatement s = statementOf(2019, 4'000'000, {}, u"2"_s);
        s.Sections[0].RatePercent = 30;
        return s;
    }();
    const TStatementYear abroad =
        StatementTaxpayerYear(foreigner, ResolveLawYear(BuiltInRules(), 2019), BuiltInRules());
    QCOMPARE(abroad.Year.ResidentFromMonth, NonResidentAllYear);
    QCOMPARE(abroad.Sections, std::vector<TSectionUse>{TSectionUse::NonResident});

    // A status the calculation does not model leaves everything out.
    const TStatementYear patent =
        StatementTaxpayerYear(statementOf(2023, 4'000'000, {}, u"6"_s),
                              ResolveLawYear(BuiltInRules(), 2023), BuiltInRules());
    QVERIFY(patent.Year.Incomes.empty());
    QVERIFY(patent.Assumptions.join(u' ').contains(u"Статус налогоплательщика «6»"_s));
}

void TestStatementCheck::causes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("agrees");
    QTest::addColumn<QString>("cause"); // ReconciliationCauseKey, empty when it agrees
    QTest::addColumn<QString>("words");

    const QString causes = u"causes-2025.xml"_s;
    QTest::newRow("agrees") << causes << u"1"_s << true << QString()
                            << u"совпадают с расчетом по закону 2025 года"_s;
    QTest::newRow("deduction past the limit")
        << causes << u"2"_s << false << u"deduction"_s
        << u"вычеты на детей (код 126) по справке 16 800 руб. за год, по расчету 5 600 руб.: "
           "работодатель предоставил вычет, хотя облагаемый доход с начала года (500 000 руб.) "
           "превысил 450 000 руб. в мае"_s;
    QTest::newRow("allowance exempted whole")
        << causes << u"3"_s << false << u"allowance"_s
        << u"в декабре работодатель освободил от налога 10 000 руб. дохода «Подарок» (код "
           "вычета 501) с начала года, по расчету 4 000 руб."_s;
    QTest::newRow("13 % on the whole base")
        << causes << u"4"_s << false << u"rate"_s
        << u"на 12 000 руб. меньше при той же налоговой базе 3 000 000 руб."_s;
    QTest::newRow("a rouble of rounding")
        << causes << u"5"_s << false << u"rounding"_s << u"округление налога до полных рублей"_s;
    QTest::newRow("an income the rules do not know")
        << causes << u"6"_s << false << u"unexplained"_s
        << u"суммы, которые программа не считает (доход с кодом 1400 — 20 000 руб.)"_s;
    QTest::newRow("2-НДФЛ 5.06 that agrees")
        << u"ndfl2-2019.xml"_s << u"11"_s << true << QString() << u"2019 года"_s;
}

void TestStatementCheck::causes()
{
    QFETCH(QString, file);
    QFETCH(QString, number);
    QFETCH(bool, agrees);
    QFETCH(QString, cause);
    QFETCH(QString, words);

    const TStatementCheck check = checkOf(numbered(readCheckFile(file), number));
    QCOMPARE(check.Agrees, agrees);
    QCOMPARE(check.Cause ? QString::fromLatin1(ReconciliationCauseKey(*check.Cause)) : QString(),
             cause);
    QVERIFY2(check.Explanation.contains(words), qPrintable(check.Explanation));
    if (!agrees) {
        QVERIFY2(check.Explanation.endsWith(u')') || check.Explanation.endsWith(u"."_s),
                 qPrintable(check.Explanation));
        // Every cause but the unknown income names its law.
        if (cause != u"unexplained"_s)
            QVERIFY2(check.Explanation.contains(u"НК РФ"_s), qPrintable(check.Explanation));
    }
    // The cases are the employer's figures, not the справка's arithmetic.
    QVERIFY(check.BrokenRatios.empty());
    // The notes say which month an income belongs to, by the справка's year.
    QVERIFY(StatementCheckNotes(check, u",").contains(IncomeMonthText(check.Results.Year)));
    // The verdict opens with the same word as the check.
    QVERIFY2(StatementVerdict(check).startsWith(agrees ? u"Справка сходится"_s
                                                       : u"Справка расходится"_s),
             qPrintable(StatementVerdict(check)));
}

Q_DECLARE_METATYPE(TIncomeStatement)

void TestStatementCheck::builtCauses_data()
{
    QTest::addColumn<TIncomeStatement>("statement");
    QTest::addColumn<bool>("agrees");
    QTest::addColumn<QString>("cause"); // ReconciliationCauseKey, empty when it agrees
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("verdict");

    // 2024, one child, 30 000 a month to November and 1 000 in December. Worked
    // by hand: November withheld (330 000 - 11 x 1 400) x 13 % = 40 898 from
    // January; the year's tax is (331 000 - 16 800) x 13 % = 40 846; the
    // employer returned 52 (НК РФ ст. 231 п. 1) and states withheld 40 846.
    TIncomeStatement returned = statementOf(2024, 3'000'000, {{u"126"_s, 1'680'000}});
    returned.Sections[0].Incomes[11].AmountKopecks = 100'000;
    QTest::newRow("over-withheld and returned")
        << withTotals(returned, 31'420'000, 40'846, 40'846) << true << QString()
        << u"Месяцы удержали на 52 руб. больше налога за год, и работодатель вернул излишек"_s
        << u"Справка сходится с расчетом по закону 2024 года: налог удержан верно, излишне "
           "удержанное возвращено."_s;
    // 2024, one child, 50 000 a month: the 1 400 to July (400 000 passes
    // 350 000 in August), base 590 200 and tax 76 726; the справка's 78 000 is
    // 600 000 x 13 %, the income without its deductions. Worked by hand.
    QTest::newRow("tax on the income without the deductions")
        << withTotals(statementOf(2024, 5'000'000, {{u"126"_s, 980'000}}), 59'020'000, 78'000,
                      78'000)
        << false << u"arithmetic"_s << u"исчислен с дохода без стандартных вычетов (9 800 руб.)"_s
        << u"Справка расходится с расчетом по закону 2024 года: налог удержан на 1 274 руб. "
           "больше — излишек возвращает работодатель в течение трех месяцев со дня заявления о "
           "возврате (НК РФ ст. 231 п. 1)."_s;
    // 360 000 x 13 % = 46 800, written 48 600; withheld right.
    QTest::newRow("two digits swapped")
        << withTotals(statementOf(2024, 3'000'000, {}), 36'000'000, 48'600, 46'800) << false
        << u"arithmetic"_s << u"переставлены две цифры (48 600 руб. вместо 46 800 руб.)"_s
        << u"Справка расходится с расчетом по закону 2024 года в цифрах, но налог удержан верно: "
           "доплачивать и возвращать нечего."_s;
    // 678 870 x 13 % = 88 253,10, so 88 253; the справка's 88 071 is 182
    // short, and no rate, scale or known slip gives it.
    QTest::newRow("tax not the base at the rate")
        << withTotals(statementOf(2024, 5'657'250, {}), 67'887'000, 88'071, 88'071) << false
        << u"arithmetic"_s
        << u"на 182 руб. меньше при той же налоговой базе 678 870 руб.: налог справки — не ее "
           "налоговая база по ставкам года"_s
        << u"Справка расходится с расчетом по закону 2024 года: налог удержан на 182 руб. меньше "
           "— налоговый орган пришлет уведомление, заплатить не позднее 01.12.2025 (НК РФ ст. 228 "
           "п. 6)."_s;
    // 6 000 000 in 2025 by the 2024 scale: 5 000 000 x 13 % + 1 000 000 x 15 %
    // = 800 000; the 2025 scale gives 312 000 + 390 000 + 180 000 = 882 000
    // (art. 224 p. 1 ed. 176-ФЗ).
    QTest::newRow("the scale of the year before")
        << withTotals(statementOf(2025, 50'000'000, {}), 600'000'000, 800'000, 800'000) << false
        << u"rate"_s << u"работодатель применил шкалу 2024 года"_s
        << u"Справка расходится с расчетом по закону 2025 года: налог удержан на 82 000 руб. "
           "меньше — налоговый орган пришлет уведомление, заплатить не позднее 01.12.2026 (НК РФ "
           "ст. 228 п. 6)."_s;
}

void TestStatementCheck::builtCauses()
{
    QFETCH(TIncomeStatement, statement);
    QFETCH(bool, agrees);
    QFETCH(QString, cause);
    QFETCH(QString, words);
    QFETCH(QString, verdict);

    const TStatementCheck check = checkOf(statement);
    QVERIFY2(check.Agrees == agrees, qPrintable(check.Explanation));
    QCOMPARE(check.Cause ? QString::fromLatin1(ReconciliationCauseKey(*check.Cause)) : QString(),
             cause);
    QVERIFY2(check.Explanation.contains(words), qPrintable(check.Explanation));
    QCOMPARE(StatementVerdict(check), verdict);
}

void TestStatementCheck::agreeingFigures()
{
    const TStatementCheck check = checkOf(numbered(readCheckFile(u"causes-2025.xml"_s), u"1"_s));
    const auto total = [&check](TStatementFigure figure) {
        const TStatementComparison &row = check.Total(figure);
        return QPair<qint64, qint64>(row.Stated.value_or(-1), row.Computed);
    };
    using TPair = QPair<qint64, qint64>;
    QCOMPARE(total(TStatementFigure::Income), TPair(120'300'000, 120'300'000));
    QCOMPARE(total(TStatementFigure::Exempt), TPair(300'000, 300'000));
    QCOMPARE(total(TStatementFigure::Deductions), TPair(560'000, 560'000));
    QCOMPARE(total(TStatementFigure::Base), TPair(119'440'000, 119'440'000));
    QCOMPARE(total(TStatementFigure::Computed), TPair(15'527'200, 15'527'200));
    QCOMPARE(check.Sections.size(), std::size_t(1));
    QCOMPARE(check.Sections[0].Figures[0].Computed, 119'440'000);
    // The year as the справка gives it: four months of 1 400 for the child.
    QCOMPARE(check.Results.Rights.size(), std::size_t(1));
    QCOMPARE(check.Results.Rights[0].LimitPassedMonth, 5);
}

void TestStatementCheck::notWithheld()
{
    const TStatementCheck check = checkOf(numbered(readCheckFile(u"ndfl2-2019.xml"_s), u"12"_s));
    QVERIFY(check.Agrees);
    QCOMPARE(check.Total(TStatementFigure::NotWithheld).Stated.value_or(0), 390'000);
    QVERIFY2(check.NotWithheldNote.contains(u"не удержал налог 3 900 руб."_s),
             qPrintable(check.NotWithheldNote));
    QVERIFY2(check.NotWithheldNote.contains(u"не позднее 01.12.2020"_s),
             qPrintable(check.NotWithheldNote));
    QVERIFY2(check.NotWithheldNote.contains(u"НК РФ ст. 228 п. 6"_s),
             qPrintable(check.NotWithheldNote));
    QCOMPARE(NoticeDueDate(2025), QDate(2026, 12, 1));
}

void TestStatementCheck::correction()
{
    // The first справка gives no deduction; its correction, in a later file,
    // gives it and agrees.
    QList<TIncomeStatement> both = readCheckFile(u"correction-2025-first.xml"_s);
    both += readCheckFile(u"correction-2025-second.xml"_s);
    QCOMPARE(both.size(), 2);
    QVERIFY(!checkOf(both[0]).Agrees);
    const QList<TIncomeStatement> inForce = StatementsInForce(both);
    QCOMPARE(inForce.size(), 1);
    QCOMPARE(inForce[0].CorrectionNumber, 1);
    QVERIFY(checkOf(inForce[0]).Agrees);
}

void TestStatementCheck::personalAccountArchive()
{
    // The personal account's ZIP, in windows-1251, from Документ down.
    const QList<TIncomeStatement> statements =
        ReadIncomeStatements(QStringLiteral(MONTHTAX_TEST_DATA "/statement/account-2023.zip"));
    QCOMPARE(statements.size(), 1);
    const TStatementCheck check = checkOf(statements[0]);
    QVERIFY2(check.Agrees, qPrintable(check.Explanation));
    QCOMPARE(check.Results.YearTax, 312'000);
    QVERIFY(check.Mapped.Assumptions.join(u' ').contains(u"только май"_s));
}

void TestStatementCheck::ratios_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");

    QTest::newRow("income sum") << u"income_sum"_s << u"не равна сумме доходов по месяцам"_s;
    QTest::newRow("base") << u"base"_s << u"не равна общей сумме дохода за вычетом вычетов"_s;
    QTest::newRow("tax") << u"tax"_s << u"не равен налоговой базе"_s;
    QTest::newRow("withheld") << u"withheld"_s << u"а исчислено к удержанию"_s;
    QTest::newRow("deduction within income")
        << u"deduction_within_income"_s << u"больше самого дохода"_s;
}

void TestStatementCheck::ratios()
{
    QFETCH(QString, key);
    QFETCH(QString, words);

    // The справка that agrees, one figure broken.
    TIncomeStatement statement = numbered(readCheckFile(u"causes-2025.xml"_s), u"1"_s);
    QVERIFY(StatementRatios(statement).empty());
    TStatementRateSection &section = statement.Sections[0];
    TStatementTotals &totals = section.Totals;
    if (key == u"income_sum"_s)
        section.Incomes[0].AmountKopecks += 100;
    else if (key == u"base"_s)
        *totals.TaxBaseKopecks -= 100'000; // and its tax with it, so only the base is broken
    else if (key == u"tax"_s)
        *totals.TaxComputedRoubles += 2;
    else if (key == u"withheld"_s)
        *totals.WithheldRoubles -= 5;
    else
        section.Incomes.last().Deductions[0].AmountKopecks = 400'000; // 4 000 of a 3 000 gift
    if (key == u"base"_s)
        *totals.TaxComputedRoubles = (*totals.TaxBaseKopecks * 13 + 5000) / 10000;

    const std::vector<TBrokenRatio> broken = StatementRatios(statement);
    QVERIFY(!broken.empty());
    QCOMPARE(broken.front().Key, key);
    QCOMPARE(broken.front().Section, 0);
    QVERIFY2(broken.front().Text.contains(words), qPrintable(broken.front().Text));
    QVERIFY2(broken.front().Text.startsWith(u"по ставке 13 %"_s), qPrintable(broken.front().Text));
    QVERIFY(!checkOf(statement).Agrees);
}

void TestStatementCheck::acrossEmployers_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<qint64>("yearTax");
    QTest::addColumn<qint64>("scaleExtra");
    QTest::addColumn<qint64>("childExcess");
    QTest::addColumn<qint64>("toPay");
    QTest::addColumn<QString>("words");

    // 1 800 000 + 1 200 000: 312 000 + 15 % of 600 000, each employer 13 %.
    QTest::newRow("2025 past 2.4 million")
        << u"two-employers-2025-a.xml"_s << u"two-employers-2025-b.xml"_s << qint64(40'200'000)
        << qint64(1'200'000) << qint64(0) << qint64(1'200'000)
        << u"письмо Минфина России от 16.06.2025 № 03-04-06/58233"_s;
    // 40 000 and 30 000 a month: each employer 1 400 while its own income
    // stays within 350 000 (8 and 11 months); the whole income passes it in
    // June, so 5 months are due once: 26 600 − 7 000 = 19 600 at 13 %.
    QTest::newRow("2024 child deduction twice")
        << u"child-two-employers-2024-a.xml"_s << u"child-two-employers-2024-b.xml"_s
        << qint64(10'829'000) << qint64(0) << qint64(1'960'000) << qint64(254'800)
        << u"доход со всех мест работы с начала года превысил 350 000 руб. в июне"_s;
}

void TestStatementCheck::acrossEmployers()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(qint64, yearTax);
    QFETCH(qint64, scaleExtra);
    QFETCH(qint64, childExcess);
    QFETCH(qint64, toPay);
    QFETCH(QString, words);

    const TIncomeStatement a = readCheckFile(first).front();
    const TIncomeStatement b = readCheckFile(second).front();
    QCOMPARE(PersonYearKey(a), PersonYearKey(b));
    const TStatementCheck checkA = checkOf(a);
    const TStatementCheck checkB = checkOf(b);
    // Each employer is right by its own payments.
    QVERIFY2(checkA.Agrees, qPrintable(checkA.Explanation));
    QVERIFY2(checkB.Agrees, qPrintable(checkB.Explanation));

    const TYearAcrossEmployers year = YearAcrossEmployers(
        {&a, &b}, {&checkA, &checkB}, ResolveLawYear(BuiltInRules(), a.TaxYear));
    QCOMPARE(year.Employers.size(), std::size_t(2));
    QCOMPARE(year.Employers[1].Employer.Inn, u"5003123458"_s);
    QCOMPARE(year.YearTax, yearTax);
    QCOMPARE(year.ScaleExtra, scaleExtra);
    QCOMPARE(year.ChildExcess, childExcess);
    QCOMPARE(year.ToPay, toPay);
    QCOMPARE(year.ToClaim, 0);
    QCOMPARE(year.DueDate, QDate(a.TaxYear + 1, 12, 1));
    const QString all = year.Sentences.join(u'\n');
    QVERIFY2(all.contains(words), qPrintable(all));
    QVERIFY2(all.contains(u"НК РФ ст. 228 п. 6"_s), qPrintable(all));
    // The scale named as the law words it, never "13 % свыше 0 руб.".
    QVERIFY2(!all.contains(u"свыше 0 руб."_s), qPrintable(all));
    // A saved table names whose year it is.
    QVERIFY(QString::fromUtf8(YearAcrossCsv(year))
                .contains(u"Год по всем работодателям: %1"_s.arg(StatementPersonText(a.Person))));
    QVERIFY2(year.Sentences.last().contains(u"не позднее 01.12.%1"_s.arg(a.TaxYear + 1)) ||
                 year.Sentences.last().startsWith(u"Вернуть"_s),
             qPrintable(all));
}

void TestStatementCheck::nothingToPay()
{
    // Two employers of 2024 without child deductions: the flat 13 % of the
    // year, nothing to pay; an over-withholding is returned by the employer.
    TIncomeStatement a = readCheckFile(u"child-two-employers-2024-a.xml"_s).front();
    TIncomeStatement b = readCheckFile(u"child-two-employers-2024-b.xml"_s).front();
    for (TIncomeStatement *statement : {&a, &b}) {
        TStatementTotals &totals = statement->Sections[0].Totals;
        statement->Sections[0].Deductions.clear();
        totals.TaxBaseKopecks = totals.TotalIncomeKopecks;
        totals.TaxComputedRoubles = *totals.TaxBaseKopecks * 13 / 10000;
        totals.WithheldRoubles = totals.TaxComputedRoubles;
    }
    *b.Sections[0].Totals.WithheldRoubles += 700;
    b.Sections[0].Totals.OverWithheldRoubles = 700;
    const TStatementCheck checkA = checkOf(a);
    const TStatementCheck checkB = checkOf(b);
    const TYearAcrossEmployers year =
        YearAcrossEmployers({&a, &b}, {&checkA, &checkB}, ResolveLawYear(BuiltInRules(), 2024));
    QCOMPARE(year.ToPay, 0);
    QCOMPARE(year.ToClaim, 70'000);
    const QString all = year.Sentences.join(u'\n');
    QVERIFY2(all.contains(u"Доплачивать нечего"_s), qPrintable(all));
    QVERIFY2(all.contains(u"возвращает работодатель по заявлению (НК РФ ст. 231 п. 1)"_s),
             qPrintable(all));
    QCOMPARE(year.Sentences.last(), u"Вернуть можно: 700 руб."_s);
}

void TestStatementCheck::tooLargeToCompute()
{
    // The format allows 16 digits of roubles; sums of such amounts would
    // leave 64 bits, so the справка is refused, not computed wrong.
    TIncomeStatement statement = statementOf(2025, 2'000'000, {});
    statement.Sections[0].Incomes[0].AmountKopecks = 900'000'000'000'000'000;
    try {
        checkOf(statement);
        QFAIL("computed");
    } catch (const EStatementError &error) {
        QVERIFY2(error.Message().startsWith(u"справка № 1 не рассчитывается: сумма "_s),
                 qPrintable(error.Message()));
    }
    statement = statementOf(2025, 2'000'000, {});
    statement.Sections[0].Totals.TaxComputedRoubles = 99'999'999'999'999;
    QVERIFY_THROWS_EXCEPTION(EStatementError, StatementRatios(statement));
    statement = statementOf(2025, 2'000'000, {});
    for (int i = 0; i < 10'000; ++i)
        statement.Sections[0].Incomes.append({1, u"2000"_s, 100, {}});
    QVERIFY_THROWS_EXCEPTION(EStatementError, checkOf(statement));
}

void TestStatementCheck::wordsAHandCheck_data()
{
    QTest::addColumn<TKopecks>("income");
    QTest::addColumn<QString>("verb");

    QTest::newRow("passed above the limit") << TKopecks(32'000'000) << u"превысил"_s;
    // A record that stops the right at the limit itself never says "превысил".
    QTest::newRow("stopped at the limit itself") << HandLimit << u"достиг"_s;
}

void TestStatementCheck::wordsAHandCheck()
{
    QFETCH(TKopecks, income);
    QFETCH(QString, verb);
    TStatementCheck check;
    check.Results = HandLawYear(3, income, 1000);
    check.Mapped.Deductions.push_back({u"126"_s, 12 * HandChild, {}, u"закон-проба о коде"_s, {0}});
    for (int figure = 0; figure < StatementFigureCount; ++figure)
        check.Totals.push_back({TStatementFigure(figure), 0, 0});
    check.Totals[std::size_t(TStatementFigure::Computed)] = {TStatementFigure::Computed, 6'000'000,
                                                             6'100'000};
    ExplainStatementCheck(check);
    QCOMPARE(check.Cause, std::optional<TReconciliationCause>(TReconciliationCause::Deduction));
    QCOMPARE(
        check.Explanation,
        u"Налог исчисленный по справке 60 000 руб., по расчету 61 000 руб., на 1 000 руб. "
        u"меньше; вычеты на детей (код 126) по справке 16 800 руб. за год, по расчету "
        u"2 800 руб.: работодатель предоставил вычет, хотя облагаемый доход с начала года ("_s +
            KopecksRubText(income) + u") "_s + verb +
            u" 300 000 руб. в марте, и с этого месяца он не положен (закон-проба о лимите; "
            u"закон-проба о коде)."_s);
    QVERIFY(check.NotWithheldNote.isEmpty());
}

void TestStatementCheck::wordsAHandYearAcross()
{
    TEmployersYearResults record;
    record.Year = 2025;
    record.Law = ResolveLawYear(BuiltInRules(), 2025);
    record.Total.Computed = 52'000'000;
    record.Total.ChildDeductions = 3'360'000;
    record.MainBase = 400'000'000;
    record.ScaleTax = 55'200'000;
    record.Bracket = 1;
    record.ScaleExtra = 3'200'000;
    record.ChildDue = 1'680'000;
    record.ChildExcess = 1'680'000;
    record.ChildExtra = 252'000;
    record.ChildLimit.Figure = TLimitFigure::AllEmployersIncome;
    record.ChildLimit.Amount = 46'000'000;
    record.ChildLimit.Limit = 45'000'000;
    record.ChildLimit.Month = 3;
    record.ToPay = 3'452'000;
    record.DueDate = QDate(2026, 12, 1);
    record.Reasons = {{TEmployersCause::ScaleJoined, u"закон-проба о шкале"_s},
                      {TEmployersCause::ChildBeyond, u"закон-проба о вычетах"_s}};
    const TYearAcrossEmployers year = WordYearAcross(record, {});
    QCOMPARE(year.Sentences,
             (QStringList{
                 u"Каждый работодатель применил шкалу ставок только к своей части дохода, а она "
                 u"применяется к сумме налоговых баз за год (4 000 000 руб. — по шкале 13 % с базы "
                 u"до 2 400 000 руб.; 15 % с части свыше 2 400 000 руб. налог 552 000 руб., "
                 u"работодатели исчислили 520 000 руб.): налоговый орган доначислит 32 000 руб. и "
                 u"пришлет уведомление, "
                 u"заплатить не позднее 01.12.2026 (закон-проба о шкале)."_s,
                 u"Работодатели вместе предоставили вычеты на детей 33 600 руб., а за год по всему "
                 u"доходу положено 16 800 руб.; доход со всех мест работы с начала года превысил "
                 u"450 000 руб. в марте: лишние 16 800 руб. облагаются, налог с них 2 520 руб. "
                 u"налоговый орган доначислит, заплатить не позднее 01.12.2026 (закон-проба о "
                 u"вычетах)."_s,
                 u"Итого к уплате по уведомлению налогового органа: 34 520 руб., не позднее "
                 u"01.12.2026."_s}));
}

QTEST_GUILESS_MAIN(TestStatementCheck)
#include "tst_statementcheck.moc"
