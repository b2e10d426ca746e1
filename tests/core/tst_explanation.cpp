// SPDX-License-Identifier: MIT

// The explanation of a calculation: the rows of the sample year under the law
// of 2025 and under the program's own formulas, the sentences of the months
// in which a rule changed its effect, and the table as copied and saved.

#include "income/IncomeTable.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tax/explain/YearDescription.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/own/TaxCalculation.h"
#include "tests/support/DeductionGrounds.h"
#include "tests/support/HandRecords.h"
#include "tests/support/IncomeRuns.h"
#include "tests/support/LimitCases.h"

#include <QList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TExplanation explainYear(int year, const TTableAmounts &incomes, const TDeductionBasis &basis)
{
    const TLawYear law = ResolveLawYear(BuiltInRules(), year);
    return ExplainLawYear(ComputeLawYear(incomes, basis, law));
}

// A salary of `roubles` a month from `from` to December, one child, at this
// employer from `first` after `previous` roubles elsewhere.
TTaxpayerYear hiredYear(int year, int from, qint64 roubles, int first, qint64 previous)
{
    TTaxpayerYear taxpayer;
    taxpayer.Year = year;
    for (int month = from; month <= 12; ++month)
        taxpayer.Incomes.push_back({month, u"2000"_s, roubles * 100, 0});
    taxpayer.Children.push_back({});
    taxpayer.FirstMonth = first;
    taxpayer.PreviousIncome = previous * 100;
    return taxpayer;
}

} // namespace

Q_DECLARE_METATYPE(TTaxpayerYear)

class TestExplanation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // At each limit it says what the calculation recorded.
    void followsTheCalculation_data();
    void followsTheCalculation();
    // A record by hand is worded as it stands, figures and laws alike.
    void wordsAHandRecord_data();
    void wordsAHandRecord();
    void sampleYearRowsUnder2025_data();
    void sampleYearRowsUnder2025();
    void sampleYearSentencesUnder2025();
    void sentencesOfALawYear_data();
    void sentencesOfALawYear();
    void sentencesOfAHiring_data();
    void sentencesOfAHiring();
    void ownFormulasRowsAndSentences();
    void ownFormulasNegativeMonth();
    void copiedAndSavedTable();
    void csvQuotesWhatNeedsIt();
    void periodTexts();
};

void TestExplanation::sampleYearRowsUnder2025_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("cells");

    // By hand: the child's 1400 until the taxable income from January passes
    // 450 000 in March; 4000 of each allowance kind exempt; 13 % to 2.4 M.
    QTest::newRow("January") << 1 << QStringList{u"Январь"_s, u"180000"_s, u"0"_s,     u"180000"_s,
                                                 u"1400"_s,   u"178600"_s, u"23218"_s, u"23218"_s};
    QTest::newRow("February: material aid 90 000")
        << 2 << QStringList{u"Февраль"_s, u"270000"_s, u"4000"_s,  u"446000"_s,
                            u"1400"_s,    u"443200"_s, u"57616"_s, u"34398"_s};
    QTest::newRow("March: child limit passed")
        << 3 << QStringList{u"Март"_s, u"220500"_s, u"4000"_s,  u"662500"_s,
                            u"0"_s,    u"659700"_s, u"85761"_s, u"28145"_s};
    QTest::newRow("December: 15 % above 2.4 M")
        << 12 << QStringList{u"Декабрь"_s, u"229500"_s,  u"0"_s,      u"2535000"_s,
                             u"0"_s,       u"2532200"_s, u"331830"_s, u"32479"_s};
}

void TestExplanation::sampleYearRowsUnder2025()
{
    QFETCH(int, month);
    QFETCH(QStringList, cells);
    const TExplanation explanation =
        explainYear(2025, SampleYearIncomes(), BasisOf(TChildrenCount::One));
    QCOMPARE(explanation.LawYear, std::optional<int>(2025));
    QCOMPARE(explanation.Rows.size(), std::size_t(12));
    QCOMPARE(ExplanationCells(explanation.Rows[std::size_t(month - 1)]), cells);
}

