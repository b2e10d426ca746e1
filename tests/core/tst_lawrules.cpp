// SPDX-License-Identifier: MIT

// The rules files: the built-in law of each year, every kind of fault in a
// file (refused whole, with a message naming the file and the entry), and
// files merged over the built-in rules.

#include "tax/law/LawRules.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject builtInJson()
{
    QFile file(u":/rules/ndfl-rules.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no built-in rules");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// `value` put at a path of object keys and array indices ("parameters",
// "child_first", "values", "0", "from"); an undefined value removes the entry.
QJsonValue withValue(const QJsonValue &node, QStringList path, const QJsonValue &value)
{
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const qsizetype index = key.toInt();
        if (value.isUndefined() && path.isEmpty())
            array.removeAt(index);
        else if (index == array.size())
            array.append(withValue({}, path, value));
        else
            array[index] = withValue(array.at(index), path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    if (value.isUndefined() && path.isEmpty())
        object.remove(key);
    else
        object[key] = withValue(object.value(key), path, value);
    return object;
}

QByteArray bytesOf(const QJsonValue &root)
{
    return QJsonDocument(root.toObject()).toJson();
}

QString errorOf(const QByteArray &bytes, bool complete)
{
    try {
        ParseRules(bytes, u"правила.json"_s, complete);
        return {};
    } catch (const ERulesError &error) {
        return error.Message();
    }
}

// A file over the built-in rules: 2027 with a new child limit.
QJsonObject nextYearFile()
{
    const QJsonObject entry{{u"from"_s, u"2027-01-01"_s},
                            {u"value"_s, 500000},
                            {u"law"_s, u"закон 2027 года"_s},
                            {u"source"_s, u"проверено там-то"_s}};
    const QJsonObject limit{{u"unit"_s, u"rub"_s}, {u"values"_s, QJsonArray{entry}}};
    return QJsonObject{{u"format"_s, u"monthtax-rules/1"_s},
                       {u"years"_s, QJsonObject{{u"from"_s, 2027}, {u"to"_s, 2027}}},
                       {u"parameters"_s, QJsonObject{{u"child_limit"_s, limit}}}};
}

// Adds a row of a fault table: the built-in rules with the value at a
// path ("parameters/child_first/values/0/value") replaced, and the message
// their refusal must hold.
auto faultRows()
{
    return [good = builtInJson()](const char *name, const QString &path, const QJsonValue &value,
                                  const QString &message) {
        QTest::newRow(name) << bytesOf(withValue(good, path.split(u'/'), value)) << message;
    };
}

} // namespace

class TestLawRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInYears_data();
    void builtInYears();
    void builtInSources();
    void faults_data();
    void faults();
    void merge();
    void refusedMergeChangesNothing_data();
    void refusedMergeChangesNothing();
    void readingFiles();
    void deductionCodes_data();
    void deductionCodes();
    void deductionCodeFaults_data();
    void deductionCodeFaults();
    void deductionCodeMerge();
    void noValueReasons_data();
    void noValueReasons();
};

