// SPDX-License-Identifier: MIT

#include "platform/Errors.h"
#include "tax/common/Conversions.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint32 IntMin = std::numeric_limits<qint32>::min();
constexpr qint32 IntMax = std::numeric_limits<qint32>::max();

// The message of the conversion error, or nothing when the text converts.
std::optional<QString> conversionError(const QString &text, qint32 *value = nullptr)
{
    try {
        const qint32 parsed = ParseAmount(text);
        if (value)
            *value = parsed;
        return std::nullopt;
    } catch (const EConvertError &error) {
        return error.Message();
    }
}

QString notAnIntegerMessage(const QString &text)
{
    return u"''"_s + text + u"'' is not a valid integer value"_s;
}

} // namespace

class TestConversions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseAmountAccepts_data();
    void parseAmountAccepts();
    void parseAmountRejects_data();
    void parseAmountRejects();
    void parseAmountMessages_data();
    void parseAmountMessages();

    void taxValueText_data();
    void taxValueText();
    void amountText_data();
    void amountText();
    void localeDecimalSeparator();
};

void TestConversions::parseAmountAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("decimal") << u"180000"_s << 180000;
    QTest::newRow("leading blanks") << u"   12"_s << 12;
    QTest::newRow("plus") << u"+12"_s << 12;
    QTest::newRow("minus") << u"-12"_s << -12;
    QTest::newRow("blanks, then sign") << u"  -7"_s << -7;
    QTest::newRow("leading zeros") << u"000123"_s << 123;
    QTest::newRow("negative zero") << u"-0000"_s << 0;
    QTest::newRow("largest") << u"2147483647"_s << IntMax;
    QTest::newRow("smallest") << u"-2147483648"_s << IntMin;
    QTest::newRow("largest after leading zeros") << u"0002147483647"_s << IntMax;
    QTest::newRow("smallest after leading zeros") << u"-0002147483648"_s << IntMin;

    QTest::newRow("hex $") << u"$1F"_s << 31;
    QTest::newRow("hex x, lower-case digits") << u"x1f"_s << 31;
    QTest::newRow("hex X, mixed digits") << u"X1fA"_s << 0x1FA;
    QTest::newRow("hex 0x") << u"0x7fffffff"_s << IntMax;
    QTest::newRow("hex 0X") << u"0XaBc"_s << 0xABC;
    QTest::newRow("hex, all digits") << u"$01234567"_s << 0x01234567;
    QTest::newRow("hex, all letters") << u"$abcdef"_s << 0xABCDEF;
    QTest::newRow("hex pattern all ones") << u"$FFFFFFFF"_s << -1;
    QTest::newRow("hex pattern sign bit") << u"$80000000"_s << IntMin;
    QTest::newRow("hex with minus") << u"-$1"_s << -1;
    QTest::newRow("hex with minus, negated pattern") << u"-$FFFFFFFF"_s << 1;
    QTest::newRow("hex with minus, sign bit") << u"-$80000000"_s << IntMin;
    QTest::newRow("hex with plus") << u"+0x10"_s << 16;
    QTest::newRow("hex after blanks") << u"  $10"_s << 16;
    QTest::newRow("hex, leading zeros beyond eight digits") << u"$000000000001"_s << 1;
    QTest::newRow("hex zero") << u"0x0"_s << 0;
}

void TestConversions::parseAmountAccepts()
{
    QFETCH(QString, text);
    QFETCH(qint32, expected);

    qint32 value = 0;
    const std::optional<QString> error = conversionError(text, &value);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(value, expected);
}