void TestExplanation::sampleYearSentencesUnder2025()
{
    // Why February and December differ from January, and when the child's
    // deduction stopped.
    const TExplanation explanation =
        explainYear(2025, SampleYearIncomes(), BasisOf(TChildrenCount::One));
    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    const QStringList expected{
        u"Февраль: необлагаемые 4 000 руб. за год по виду «Материальная помощь» исчерпаны — "
        u"сверх них доход облагается (%1)."_s.arg(law.LawOf(TLawParameter::AllowanceMaterialAid)),
        u"Март: необлагаемые 4 000 руб. за год по виду «Подарок» исчерпаны — сверх них доход "
        u"облагается (%1)."_s.arg(law.LawOf(TLawParameter::AllowanceGift)),
        u"Март: облагаемый доход с начала года (662 500 руб.) больше 450 000 руб. — вычеты на "
        u"детей (1 400 руб. в месяц) с этого месяца до конца года не предоставляются (%1)."_s.arg(
            law.LawOf(TLawParameter::ChildLimit)),
        u"Август: необлагаемые 4 000 руб. за год по виду «Оплата лекарства, назначенного "
        u"лечащим врачом» исчерпаны — сверх них доход облагается (%1)."_s.arg(
            law.LawOf(TLawParameter::AllowanceMedicine)),
        u"Декабрь: налоговая база с начала года (2 532 200 руб.) больше 2 400 000 руб. — часть "
        u"сверх этой суммы облагается по ставке 15 % (%1)."_s.arg(
            law.LawOf(TLawParameter::RateScale)),
    };
    QCOMPARE(explanation.Sentences, expected);
    QVERIFY(law.LawOf(TLawParameter::ChildLimit).contains(u"176-ФЗ"_s));
}

void TestExplanation::sentencesOfALawYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<TTableAmounts>("incomes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("sentences");

    // 20 000 a month, two children (the published 2009-2011 example): the 400
    // is still given at exactly 40 000 in February and stops in March.
    QTest::newRow("2010: the 400 stops in March")
        << 2010 << IncomesOf({{1, 12, 1, 20000}}) << 2
        << QStringList{
               u"Март: облагаемый доход с начала года (60 000 руб.) больше 40 000 руб. "
               u"— вычет 400 руб. с этого месяца не предоставляется (%1)."_s.arg(
                   ResolveLawYear(BuiltInRules(), 2010).LawOf(TLawParameter::Personal400Limit))};
    QTest::newRow("2019: children's limit 350 000 passed in April")
        << 2019 << IncomesOf({{1, 12, 1, 100000}}) << 2
        << QStringList{u"Апрель: облагаемый доход с начала года (400 000 руб.) больше 350 000 "
                       u"руб. — вычеты на детей (2 800 руб. в месяц) с этого месяца до конца "
                       u"года не предоставляются (%1)."_s.arg(
                           ResolveLawYear(BuiltInRules(), 2019).LawOf(TLawParameter::ChildLimit))};
    QTest::newRow("2021: 15 % from the month the base passes 5 M")
        << 2021 << IncomesOf({{1, 12, 1, 500000}}) << 0
        << QStringList{u"Ноябрь: налоговая база с начала года (5 500 000 руб.) больше 5 000 000 "
                       u"руб. — часть сверх этой суммы облагается по ставке 15 % (%1)."_s.arg(
                           ResolveLawYear(BuiltInRules(), 2021).LawOf(TLawParameter::RateScale))};
    QTest::newRow("2025: two brackets passed at once name the higher")
        << 2025 << IncomesOf({{1, 1, 1, 6000000}}) << 0
        << QStringList{u"Январь: налоговая база с начала года (6 000 000 руб.) больше 5 000 000 "
                       u"руб. — часть сверх этой суммы облагается по ставке 18 % (%1)."_s.arg(
                           ResolveLawYear(BuiltInRules(), 2025).LawOf(TLawParameter::RateScale))};
    QTest::newRow("2025: deductions larger than the month's income")
        << 2025 << IncomesOf({{1, 1, 1, 100000}, {2, 2, 1, 1000}, {3, 3, 1, 100000}}) << 1
        << QStringList{u"Февраль: вычеты месяца (1 400 руб.) не меньше облагаемого дохода месяца "
                       u"(1 000 руб.) — налог не удержан, остаток вычетов уменьшает базу "
                       u"следующих месяцев года (%1)."_s.arg(
                           ResolveLawYear(BuiltInRules(), 2025).LawOf(TLawParameter::ChildFirst)),
                       // No income after March: the deductions stop with the payments.
                       u"Апрель: выплат в этом году больше нет — стандартные вычеты за этот и "
                       u"следующие месяцы не предоставляются (%1)."_s.arg(
                           ResolveLawYear(BuiltInRules(), 2025)
                               .LawOf(TLawParameter::DeductionsStopWithPayments))};
    QTest::newRow("2025: nothing changes")
        << 2025 << IncomesOf({{1, 12, 1, 30000}}) << 1 << QStringList{};
}