void TestLawRules::builtInYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QList<qlonglong>>("children"); // first, second, third, disabled
    QTest::addColumn<int>("disabledMode");
    QTest::addColumn<qlonglong>("childLimit");
    QTest::addColumn<qlonglong>("personal400");
    QTest::addColumn<QList<qlonglong>>("thresholds");

    const int doubled = int(TChildDisabledMode::Double);
    const int instead = int(TChildDisabledMode::Instead);
    const int added = int(TChildDisabledMode::Added);
    const QList<qlonglong> flat{0};
    QTest::newRow("2009") << 2009 << QList<qlonglong>{1000, 1000, 1000, 0} << doubled << 280000LL
                          << 400LL << flat;
    QTest::newRow("2010") << 2010 << QList<qlonglong>{1000, 1000, 1000, 0} << doubled << 280000LL
                          << 400LL << flat;
    QTest::newRow("2011") << 2011 << QList<qlonglong>{1000, 1000, 3000, 3000} << instead << 280000LL
                          << 400LL << flat;
    QTest::newRow("2012") << 2012 << QList<qlonglong>{1400, 1400, 3000, 3000} << instead << 280000LL
                          << 0LL << flat;
    QTest::newRow("2015") << 2015 << QList<qlonglong>{1400, 1400, 3000, 3000} << instead << 280000LL
                          << 0LL << flat;
    QTest::newRow("2016") << 2016 << QList<qlonglong>{1400, 1400, 3000, 12000} << added << 350000LL
                          << 0LL << flat;
    QTest::newRow("2021") << 2021 << QList<qlonglong>{1400, 1400, 3000, 12000} << added << 350000LL
                          << 0LL << QList<qlonglong>{0, 5000000};
    QTest::newRow("2024") << 2024 << QList<qlonglong>{1400, 1400, 3000, 12000} << added << 350000LL
                          << 0LL << QList<qlonglong>{0, 5000000};
    QTest::newRow("2025") << 2025 << QList<qlonglong>{1400, 2800, 6000, 12000} << added << 450000LL
                          << 0LL << QList<qlonglong>{0, 2400000, 5000000, 20000000, 50000000};
    QTest::newRow("2026") << 2026 << QList<qlonglong>{1400, 2800, 6000, 12000} << added << 450000LL
                          << 0LL << QList<qlonglong>{0, 2400000, 5000000, 20000000, 50000000};
}

void TestLawRules::builtInYears()
{
    QFETCH(int, year);
    QFETCH(QList<qlonglong>, children);
    QFETCH(int, disabledMode);
    QFETCH(qlonglong, childLimit);
    QFETCH(qlonglong, personal400);
    QFETCH(QList<qlonglong>, thresholds);

    const TLawYear law = ResolveLawYear(BuiltInRules(), year);
    QCOMPARE((QList<qlonglong>{
                 law.Amount(TLawParameter::ChildFirst), law.Amount(TLawParameter::ChildSecond),
                 law.Amount(TLawParameter::ChildThird), law.Amount(TLawParameter::ChildDisabled)}),
             children);
    QCOMPARE(int(law.ChildDisabledMode()), disabledMode);
    QCOMPARE(law.Limit(TLawParameter::ChildLimit).value_or(-1), childLimit);
    QCOMPARE(law.Amount(TLawParameter::Personal400), personal400);
    QCOMPARE(law.Limit(TLawParameter::Personal400Limit).has_value(), personal400 > 0);
    QCOMPARE(law.Amount(TLawParameter::ChildRefusalFactor), 2);
    QCOMPARE(law.Amount(TLawParameter::Veteran500), 500);
    QCOMPARE(law.Amount(TLawParameter::Chernobyl3000), 3000);
    for (const qint64 allowance :
         {law.Amount(TLawParameter::AllowanceGift), law.Amount(TLawParameter::AllowanceMaterialAid),
          law.Amount(TLawParameter::AllowanceMedicine)})
        QCOMPARE(allowance, 4000);
    QVERIFY(law.Flag(TLawParameter::SanatoriumVoucherExempt));
    QVERIFY(law.Flag(TLawParameter::BereavementAidExempt));
    QList<qlonglong> above;
    for (const TRateBracket &bracket : law.Scale().Brackets())
        above << bracket.Above;
    QCOMPARE(above, thresholds);
}

void TestLawRules::builtInSources()
{
    const TLawRules &rules = BuiltInRules();
    QCOMPARE(rules.FirstYear, 2009);
    QCOMPARE(rules.LastYear, 2026);
    QVERIFY(!CoversYear(rules, 2008));
    QVERIFY(!CoversYear(rules, 2027));
    for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
        const TLawYear law = ResolveLawYear(rules, year);
        for (const TRuleEntry &entry : law.Entries) {
            QVERIFY(entry.FromYear <= year);
            QVERIFY(!entry.Law.trimmed().isEmpty());
            QVERIFY(!entry.Source.trimmed().isEmpty());
        }
    }
}

