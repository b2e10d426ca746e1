// SPDX-License-Identifier: MIT

// The declaration file: what it reads, to the kopeck, and what it computes;
// what it refuses, with the field named and nothing half-read; and that what
// it writes reads back as the same declaration.

#include "tax/law/LawRules.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundRules.h"
#include "tax/refund/RefundText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString FamilyFile = QStringLiteral(MONTHTAX_TEST_DATA "/declaration/family-2024.json");
const QString ChildrenFile = QStringLiteral(MONTHTAX_TEST_DATA "/declaration/children-2025.json");

TDeclaration parse(const QByteArray &bytes)
{
    return ParseDeclarationFile(bytes, u"д.json"_s, BuiltInRules(), BuiltInRefundRules());
}

QByteArray fileOf(const QString &body)
{
    return (u"{\"format\": \"monthtax-declaration/1\", "
            "\"years\": [{\"year\": 2024, \"incomes\": [{\"income\": 1000, \"tax_withheld\": 130}]}]"_s +
            body + u"}"_s)
        .toUtf8();
}

} // namespace

class TestDeclarationFile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAndComputes();
    void childrenReadAndComputed();
    void refusals_data();
    void refusals();
    void roundTrip_data();
    void roundTrip();
    void propertyKind();
    void propertyKindCodes_data();
    void propertyKindCodes();
};

void TestDeclarationFile::readsAndComputes()
{
    const TDeclaration declaration =
        ReadDeclarationFile(FamilyFile, BuiltInRules(), BuiltInRefundRules());
    const TRefundInput &input = declaration.Input;
    QCOMPARE(declaration.FilingDate, QDate(2025, 3, 1));
    QCOMPARE(input.Inn, u"770123456703"_s);
    QCOMPARE(input.Years.size(), 2u);
    QCOMPARE(input.Years[1].Incomes[0].Income, 120000000);
    QCOMPARE(input.Years[1].Incomes[1].Income, 2000055);
    QCOMPARE(input.Years[1].Incomes[1].Base, TRefundBase::DepositInterest);
    QCOMPARE(input.Expenses[1].Amount, 8000050);
    QCOMPARE(input.Expenses[1].For, TRelation::Child);
    QCOMPARE(input.Objects[0].RightDate, QDate(2023, 6, 15));
    QCOMPARE(input.Objects[0].ShareDenominator, 2);

    // By hand: 2023, the flat's 2 000 000 (half of 7 500 000, capped) takes the whole base of
    // 883 200; 2024, deposit interest in the main base, 170 000,50 of social expenses first,
    // then 1 033 200,05 of the flat; 83 599,95 of it and 930 000 of interest go on.
    const TRefundRecord record =
        ComputeRefund(input, declaration.FilingDate, BuiltInRules(), BuiltInRefundRules());
    QCOMPARE(record.Years[0].Refund, 11481600);
    QCOMPARE(record.Years[0].PropertyOut, 111680000 + 31000000);
    QCOMPARE(record.Years[1].Bases[0].BaseBefore, 120320055);
    QCOMPARE(record.Years[1].Bases[0].TaxBefore, 15641600);
    QCOMPARE(record.Years[1].Refund, 15641600);
    QCOMPARE(record.Years[1].PropertyOut, 8359995 + 93000000);
    QCOMPARE(record.Refund, 11481600 + 15641600);
}

void TestDeclarationFile::childrenReadAndComputed()
{
    const TDeclaration declaration =
        ReadDeclarationFile(ChildrenFile, BuiltInRules(), BuiltInRefundRules());
    const TRefundYearInput &year = declaration.Input.Years[0];
    QCOMPARE(year.Children.size(), 3u);
    QCOMPARE(year.Children[2].Order, 3);
    QCOMPARE(year.Children[1].ToMonth, 12);
    QCOMPARE(year.ChildrenGiven, 1680000);
    // By hand: 2025, 30 000 a month, 1 400 + 2 800 + 6 000 a month under the 450 000 limit:
    // 122 400 due, the agent gave the first child's 16 800 and withheld 44 616 on 343 200;
    // 105 600 claimed leaves 237 600 and 30 888 of tax: 13 728 back.
    const TRefundRecord record = ComputeRefund(declaration.Input, declaration.FilingDate,
                                               BuiltInRules(), BuiltInRefundRules());
    QCOMPARE(record.Years[0].Children.Due, 12240000);
    QCOMPARE(record.Years[0].Refund, 1372800);
}