void TestConversions::parseAmountRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"   "_s;
    QTest::newRow("minus only") << u"-"_s;
    QTest::newRow("plus only") << u"+"_s;
    QTest::newRow("blank, then sign") << u" +"_s;
    QTest::newRow("trailing blank") << u"12 "_s;
    QTest::newRow("trailing letter") << u"12a"_s;
    QTest::newRow("letter") << u"abc"_s;
    QTest::newRow("tab before digits") << u"\t12"_s;
    QTest::newRow("no-break space before digits") << u"\u00A012"_s;
    QTest::newRow("blank after sign") << u"- 12"_s;
    QTest::newRow("two signs") << u"--12"_s;
    QTest::newRow("plus, then minus") << u"+-1"_s;
    QTest::newRow("decimal point") << u"12.0"_s;
    QTest::newRow("decimal comma") << u"1,5"_s;
    QTest::newRow("exponent") << u"1e3"_s;
    QTest::newRow("grouping blank") << u"180 000"_s;
    QTest::newRow("just above the range") << u"2147483648"_s;
    QTest::newRow("just below the range") << u"-2147483649"_s;
    QTest::newRow("far above the range") << u"99999999999"_s;
    QTest::newRow("wraps to a small number in 32 bits") << u"4294967297"_s;
    QTest::newRow("$ alone") << u"$"_s;
    QTest::newRow("0x alone") << u"0x"_s;
    QTest::newRow("minus, $ alone") << u"-$"_s;
    QTest::newRow("nine hex digits") << u"$100000000"_s;
    QTest::newRow("nine hex digits, all ones") << u"0xFFFFFFFFF"_s;
    QTest::newRow("hex digit G") << u"$1G"_s;
    QTest::newRow("hex, trailing blank") << u"$10 "_s;
    QTest::newRow("hex, blank after prefix") << u"$ 1"_s;
    QTest::newRow("hex, sign after prefix") << u"$-1"_s;
    QTest::newRow("two zeros before x") << u"00x10"_s;
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s;
    QTest::newRow("fullwidth digits") << u"\uFF11\uFF12"_s;
    QTest::newRow("Cyrillic letter") << u"12\u0430"_s;
}

void TestConversions::parseAmountRejects()
{
    QFETCH(QString, text);

    const std::optional<QString> error = conversionError(text);
    QVERIFY2(error, "the text was accepted");
    QCOMPARE(*error, notAnIntegerMessage(text));
}

void TestConversions::parseAmountMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("letter") << u"12a"_s << u"''12a'' is not a valid integer value"_s;
    QTest::newRow("empty") << QString() << u"'''' is not a valid integer value"_s;
    QTest::newRow("blanks kept") << u" 1 "_s << u"'' 1 '' is not a valid integer value"_s;
    QTest::newRow("Cyrillic kept") << u"сто"_s << u"''сто'' is not a valid integer value"_s;
}

void TestConversions::parseAmountMessages()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    QCOMPARE(conversionError(text), std::optional<QString>(message));
}