void TestLawRules::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const auto fault = faultRows();
    const QString childFirst = u"параметр «child_first», значение № 1 (с 2009-01-01): "_s;
    QTest::newRow("not JSON") << QByteArray("{\"format\": ") << u"это не JSON"_s;
    QTest::newRow("an array") << QByteArray("[]") << u"это не объект JSON"_s;
    QTest::newRow("empty file") << QByteArray() << u"это не JSON"_s;
    fault("unknown top field", u"extra"_s, 1, u"неизвестное поле «extra»"_s);
    fault("format", u"format"_s, u"monthtax-rules/2"_s, u"format: ожидается «monthtax-rules/1»"_s);
    fault("no years", u"years"_s, QJsonValue::Undefined, u"years: ожидается объект"_s);
    fault("years reversed", u"years/to"_s, 2008, u"years: from (2009) позже to (2008)"_s);
    fault("year not an integer", u"years/to"_s, 2026.5, u"years: год должен быть целым числом"_s);
    fault("note not a string", u"notes/0"_s, 5, u"notes: ожидается строка"_s);
    fault("unknown parameter", u"parameters/child_fourth"_s, QJsonObject{},
          u"parameters: неизвестный параметр «child_fourth»"_s);
    fault("missing parameter", u"parameters/rounding"_s, QJsonValue::Undefined,
          u"параметр «rounding»: параметра нет"_s);
    fault("no description", u"parameters/child_first/description"_s, QJsonValue::Undefined,
          u"параметр «child_first»: нет описания"_s);
    fault("wrong unit", u"parameters/child_first/unit"_s, u"rub_year"_s,
          u"параметр «child_first»: единица (unit) должна быть «rub_month», а не «rub_year»"_s);
    fault("no values", u"parameters/child_first/values"_s, QJsonArray{},
          u"параметр «child_first»: values должно быть непустым массивом"_s);
    fault("not 1 January", u"parameters/child_first/values/0/from"_s, u"2009-07-01"_s,
          u"параметр «child_first», значение № 1: дата «2009-07-01» не 1 января"_s);
    fault("not a date", u"parameters/child_first/values/0/from"_s, u"1.1.2009"_s,
          u"параметр «child_first», значение № 1: from должно быть датой"_s);
    fault("no value for the first year", u"parameters/child_first/values/0/from"_s, u"2010-01-01"_s,
          u"параметр «child_first»: нет значения на 1 января 2009 года"_s);
    fault("repeated date", u"parameters/child_first/values/1/from"_s, u"2009-01-01"_s,
          u"параметр «child_first», значение с 2009-01-01: значения должны идти по возрастанию"_s);
    fault("dates out of order", u"parameters/child_limit/values/1/from"_s, u"2030-01-01"_s,
          u"параметр «child_limit», значение с 2025-01-01: значения должны идти по возрастанию"_s);
    fault("empty law", u"parameters/child_first/values/0/law"_s, u" "_s,
          childFirst + u"нет поля law"_s);
    fault("no source", u"parameters/child_first/values/0/source"_s, QJsonValue::Undefined,
          childFirst + u"нет поля source"_s);
    fault("unknown entry field", u"parameters/child_first/values/0/until"_s, u"2010-01-01"_s,
          u"параметр «child_first», значение № 1: неизвестное поле «until»"_s);
    fault("negative amount", u"parameters/child_first/values/0/value"_s, -1,
          childFirst + u"сумма должна быть целым числом рублей от 0 до 1000000000000, а не -1"_s);
    fault("kopecks", u"parameters/child_first/values/0/value"_s, 1000.5,
          childFirst + u"сумма должна быть целым числом рублей"_s);
    fault("amount as text", u"parameters/child_first/values/0/value"_s, u"1000"_s,
          childFirst + u"сумма должна быть целым числом рублей"_s);
    fault("too large", u"parameters/child_first/values/0/value"_s, 1e13,
          childFirst + u"сумма должна быть целым числом рублей"_s);
    fault("null for a monthly amount", u"parameters/child_first/values/0/value"_s, QJsonValue(),
          childFirst + u"сумма должна быть целым числом рублей от 0 до 1000000000000, а не null"_s);
    // A deduction the law may abolish takes null, and a wrong value says so.
    fault("negative 400", u"parameters/personal_400/values/0/value"_s, -1,
          u"параметр «personal_400», значение № 1 (с 2009-01-01): сумма должна быть целым числом "
          "рублей от 0 до 1000000000000 или null, а не -1"_s);
    fault("factor 0", u"parameters/child_refusal_factor/values/0/value"_s, 0,
          u"параметр «child_refusal_factor», значение № 1 (с 2009-01-01): множитель должен быть "
          "целым числом от 1 до 10"_s);
    fault("bool as a number", u"parameters/sanatorium_voucher_exempt/values/0/value"_s, 1,
          u"ожидается true или false, а не 1"_s);
    fault("unknown mode", u"parameters/child_disabled_mode/values/0/value"_s, u"triple"_s,
          u"ожидается одно из: double, instead, added, а не «triple»"_s);
    fault("double with an amount", u"parameters/child_disabled/values/0/value"_s, 500,
          u"в 2009 году child_disabled_mode «double», сумма должна быть 0"_s);
    // QJsonDocument keeps the last of a repeated key; the file is refused.
    const QByteArray text = bytesOf(builtInJson());
    const auto repeated = [&text](const char *name, const QByteArray &after,
                                  const QByteArray &insert, const QString &message) {
        QByteArray bytes = text;
        const qsizetype at = bytes.indexOf(after);
        if (at < 0)
            qFatal("no %s in the built-in rules", after.constData());
        QTest::newRow(name) << bytes.insert(at + after.size(), insert) << message;
    };
    repeated("a parameter twice", "\"parameters\": {",
             "\"rounding\": {\"unit\": \"mode\", \"values\": []},",
             u"parameters: поле «rounding» повторяется"_s);
    repeated("a value twice", "\"value\": 1000\n", ", \"value\": 1400",
             u"parameters/child_first/values/0: поле «value» повторяется"_s);
    repeated("a key spelt with an escape", "\"value\": 1000\n", ", \"\\u0076alue\": 1400",
             u"parameters/child_first/values/0: поле «value» повторяется"_s);
    fault("scale not from 0", u"parameters/rate_scale/values/0/value/0/above"_s, 1,
          u"ступень № 1: первая ступень должна начинаться с 0"_s);
    fault("scale not increasing", u"parameters/rate_scale/values/2/value/2/above"_s, 2400000,
          u"ступень № 3: above должно расти от ступени к ступени"_s);
    fault("rate above 100", u"parameters/rate_scale/values/0/value/0/rate_percent"_s, 101,
          u"rate_percent должно быть целым числом от 0 до 100"_s);
    fault("empty scale", u"parameters/rate_scale/values/0/value"_s, QJsonArray{},
          u"шкала должна быть непустым массивом ступеней"_s);
}