void TestExplanation::sentencesOfALawYear()
{
    QFETCH(int, year);
    QFETCH(TTableAmounts, incomes);
    QFETCH(int, count);
    QFETCH(QStringList, sentences);

    const std::array<TChildrenCount, 4> counts = {TChildrenCount::Zero, TChildrenCount::One,
                                                  TChildrenCount::Two, TChildrenCount::Three};
    const TExplanation explanation = explainYear(year, incomes, BasisOf(counts[count]));
    QCOMPARE(explanation.Sentences, sentences);
}

void TestExplanation::sentencesOfAHiring_data()
{
    QTest::addColumn<TTaxpayerYear>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("incomeFromJanuary"); // the month's cell
    QTest::addColumn<QStringList>("sentences");

    const TLawYear law = ResolveLawYear(BuiltInRules(), 2025);
    const QString employed = law.LawOf(TLawParameter::DeductionsWhileEmployed);
    const QString previous = law.LawOf(TLawParameter::PreviousIncomeCounts);
    const QString limit = law.LawOf(TLawParameter::ChildLimit);
    // Hired in July after 400 000 elsewhere (art. 218 p. 3): the column, the
    // sentence and the limit count the same 430 000 in July, 460 000 in
    // August; the start says nothing the stop contradicts. Worked by hand.
    QTest::newRow("2025, hired in July after 400 000")
        << hiredYear(2025, 7, 30000, 7, 400000) << 8 << u"460000"_s
        << QStringList{
               u"Июль: работа у этого работодателя с этого месяца — за прошлые месяцы года "
               u"стандартные вычеты не предоставляются; облагаемый доход с начала года включает "
               u"доход у прежних работодателей (400 000 руб.) (%1)."_s.arg(
                   JoinLaws({employed, previous})),
               u"Август: облагаемый доход с начала года (460 000 руб.) больше 450 000 руб. — "
               u"вычеты на детей (1 400 руб. в месяц) с этого месяца до конца года не "
               u"предоставляются (%1)."_s.arg(limit)};
    // The table's 200 000 a month all year for a July hire: January to June
    // said to be before the hiring; the limit passed in March on them (600 000
    // > 450 000), and July's start does not say the deductions begin again.
    QTest::newRow("2025, income before the hiring in July")
        << hiredYear(2025, 1, 200000, 7, 0) << 7 << u"1400000"_s
        << QStringList{
               u"Январь — июнь: доход 1 200 000 руб. — до начала работы у этого работодателя (с "
               u"июля), но посчитан как его выплата; если его выплатили прежние работодатели, "
               u"укажите его как доход у прежних работодателей (%1)."_s.arg(
                   JoinLaws({employed, previous})),
               u"Март: облагаемый доход с начала года (600 000 руб.) больше 450 000 руб. — "
               u"вычеты на детей (1 400 руб. в месяц) с этого месяца до конца года не "
               u"предоставляются (%1)."_s.arg(limit),
               u"Июль: работа у этого работодателя с этого месяца — за прошлые месяцы года "
               u"стандартные вычеты не предоставляются (%1)."_s.arg(employed)};
}

void TestExplanation::sentencesOfAHiring()
{
    QFETCH(TTaxpayerYear, year);
    QFETCH(int, month);
    QFETCH(QString, incomeFromJanuary);
    QFETCH(QStringList, sentences);

    const TLawYear law = ResolveLawYear(BuiltInRules(), year.Year);
    const TExplanation explanation = ExplainLawYear(ComputeLawYear(year, law));
    QCOMPARE(ExplanationCells(explanation.Rows[std::size_t(month - 1)]).at(3), incomeFromJanuary);
    QCOMPARE(explanation.Sentences, sentences);
}

