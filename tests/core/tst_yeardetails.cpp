// SPDX-License-Identifier: MIT

// The checks the year window and the year file share: each fault in its
// words and its place, and the file naming the same words with its line and
// the item counted from one.

#include "tax/law/LawRules.h"
#include "tax/law/YearDetails.h"
#include "tax/law/YearFile.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TYearDetails)
Q_DECLARE_METATYPE(TYearPart)

namespace {

TYearDetails ownChildren(std::vector<TYearChild> children)
{
    TYearDetails details;
    details.OwnChildren = true;
    details.Children = std::move(children);
    return details;
}

TYearDetails withIncomes(std::vector<TYearIncome> incomes)
{
    TYearDetails details;
    details.Incomes = std::move(incomes);
    return details;
}

} // namespace

class TestYearDetails final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faults_data();
    void faults();
    void everyFaultInFieldOrder();
    void fileNamesLineAndItem_data();
    void fileNamesLineAndItem();
};

void TestYearDetails::faults_data()
{
    QTest::addColumn<TYearDetails>("details");
    QTest::addColumn<std::optional<int>>("year");
    QTest::addColumn<TYearPart>("part");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("what");

    TYearDetails reversed;
    reversed.FirstMonth = 5;
    reversed.LastMonth = 3;
    TYearDetails negative;
    negative.PreviousIncome = -1;

    QTest::newRow("order 0") << ownChildren({{}, {.Order = 0}}) << std::optional<int>(2025)
                             << TYearPart::Children << 1
                             << u"очередность рождения должна быть числом от 1 до 99"_s;
    QTest::newRow("order 100") << ownChildren({{.Order = 100}}) << std::optional<int>(2025)
                               << TYearPart::Children << 0
                               << u"очередность рождения должна быть числом от 1 до 99"_s;
    QTest::newRow("a child's months reversed")
        << ownChildren({{.FromMonth = 5, .ToMonth = 3}}) << std::optional<int>(2025)
        << TYearPart::Children << 0 << u"месяц «По месяц» (март) раньше месяца «С месяца» (май)"_s;
    QTest::newRow("too many children")
        << ownChildren(std::vector<TYearChild>(std::size_t(MaxYearChildren) + 1))
        << std::optional<int>(2025) << TYearPart::Children << -1 << u"детей больше 50"_s;
    QTest::newRow("employment reversed")
        << reversed << std::optional<int>(2025) << TYearPart::Employment << -1
        << u"последний месяц (март) раньше первого (май)"_s;
    QTest::newRow("negative previous income")
        << negative << std::optional<int>(2025) << TYearPart::PreviousIncome << -1
        << u"доход у прежних работодателей не может быть отрицательным"_s;
    QTest::newRow("no code") << withIncomes({{.Month = 1, .Code = {}, .Amount = 100}})
                             << std::optional<int>(2025) << TYearPart::Incomes << 0
                             << u"не выбран код дохода"_s;
    QTest::newRow("an unknown code")
        << withIncomes({{.Month = 1, .Code = u"2000"_s, .Amount = 100},
                        {.Month = 2, .Code = u"9999"_s, .Amount = 100}})
        << std::optional<int>() << TYearPart::Incomes << 1 << u"код дохода 9999 неизвестен"_s;
}

void TestYearDetails::faults()
{
    QFETCH(TYearDetails, details);
    QFETCH(std::optional<int>, year);
    QFETCH(TYearPart, part);
    QFETCH(int, index);
    QFETCH(QString, what);
    const std::vector<TYearFault> faults = YearDetailsFaults(details, year, BuiltInRules(), 100);
    QCOMPARE(faults.size(), std::size_t(1));
    QCOMPARE(faults[0], (TYearFault{part, index, what}));
}