void TestLawRules::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString error = errorOf(bytes, true);
    QVERIFY2(error.startsWith(u"Файл правил «правила.json»: "_s), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestLawRules::merge()
{
    const TLawRules &builtIn = BuiltInRules();
    const TLawRules next = ParseRules(bytesOf(nextYearFile()), u"2027.json"_s, false);
    const TLawRules merged = MergeRules(builtIn, next, u"2027.json"_s);
    QCOMPARE(merged.FirstYear, 2009);
    QCOMPARE(merged.LastYear, 2027);
    QCOMPARE(ResolveLawYear(merged, 2027).Limit(TLawParameter::ChildLimit).value_or(-1), 500000);
    QCOMPARE(ResolveLawYear(merged, 2027).Amount(TLawParameter::ChildSecond),
             2800); // carried on from 2025
    QCOMPARE(ResolveLawYear(merged, 2026).Limit(TLawParameter::ChildLimit).value_or(-1), 450000);
    QCOMPARE(ResolveLawYear(merged, 2027).LawOf(TLawParameter::ChildLimit), u"закон 2027 года"_s);
    // The description stays the built-in one when the file gives none.
    QCOMPARE(merged.Parameter(TLawParameter::ChildLimit).Description,
             builtIn.Parameter(TLawParameter::ChildLimit).Description);

    // An entry with the same date replaces the built-in one.
    QJsonObject correction = nextYearFile();
    correction = withValue(correction, u"parameters/child_limit/values/0/from"_s.split(u'/'),
                           u"2016-01-01"_s)
                     .toObject();
    correction = withValue(correction, u"years"_s.split(u'/'),
                           QJsonObject{{u"from"_s, 2016}, {u"to"_s, 2016}})
                     .toObject();
    const TLawRules corrected =
        MergeRules(builtIn, ParseRules(bytesOf(correction), u"c.json"_s, false), u"c.json"_s);
    QCOMPARE(corrected.LastYear, 2026);
    QCOMPARE(ResolveLawYear(corrected, 2020).Limit(TLawParameter::ChildLimit).value_or(-1), 500000);
    QCOMPARE(ResolveLawYear(corrected, 2015).Limit(TLawParameter::ChildLimit).value_or(-1), 280000);
    QCOMPARE(corrected.Parameter(TLawParameter::ChildLimit).Entries.size(),
             builtIn.Parameter(TLawParameter::ChildLimit).Entries.size());
}

void TestLawRules::refusedMergeChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QJsonObject next = nextYearFile();
    // Each entry on its own is well formed; the merged whole is not.
    QTest::newRow("an earlier first year without values")
        << bytesOf(withValue(next, u"years/from"_s.split(u'/'), 2005))
        << u"нет значения на 1 января 2005 года"_s;
    QTest::newRow("a bad entry after a good one")
        << bytesOf(withValue(next, u"parameters/child_limit/values/1"_s.split(u'/'),
                             QJsonObject{{u"from"_s, u"2028-01-01"_s},
                                         {u"value"_s, -3},
                                         {u"law"_s, u"x"_s},
                                         {u"source"_s, u"y"_s}}))
        << u"значение № 2 (с 2028-01-01): сумма должна быть"_s;
    QTest::newRow("double mode over a disabled child's amount")
        << bytesOf(withValue(
               next, u"parameters/child_disabled_mode"_s.split(u'/'),
               QJsonObject{{u"unit"_s, u"mode"_s},
                           {u"values"_s, QJsonArray{QJsonObject{{u"from"_s, u"2027-01-01"_s},
                                                                {u"value"_s, u"double"_s},
                                                                {u"law"_s, u"x"_s},
                                                                {u"source"_s, u"y"_s}}}}}))
        << u"в 2027 году child_disabled_mode «double»"_s;
    // The 400 brought back while its limit stays abolished would be granted
    // every month without any limit.
    QTest::newRow("a deduction whose limit is abolished")
        << bytesOf(withValue(
               next, u"parameters/personal_400"_s.split(u'/'),
               QJsonObject{{u"unit"_s, u"rub_month"_s},
                           {u"values"_s, QJsonArray{QJsonObject{{u"from"_s, u"2027-01-01"_s},
                                                                {u"value"_s, 400},
                                                                {u"law"_s, u"x"_s},
                                                                {u"source"_s, u"y"_s}}}}}))
        << u"параметр «personal_400_limit», значение с 2012-01-01: в 2027 году personal_400 = "
           "400, а лимит дохода для него отменен (null)"_s;
}