void TestExplanation::ownFormulasRowsAndSentences()
{
    TIncomeTable table;
    table.FillSampleYear();
    const TDeductionBasis basis = BasisOf(TChildrenCount::One);
    const TTaxResults results = ComputeTaxResults(table, basis, u","_s);
    const TExplanation explanation = ExplainOwnFormulas(results, basis, u","_s);

    QVERIFY(!explanation.LawYear);
    QCOMPARE(explanation.Columns.at(2), u"Льгота"_s);
    QCOMPARE(ExplanationCells(explanation.Rows[0]),
             (QStringList{u"Январь"_s, u"180000"_s, u"0"_s, u"180000"_s, u"1000"_s, u"179000"_s,
                          u"23270"_s, u"23270"_s}));
    // The running total is summed as the period is: December's is the field's.
    QCOMPARE(explanation.Rows[11].Tax, results.PeriodTaxText);
    QCOMPARE(explanation.Rows[11].Tax, u"329420"_s);
    for (std::size_t month = 0; month < 12; ++month)
        QCOMPARE(explanation.Rows[month].MonthTax, results.MonthTaxText[month]);

    // The design's limits: the 400 at 40 000, the children's at 280 000, as
    // "not below".
    const QStringList expected{
        u"Январь: доход с начала периода (180 000 руб.) не меньше 40 000 руб. — вычет 400 руб. "
        u"с этого месяца не предоставляется."_s,
        u"Февраль: льгота 4 000 руб. по виду «Материальная помощь» исчерпана — сверх нее доход "
        u"облагается."_s,
        u"Февраль: доход с начала периода (450 000 руб.) не меньше 280 000 руб. — вычет на детей "
        u"1 000 руб. с этого месяца не предоставляется."_s,
        u"Март: льгота 4 000 руб. по виду «Подарок» исчерпана — сверх нее доход облагается."_s,
        u"Август: льгота 4 000 руб. по виду «Оплата лекарства, назначенного лечащим врачом» "
        u"исчерпана — сверх нее доход облагается."_s,
    };
    QCOMPARE(explanation.Sentences, expected);
}

void TestExplanation::ownFormulasNegativeMonth()
{
    // 9401 in January, nothing after: February's base is -400.
    TIncomeTable table;
    FillTable(table, IncomesOf({{1, 1, 1, 9401}}));
    const TDeductionBasis basis;
    const TExplanation explanation =
        ExplainOwnFormulas(ComputeTaxResults(table, basis, u","_s), basis, u","_s);
    QCOMPARE(explanation.Rows[1].Base, -40000); // kopecks
    QCOMPARE(explanation.Sentences.at(0),
             u"Февраль: вычеты и льгота (400 руб.) не меньше дохода месяца (0 руб.) — налог за "
             u"месяц отрицательный: -52."_s);
    QCOMPARE(explanation.Sentences.size(), 11); // February to December alike
    QCOMPARE(explanation.Rows[1].Tax, u"1118,13"_s);
}

void TestExplanation::copiedAndSavedTable()
{
    const TExplanation explanation =
        explainYear(2025, SampleYearIncomes(), BasisOf(TChildrenCount::One));
    const QString header = u"Месяц\tДоход\tНе облагается\tОблагаемый доход с начала года\t"
                           u"Вычеты\tБаза с начала года\tНалог с начала года\tНДФЛ за месяц"_s;
    const QStringList tsv = ExplanationTsv(explanation).split(u'\n');
    QCOMPARE(tsv.size(), 14); // header, twelve months, the empty rest after the last break
    QCOMPARE(tsv[0], header);
    QCOMPARE(tsv[1], u"Январь\t180000\t0\t180000\t1400\t178600\t23218\t23218"_s);
    QCOMPARE(tsv[13], QString());

    const QByteArray csv = ExplanationCsv(explanation);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    QCOMPARE(lines.size(), 14);
    QCOMPARE(QString::fromUtf8(lines[0]), QString(header).replace(u'\t', u';') + u'\r');
    QCOMPARE(QString::fromUtf8(lines[12]), u"Декабрь;229500;0;2535000;0;2532200;331830;32479\r"_s);

    QCOMPARE(ExplanationTsv(TExplanation{}), QString());
}

void TestExplanation::csvQuotesWhatNeedsIt()
{
    TExplanation explanation;
    explanation.Columns = {u"a;b"_s, u"say \"x\""_s, u"plain"_s};
    explanation.Rows.push_back({1, 0, 0, 0, 0, 0, u"1,5"_s, u"-2"_s});
    const QByteArray csv = ExplanationCsv(explanation);
    QCOMPARE(QString::fromUtf8(csv.mid(3)),
             u"\"a;b\";\"say \"\"x\"\"\";plain\r\nЯнварь;0;0;0;0;0;1,5;-2\r\n"_s);
}