void TestDeclarationFile::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const auto expense = [](const QString &fields) {
        return fileOf(u", \"expenses\": [{\"year\": 2024, \"kind\": \"treatment\", "_s + fields +
                      u"}]"_s);
    };
    QTest::newRow("negative expense")
        << expense(u"\"amount\": -100"_s)
        << u"expenses[0].amount: сумма не может быть отрицательной: -100"_s;
    QTest::newRow("expense of 2027")
        << fileOf(u", \"expenses\": [{\"year\": 2027, \"kind\": \"treatment\", \"amount\": 1}]"_s)
        << u"expenses[0].year: год должен быть целым числом от 2009 до 2026, а не 2027"_s;
    QTest::newRow("expense of 2008")
        << fileOf(u", \"expenses\": [{\"year\": 2008, \"kind\": \"treatment\", \"amount\": 1}]"_s)
        << u"expenses[0].year: год должен быть целым числом от 2009 до 2026"_s;
    QTest::newRow("expense of a year not given")
        << fileOf(u", \"expenses\": [{\"year\": 2023, \"kind\": \"treatment\", \"amount\": 1}]"_s)
        << u"expenses[0].year: года 2023 нет среди лет декларации"_s;
    QTest::newRow("huge amount") << expense(u"\"amount\": 100000000001"_s)
                                 << u"expenses[0].amount: сумма должна быть числом рублей"_s;
    QTest::newRow("a tenth of a kopeck")
        << expense(u"\"amount\": 1.001"_s) << u"expenses[0].amount: сумма должна быть"_s;
    QTest::newRow("unknown kind")
        << fileOf(u", \"expenses\": [{\"year\": 2024, \"kind\": \"dentist\", \"amount\": 1}]"_s)
        << u"expenses[0].kind: неизвестный вид расходов «dentist»"_s;
    QTest::newRow("unknown field")
        << expense(u"\"amount\": 1, \"paid\": true"_s) << u"expenses[0].paid: неизвестное поле"_s;
    QTest::newRow("repeated key") << expense(u"\"amount\": 1, \"amount\": 2"_s)
                                  << u"expenses[0]: поле «amount» повторяется"_s;
    QString many = u", \"expenses\": ["_s;
    for (int i = 0; i < 10000; ++i)
        many += u"{\"year\": 2024, \"kind\": \"treatment\", \"amount\": 1},"_s;
    many.chop(1);
    QTest::newRow("10 000 expenses")
        << fileOf(many + u"]"_s) << u"expenses: больше 1000 записей (10000)"_s;
    const auto home = [](const QString &fields) {
        return fileOf(u", \"objects\": [{\"cost\": 1000, "_s + fields + u"}]"_s);
    };
    QTest::newRow("right after the year")
        << home(u"\"right_date\": \"2025-01-10\""_s)
        << u"objects[0].right_date: право на вычет возникло в 2025 году, после последнего года "
           "декларации (2024)"_s;
    QTest::newRow("share above 1") << home(u"\"right_date\": \"2024-01-10\", \"share\": \"3/2\""_s)
                                   << u"objects[0].share: доля должна быть дробью"_s;
    QTest::newRow("not a date") << home(u"\"right_date\": \"2024-02-30\""_s)
                                << u"objects[0].right_date: ожидается дата"_s;
    QTest::newRow("no years") << QByteArray(
                                     "{\"format\": \"monthtax-declaration/1\", \"years\": []}")
                              << u"years: ожидается непустой массив лет"_s;
    QTest::newRow("year twice")
        << QByteArray("{\"format\": \"monthtax-declaration/1\", \"years\": [{\"year\": 2024}, "
                      "{\"year\": 2024}]}")
        << u"years[1].year: год 2024 уже есть"_s;
    QTest::newRow("wrong format") << QByteArray("{\"format\": \"monthtax-year/1\"}")
                                  << u"format: ожидается «monthtax-declaration/1»"_s;
    const auto children = [](const QString &fields) {
        return (u"{\"format\": \"monthtax-declaration/1\", \"years\": [{\"year\": 2025, "_s +
                fields + u"}]}"_s)
            .toUtf8();
    };
    QTest::newRow("child without order")
        << children(u"\"children\": [{\"disabled\": true}]"_s)
        << u"years[0].children[0].order: не указана очередность рождения"_s;
    QTest::newRow("child's month 13")
        << children(u"\"children\": [{\"order\": 1, \"from_month\": 13}]"_s)
        << u"years[0].children[0].from_month: месяц должен быть целым числом от 1 до 12"_s;
    QTest::newRow("child's months reversed")
        << children(u"\"children\": [{\"order\": 1, \"from_month\": 5, \"to_month\": 4}]"_s)
        << u"years[0].children[0].to_month: месяц должен быть целым числом от 5 до 12"_s;
    QTest::newRow("unknown carer")
        << children(u"\"children\": [{\"order\": 1, \"carer\": \"aunt\"}]"_s)
        << u"years[0].children[0].carer: ожидается одно из: parent, guardian"_s;
    QTest::newRow("months worked reversed")
        << children(u"\"first_month\": 7, \"last_month\": 6"_s)
        << u"years[0].last_month: месяц должен быть целым числом от 7 до 12"_s;
    QTest::newRow("negative children given")
        << children(u"\"children_given\": -1400"_s)
        << u"years[0].children_given: сумма не может быть отрицательной"_s;
    QTest::newRow("unknown object kind")
        << fileOf(u", \"objects\": [{\"kind\": \"castle\", \"right_date\": \"2024-05-01\", "
                  "\"cost\": 1000000}]"_s)
        << u"objects[0].kind: ожидается одно из: house, flat, room, share, land_for_house, "
           "land_under_house, house_with_land, а не «castle»"_s;
    QTest::newRow("bad ИНН") << fileOf(u", \"person\": {\"inn\": \"12345\"}"_s)
                             << u"person.inn: ожидается 12 цифр"_s;
}