void TestLawRules::refusedMergeChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const TLawRules before = BuiltInRules();
    try {
        MergeRules(BuiltInRules(), ParseRules(bytes, u"next.json"_s, false), u"next.json"_s);
        QFAIL("merged");
    } catch (const ERulesError &error) {
        QVERIFY2(error.Message().startsWith(u"Файл правил «next.json»: "_s),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    QVERIFY(BuiltInRules() == before);
}

void TestLawRules::readingFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto messageOf = [](const QString &path) -> QString {
        try {
            ReadRulesFile(path);
            return {};
        } catch (const ERulesError &error) {
            return error.Message();
        }
    };
    const QString missing = folder.filePath(u"missing.json"_s);
    QCOMPARE(messageOf(missing), u"Файл правил «%1» не найден"_s.arg(missing));
    QCOMPARE(messageOf(folder.path()),
             u"Файл правил «%1»: это не обычный файл"_s.arg(folder.path()));

    const QString huge = folder.filePath(u"huge.json"_s);
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(5 * 1024 * 1024));
    file.close();
    QVERIFY(messageOf(huge).contains(u"больше"_s));

    const QString next = folder.filePath(u"next.json"_s);
    QFile nextFile(next);
    QVERIFY(nextFile.open(QIODevice::WriteOnly));
    nextFile.write(bytesOf(nextYearFile()));
    nextFile.close();
    QCOMPARE(ReadRulesFile(next).LastYear, 2027);
}