void TestExplanation::periodTexts()
{
    const std::vector<TTaxPeriod> choices = TaxPeriodChoices(BuiltInRules());
    QCOMPARE(choices.front(), TTaxPeriod{});
    QCOMPARE(choices[1], TTaxPeriod{BuiltInRules().LastYear});
    QCOMPARE(choices.back(), TTaxPeriod{BuiltInRules().FirstYear});
    QCOMPARE(CalculationCaption({}), u"Расчет НДФЛ"_s);
    QCOMPARE(CalculationCaption({2025}), u"Расчет НДФЛ за 2025 год"_s);
    QCOMPARE(
        LawYearFormulaText(3, 2025),
        u"x3 = НДФЛ с начала года (янв.–март) по шкале 2025 г. - удержанный ранее (x1 + x2)"_s);

    std::array<QString, 13> fields;
    fields[0] = u"23218"_s;
    QCOMPARE(PeriodSummaryLines({}, fields).size(), 26);
    const QStringList lawLines = PeriodSummaryLines({2025}, fields);
    QCOMPARE(lawLines.size(), 28);
    QCOMPARE(lawLines.mid(0, 3),
             (QStringList{u"Расчет НДФЛ за 2025 год"_s, QString(), u"НДФЛ за Январь23218"_s}));
    // An income's month: the day paid from 2023 (263-ФЗ), the month worked
    // for a salary before.
    QVERIFY(IncomeMonthText(2023).contains(u"зарплата за декабрь, выплаченная в январе, — доход "
                                           u"января следующего года"_s));
    QVERIFY(IncomeMonthText(2023).contains(u"БС-4-11/15099@"_s));
    QVERIFY(IncomeMonthText(2022).contains(u"последнего дня отработанного месяца"_s));
    QVERIFY(IncomeMonthText(2022).contains(u"НК РФ ст. 223 п. 2"_s));
    QCOMPARE(RoublesText(2532200), u"2 532 200"_s);
    QCOMPARE(RoublesText(-400), u"-400"_s);
    QCOMPARE(RoublesText(999), u"999"_s);
}

void TestExplanation::followsTheCalculation_data()
{
    addLimitCases();
}

void TestExplanation::followsTheCalculation()
{
    QFETCH(int, year);
    QFETCH(TIncomeRuns, runs);
    QFETCH(TDeductionBasis, basis);
    QFETCH(int, decision);
    QFETCH(int, month);
    QFETCH(QString, sentence);
    const TLimitCaseYear calculated = limitCaseYear(year, runs, basis);
    QCOMPARE(recordedMonth(calculated.Year, TLawParameter(decision)), month);
    const QStringList sentences = ExplainYear(calculated.Year).Sentences;
    QVERIFY2(sentences.contains(sentence), qPrintable(sentences.join(u'\n')));
}

void TestExplanation::wordsAHandRecord_data()
{
    QTest::addColumn<TKopecks>("income");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("passed above the limit")
        << TKopecks(31'000'000)
        << u"Апрель: облагаемый доход с начала года (310 000 руб.) больше 300 000 руб. — вычеты "
           u"на детей (1 400 руб. в месяц) с этого месяца до конца года не предоставляются "
           u"(закон-проба о лимите)."_s;
    // A record that stops the right at the limit itself (an engine whose
    // comparison changed) is never worded as "(300 000) больше 300 000".
    QTest::newRow("stopped at the limit itself")
        << HandLimit
        << u"Апрель: облагаемый доход с начала года (300 000 руб.) не больше 300 000 руб. — "
           u"вычеты на детей (1 400 руб. в месяц) с этого месяца до конца года не "
           u"предоставляются (закон-проба о лимите)."_s;
}

void TestExplanation::wordsAHandRecord()
{
    QFETCH(TKopecks, income);
    QFETCH(QString, sentence);
    const TLawYearResults record = HandLawYear(4, income, 1000);
    const TExplanation explanation = ExplainLawYear(record);
    QCOMPARE(explanation.Sentences, QStringList{sentence});
    QCOMPARE(explanation.Rows[3].Deductions, 0);
    QCOMPARE(explanation.Rows[3].MonthTax, u"1000"_s);
    QCOMPARE(LawChangeSentence(record, 4, TLawParameter::ChildLimit), sentence);
}

QTEST_APPLESS_MAIN(TestExplanation)
#include "tst_explanation.moc"