// The window names every fault at once, in the order of its fields; the
// children the grounds give are not the details' own and are not checked.
void TestYearDetails::everyFaultInFieldOrder()
{
    TYearDetails details = ownChildren({{.Order = 0, .FromMonth = 4, .ToMonth = 2}});
    details.FirstMonth = 12;
    details.LastMonth = 1;
    details.Incomes = {{.Month = 1, .Code = u"x"_s, .Amount = 1}, {}, {}};
    std::vector<TYearFault> faults = YearDetailsFaults(details, 2025, BuiltInRules(), 2);
    QStringList places;
    for (const TYearFault &fault : faults)
        places << u"%1/%2"_s.arg(int(fault.Part)).arg(fault.Index);
    QCOMPARE(places,
             (QStringList{u"0/0"_s, u"0/0"_s, u"1/-1"_s, u"3/-1"_s, u"3/0"_s, u"3/1"_s, u"3/2"_s}));

    details.OwnChildren = false;
    faults = YearDetailsFaults(details, 2025, BuiltInRules(), 2);
    QCOMPARE(faults.front().Part, TYearPart::Employment);
}

void TestYearDetails::fileNamesLineAndItem_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");

    QTest::newRow("a code the rules do not know")
        << QByteArray("\"code\": \"2002\"") << QByteArray("\"code\": \"9999\"")
        << u"Файл года «год.json», строка 13: платеж 2: код дохода 9999 неизвестен"_s;
    QTest::newRow("a child's order")
        << QByteArray("\"order\": 2") << QByteArray("\"order\": 0")
        << u"Файл года «год.json», строка 9: ребенок 2: очередность рождения должна быть "
           "числом от 1 до 99"_s;
    QTest::newRow("a child's months")
        << QByteArray("\"from_month\": 3, \"to_month\": 12")
        << QByteArray("\"from_month\": 3, \"to_month\": 2")
        << u"Файл года «год.json», строка 9: ребенок 2: месяц «По месяц» (февраль) раньше "
           "месяца «С месяца» (март)"_s;
    QTest::newRow("employment")
        << QByteArray("\"last_month\": 12") << QByteArray("\"last_month\": 1")
        << u"Файл года «год.json», строка 4: employment.last_month: последний месяц "
           "(январь) раньше первого (февраль)"_s;
    QTest::newRow("an amount") << QByteArray("\"amount\": 1000.50")
                               << QByteArray("\"amount\": 1000.505")
                               << u"Файл года «год.json», строка 14: платеж 3, поле amount: "_s;
    QTest::newRow("not JSON") << QByteArray("\"resident\": true,") << QByteArray("\"resident\": ,")
                              << u"Файл года «год.json», строка 5: это не JSON ("_s;
    QTest::newRow("a key twice") << QByteArray("\"month\": 2,")
                                 << QByteArray("\"month\": 2, \"month\": 3,")
                                 << u"Файл года «год.json», строка 13: платеж 2: поле «month» "
                                    "повторяется"_s;
}

// A year file as the program writes it, one item a line, with one fault.
void TestYearDetails::fileNamesLineAndItem()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);

    TTaxpayerYear year;
    year.Year = 2025;
    year.FirstMonth = 2;
    year.Children = {{.Order = 1}, {.Order = 2, .FromMonth = 3, .ToMonth = 12}};
    year.Incomes = {{.Month = 1, .Code = u"2000"_s, .Amount = 100000},
                    {.Month = 2, .Code = u"2002"_s, .Amount = 5000},
                    {.Month = 3, .Code = u"2000"_s, .Amount = 100050}};
    QByteArray bytes = YearFileBytes(year);
    QVERIFY2(bytes.count(from) == 1, bytes.constData());
    bytes.replace(from, to);
    try {
        ParseYearFile(bytes, u"год.json"_s, BuiltInRules());
        QFAIL("read");
    } catch (const EYearFileError &error) {
        QVERIFY2(error.Message().startsWith(message), qPrintable(error.Message()));
    }
}

QTEST_GUILESS_MAIN(TestYearDetails)
#include "tst_yeardetails.moc"