void TestLawRules::deductionCodes_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("meaning"); // empty: not in that year's list

    QTest::newRow("126 in 2016") << 2016 << u"126"_s << u"child_first_parent"_s;
    QTest::newRow("126 not in 2015") << 2015 << u"126"_s << QString();
    QTest::newRow("114 in 2015") << 2015 << u"114"_s << u"child_first_either"_s;
    QTest::newRow("114 gone in 2016") << 2016 << u"114"_s << QString();
    QTest::newRow("121 single, disabled") << 2013 << u"121"_s << u"child_disabled_either_single"_s;
    QTest::newRow("133 guardian, disabled") << 2025 << u"133"_s << u"child_disabled_guardian"_s;
    QTest::newRow("137 single guardian, second")
        << 2020 << u"137"_s << u"child_second_guardian_single"_s;
    QTest::newRow("146 refusal, third") << 2024 << u"146"_s << u"child_third_parent_refusal"_s;
    QTest::newRow("149 refusal foster, disabled")
        << 2026 << u"149"_s << u"child_disabled_guardian_refusal"_s;
    QTest::newRow("103 the 400 in 2011") << 2011 << u"103"_s << u"personal_400"_s;
    QTest::newRow("103 gone in 2012") << 2012 << u"103"_s << QString();
    QTest::newRow("104") << 2019 << u"104"_s << u"veteran_500"_s;
    QTest::newRow("105") << 2025 << u"105"_s << u"chernobyl_3000"_s;
    QTest::newRow("501") << 2020 << u"501"_s << u"allowance_gift"_s;
    QTest::newRow("503") << 2020 << u"503"_s << u"allowance_material_aid"_s;
    QTest::newRow("504") << 2020 << u"504"_s << u"allowance_medicine"_s;
    QTest::newRow("508") << 2020 << u"508"_s << u"allowance_birth_aid"_s;
    QTest::newRow("311 not a standard one") << 2020 << u"311"_s << QString();
}

void TestLawRules::deductionCodes()
{
    QFETCH(int, year);
    QFETCH(QString, code);
    QFETCH(QString, meaning);

    const TLawYear law = ResolveLawYear(BuiltInRules(), year);
    const TRuleEntry *entry = law.DeductionCode(code);
    if (meaning.isEmpty()) {
        QVERIFY(entry == nullptr);
        return;
    }
    QVERIFY(entry != nullptr);
    QCOMPARE(RuleValueText(entry->Value), meaning);
    QVERIFY(!entry->Law.trimmed().isEmpty());
    QVERIFY(!entry->Source.trimmed().isEmpty());
    // The word reads back to the same meaning.
    const std::optional<TDeductionCodeMeaning> parsed = DeductionMeaningOf(meaning);
    QVERIFY(parsed.has_value());
    QCOMPARE(DeductionMeaningName(*parsed), meaning);
    QVERIFY(*parsed == std::get<TDeductionCodeMeaning>(entry->Value));
}

void TestLawRules::deductionCodeFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const auto fault = faultRows();
    fault("not an object", u"deduction_codes"_s, 5, u"deduction_codes: ожидается объект"_s);
    fault("a code of letters", u"deduction_codes/12a"_s, QJsonObject{},
          u"deduction_codes: код «12a» не из цифр"_s);
    fault("an unknown meaning", u"deduction_codes/126/values/0/value"_s, u"child_fourth_parent"_s,
          u"код вычета «126», значение № 1 (с 2016-01-01): ожидается personal_400"_s);
    fault("an unknown carer", u"deduction_codes/126/values/0/value"_s, u"child_first_uncle"_s,
          u"код вычета «126», значение № 1 (с 2016-01-01): ожидается personal_400"_s);
    fault("a taxed income as a deduction", u"deduction_codes/501/values/0/value"_s, u"taxed"_s,
          u"код вычета «501», значение № 1 (с 2015-01-01): ожидается personal_400"_s);
    fault("no description", u"deduction_codes/126/description"_s, QJsonValue::Undefined,
          u"код вычета «126»: нет описания"_s);
    fault("no source", u"deduction_codes/126/values/0/source"_s, QJsonValue::Undefined,
          u"код вычета «126», значение № 1 (с 2016-01-01): нет поля source"_s);
}