void TestDeclarationFile::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        parse(bytes);
        QFAIL("the file was read");
    } catch (const EDeclarationFileError &error) {
        QVERIFY2(error.Message().startsWith(u"Декларация «д.json»: "_s),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
}

void TestDeclarationFile::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("family") << FamilyFile;
    QTest::newRow("children") << ChildrenFile;
}

void TestDeclarationFile::roundTrip()
{
    QFETCH(QString, file);
    const TDeclaration declaration =
        ReadDeclarationFile(file, BuiltInRules(), BuiltInRefundRules());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"д.json"_s);
    WriteDeclarationFile(path, declaration);
    QCOMPARE(ReadDeclarationFile(path, BuiltInRules(), BuiltInRefundRules()), declaration);
}

// A home's kind is read, written back, and given on its sheet as the form's
// object code (2: a flat); a home of no kind said has no code line.
void TestDeclarationFile::propertyKind()
{
    const TDeclaration declaration =
        parse(fileOf(u", \"objects\": [{\"name\": \"Квартира\", \"kind\": \"flat\", "
                     "\"right_date\": \"2024-05-01\", \"cost\": 1000000}, "
                     "{\"right_date\": \"2024-06-01\", \"cost\": 500000, \"share\": \"1/2\"}]"_s));
    QCOMPARE(declaration.Input.Objects[0].Kind, TPropertyKind::Flat);
    QCOMPARE(declaration.Input.Objects[1].Kind, TPropertyKind::NotGiven);
    QCOMPARE(parse(DeclarationFileBytes(declaration)), declaration);

    const TRefundRecord record =
        ComputeRefund(declaration.Input, QDate(2025, 3, 1), BuiltInRules(), BuiltInRefundRules());
    const QString sheets =
        DeclarationSheetsText(DeclarationSheets(declaration, record.Years.back(), u"."_s));
    QVERIFY2(sheets.contains(u"Приложение 7 («Квартира»): код наименования объекта 2 (квартира), "
                             "право возникло 01.05.2024"_s),
             qPrintable(sheets));
    QVERIFY2(sheets.contains(u"Приложение 7 («объект 2»): право возникло 01.06.2024"_s),
             qPrintable(sheets));
}

// Each kind's code as the order of the ФНС of 03.10.2018 № ММВ-7-11/569@
// lists them (приложение 6 к Порядку заполнения, «Коды наименования объекта»).
void TestDeclarationFile::propertyKindCodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("Жилой дом") << u"house"_s << 1;
    QTest::newRow("Квартира") << u"flat"_s << 2;
    QTest::newRow("Комната") << u"room"_s << 3;
    QTest::newRow("Доля (доли) в жилом доме, квартире, комнате, земельном участке")
        << u"share"_s << 4;
    QTest::newRow("Земельный участок, предоставленный для ИЖС") << u"land_for_house"_s << 5;
    QTest::newRow("Земельный участок, на котором расположен приобретенный жилой дом")
        << u"land_under_house"_s << 6;
    QTest::newRow("Жилой дом с земельным участком") << u"house_with_land"_s << 7;
}

void TestDeclarationFile::propertyKindCodes()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    const TDeclaration declaration =
        parse(fileOf(u", \"objects\": [{\"kind\": \""_s + kind +
                     u"\", \"right_date\": \"2024-05-01\", \"cost\": 1000000}]"_s));
    const TRefundRecord record =
        ComputeRefund(declaration.Input, QDate(2025, 3, 1), BuiltInRules(), BuiltInRefundRules());
    const QString sheets =
        DeclarationSheetsText(DeclarationSheets(declaration, record.Years.back(), u"."_s));
    QVERIFY2(
        sheets.contains(u"Приложение 7 («объект 1»): код наименования объекта %1 ("_s.arg(code)),
        qPrintable(sheets));
}

QTEST_GUILESS_MAIN(TestDeclarationFile)
#include "tst_declarationfile.moc"