void TestConversions::taxValueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    const QString comma = u","_s;
    const QString point = u"."_s;

    QTest::newRow("zero") << 0.0 << comma << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << comma << u"0"_s;
    QTest::newRow("whole") << 23400.0 << comma << u"23400"_s;
    QTest::newRow("fraction, comma") << 1170.13 << comma << u"1170,13"_s;
    QTest::newRow("fraction, point") << 1170.13 << point << u"1170.13"_s;
    QTest::newRow("negative whole") << -130.0 << comma << u"-130"_s;
    QTest::newRow("negative fraction") << -129.87 << point << u"-129.87"_s;
    QTest::newRow("below one") << 0.13 << comma << u"0,13"_s;
    QTest::newRow("trailing zeros dropped") << 120000.5 << comma << u"120000,5"_s;
    QTest::newRow("one digit") << 5.0 << comma << u"5"_s;
    QTest::newRow("noise past 15 digits") << 0.1 + 0.2 << comma << u"0,3"_s;
    QTest::newRow("noise past 15 digits, whole") << 100.00000000000001 << comma << u"100"_s;

    // Exponent form outside 1E-4 .. 1E15.
    QTest::newRow("15 integer digits") << 999999999999999.0 << comma << u"999999999999999"_s;
    QTest::newRow("1E15") << 1e15 << comma << u"1E15"_s;
    QTest::newRow("1E15, negative") << -1e15 << comma << u"-1E15"_s;
    QTest::newRow("16 integer digits") << 1234567890123456.0 << comma << u"1,23456789012346E15"_s;
    QTest::newRow("18 integer digits, point")
        << 123456789012345678.0 << point << u"1.23456789012346E17"_s;
    QTest::newRow("large") << 1.5e300 << comma << u"1,5E300"_s;
    QTest::newRow("largest double")
        << 0x1.fffffffffffffp+1023 << comma << u"1,79769313486232E308"_s;
    QTest::newRow("0.0001 fixed") << 0.0001 << comma << u"0,0001"_s;
    QTest::newRow("0.00012345 fixed") << 0.00012345 << comma << u"0,00012345"_s;
    QTest::newRow("0.00001 exponent") << 0.00001 << comma << u"1E-5"_s;
    QTest::newRow("0.000012345 exponent") << 0.000012345 << comma << u"1,2345E-5"_s;
    QTest::newRow("small negative, point") << -0.000015 << point << u"-1.5E-5"_s;
    QTest::newRow("binary64 noise of a zero sum") << 0x1p-51 << comma << u"4,44089209850063E-16"_s;
    QTest::newRow("smallest subnormal") << 0x1p-1074 << comma << u"4,94065645841247E-324"_s;
    QTest::newRow("tiny") << 1e-300 << point << u"1E-300"_s;

    // A carry out of the first digit.
    QTest::newRow("carry to 10") << 9.999999999999999 << comma << u"10"_s;
    QTest::newRow("carry to -10") << -9.999999999999999 << comma << u"-10"_s;
    QTest::newRow("carry to 1") << 0.9999999999999999 << comma << u"1"_s;
    QTest::newRow("0.99999999999999999 is 1") << 0.99999999999999999 << comma << u"1"_s;
    QTest::newRow("carry into exponent form") << 999999999999999.9 << comma << u"1E15"_s;
    QTest::newRow("carry out of exponent form") << 0.00009999999999999999 << comma << u"0,0001"_s;
    QTest::newRow("carry, fraction kept") << 1.2999999999999999 << comma << u"1,3"_s;

    // Rounded by the 16th digit alone: a 5 always rounds up, never to even.
    QTest::newRow("16th digit 5, odd 15th") << 123456789012345.5 << comma << u"123456789012346"_s;
    QTest::newRow("16th digit 5, even 15th") << 123456789012344.5 << comma << u"123456789012345"_s;
    QTest::newRow("16th digit 4") << 123456789012344.4 << comma << u"123456789012344"_s;
    // 193.67887619707749990...: the 18 digits end in ...7750, so the 16th
    // becomes 5 and the text rounds up, unlike a single rounding to 15 digits.
    QTest::newRow("16th digit 4, 18-digit rounding makes it 5")
        << 0x1.835b95a930f62p+7 << comma << u"193,678876197078"_s;
    QTest::newRow("16th digit 4, 18-digit rounding makes it 5, negative")
        << -0x1.10cb8507eb88bp+13 << point << u"-8729.43995651256"_s;
    // 0.98745803670033049925...: the 18 digits end in ...0499, so it stays down.
    QTest::newRow("16th digit 4, 17th and 18th 9")
        << 0x1.f994198b99bf4p-1 << comma << u"0,98745803670033"_s;
}

void TestConversions::taxValueText()
{
    QFETCH(double, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);

    QCOMPARE(TaxValueText(value, separator), expected);
}

void TestConversions::amountText_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0 << u"0"_s;
    QTest::newRow("sum") << 3500 << u"3500"_s;
    QTest::newRow("no grouping") << 1000000 << u"1000000"_s;
    QTest::newRow("negative") << -1 << u"-1"_s;
    QTest::newRow("largest") << IntMax << u"2147483647"_s;
    QTest::newRow("smallest") << IntMin << u"-2147483648"_s;
}

void TestConversions::amountText()
{
    QFETCH(qint32, value);
    QFETCH(QString, expected);

    QCOMPARE(AmountText(value), expected);
}

void TestConversions::localeDecimalSeparator()
{
    const auto restore = qScopeGuard([previous = QLocale()] { QLocale::setDefault(previous); });

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(LocaleDecimalSeparator(), u","_s);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(LocaleDecimalSeparator(), u"."_s);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