// Refused as any other fault of the file is.
void TestLawRules::deductionCodeFaults()
{
    faults();
}

void TestLawRules::deductionCodeMerge()
{
    // A file over the built-in rules gives a code a new meaning from a year.
    const QByteArray extra = R"({"format": "monthtax-rules/1", "years": {"from": 2026, "to": 2026},
 "parameters": {}, "deduction_codes": {"126": {"values": [
  {"from": "2026-01-01", "value": "child_first_guardian", "law": "закон", "source": "источник"}]}}})";
    const TLawRules merged =
        MergeRules(BuiltInRules(), ParseRules(extra, u"d.json"_s, false), u"d.json"_s);
    QCOMPARE(RuleValueText(ResolveLawYear(merged, 2026).DeductionCode(u"126")->Value),
             u"child_first_guardian"_s);
    QCOMPARE(RuleValueText(ResolveLawYear(merged, 2025).DeductionCode(u"126")->Value),
             u"child_first_parent"_s);
    QCOMPARE(merged.DeductionCodes.at(u"126"_s).Description,
             BuiltInRules().DeductionCodes.at(u"126"_s).Description);
}

void TestLawRules::noValueReasons_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("word");

    QTest::newRow("a scale not yet begun")
        << QByteArray() << u"northern_scale"_s << 2024 << u"еще нет в законе"_s;
    QTest::newRow("a limit ended")
        << QByteArray() << u"personal_400_limit"_s << 2012 << u"отменен"_s;
    QTest::newRow("a limit in force")
        << QByteArray() << u"personal_400_limit"_s << 2011 << u"40000"_s;
    // Merged over the built-in null of 2009: a scale from 2020 that ends in 2022.
    const QByteArray ended = R"({"format": "monthtax-rules/1", "years": {"from": 2009, "to": 2026},
 "parameters": {"northern_scale": {"unit": "scale", "values": [
  {"from": "2020-01-01", "value": [{"above": 0, "rate_percent": 13}], "law": "з", "source": "и"},
  {"from": "2022-01-01", "value": null, "law": "з", "source": "и"}]}}})";
    QTest::newRow("merged: before the scale")
        << ended << u"northern_scale"_s << 2019 << u"еще нет в законе"_s;
    QTest::newRow("merged: the scale") << ended << u"northern_scale"_s << 2021 << u"13 % свыше 0"_s;
    QTest::newRow("merged: after the scale")
        << ended << u"northern_scale"_s << 2022 << u"отменен"_s;
}

// A null is "not yet in the law" before any value of its parameter and
// "abolished" after one, in a merged set of rules too.
void TestLawRules::noValueReasons()
{
    QFETCH(QByteArray, extra);
    QFETCH(QString, parameter);
    QFETCH(int, year);
    QFETCH(QString, word);

    const TLawRules rules =
        extra.isEmpty()
            ? BuiltInRules()
            : MergeRules(BuiltInRules(), ParseRules(extra, u"e.json"_s, false), u"e.json"_s);
    for (int index = 0; index < LawParameterCount; ++index) {
        if (parameter != QLatin1StringView(LawParameterName(TLawParameter(index))))
            continue;
        const TRuleEntry *entry = rules.Parameters[std::size_t(index)].EntryOn(year);
        QVERIFY(entry != nullptr);
        QCOMPARE(RuleValueText(entry->Value), word);
        return;
    }
    QFAIL("no such parameter");
}

QTEST_GUILESS_MAIN(TestLawRules)
#include "tst_lawrules.moc"
