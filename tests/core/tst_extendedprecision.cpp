// SPDX-License-Identifier: MIT

#include "tax/own/ExtendedPrecision.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr qint32 IntMin = std::numeric_limits<qint32>::min();
constexpr qint32 IntMax = std::numeric_limits<qint32>::max();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Where the compiler's long double is the x87 extended format, it does in
// hardware what ExtendedTaxOf and ExtendedSum emulate.
constexpr bool HaveX87LongDouble = std::numeric_limits<long double>::digits == 64 &&
                                   std::numeric_limits<long double>::min_exponent == -16381;

double hardwareTaxOf(qint32 base)
{
    const long double rate =
        std::ldexp(static_cast<long double>(TaxRateSignificand), TaxRateExponent);
    return static_cast<double>(static_cast<long double>(base) * rate);
}

double hardwareSum(double a, double b)
{
    return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
}

QByteArray hex(double x)
{
    return QString::asprintf("%a", x).toLatin1();
}

bool sameDouble(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

enum class TPairs {
    AnyBits,          // any finite bit patterns
    CloseExponents,   // exponents up to 80 apart, full significands
    RoundSignificands // significands with many low zero bits: ties at 53 and 64 bits
};

double finiteFromBits(QRandomGenerator &random)
{
    for (;;) {
        const double x = std::bit_cast<double>(random.generate64());
        if (std::isfinite(x))
            return x;
    }
}

double withExponent(QRandomGenerator &random, int exponent, int lowZeroBits)
{
    quint64 significand = (random.generate64() >> 11) | (quint64(1) << 52);
    significand &= ~((quint64(1) << lowZeroBits) - 1);
    const double x = std::ldexp(double(significand), exponent - 52);
    return random.bounded(2) ? -x : x;
}

std::pair<double, double> randomPair(QRandomGenerator &random, TPairs kind)
{
    switch (kind) {
    case TPairs::AnyBits:
        return {finiteFromBits(random), finiteFromBits(random)};
    case TPairs::CloseExponents: {
        const int ea = random.bounded(-1000, 1000);
        return {withExponent(random, ea, 0), withExponent(random, ea - random.bounded(81), 0)};
    }
    case TPairs::RoundSignificands: {
        const int ea = random.bounded(-60, 60);
        const int eb = ea - random.bounded(70);
        return {withExponent(random, ea, random.bounded(53)),
                withExponent(random, eb, random.bounded(53))};
    }
    }
    return {};
}

} // namespace

class TestExtendedPrecision final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void taxOfKnownValues_data();
    void taxOfKnownValues();
    void taxOfAgainstHardware();

    void sumOfKnownValues_data();
    void sumOfKnownValues();
    void sumIsSymmetric_data();
    void sumIsSymmetric();
    void sumAgainstHardware_data();
    void sumAgainstHardware();
};

// Results of the x87 arithmetic, written down once; they must come out the
// same with any compiler and any long double.
void TestExtendedPrecision::taxOfKnownValues_data()
{
    QTest::addColumn<qint32>("base");
    QTest::addColumn<double>("expected");

    QTest::newRow("zero") << 0 << 0.0;
    QTest::newRow("1") << 1 << 0x1.0a3d70a3d70a4p-3;
    QTest::newRow("-1") << -1 << -0x1.0a3d70a3d70a4p-3;
    QTest::newRow("10") << 10 << 0x1.4cccccccccccdp+0;
    QTest::newRow("20") << 20 << 0x1.4cccccccccccdp+1;
    // The extended rate lies below 0.13: -30 x 0.13 in binary64 would end in ...334.
    QTest::newRow("-30") << -30 << -0x1.f333333333333p+1;
    QTest::newRow("-400") << -400 << -52.0;
    QTest::newRow("9001") << 9001 << 0x1.248851eb851ecp+10;
    QTest::newRow("38599") << 38599 << 0x1.399deb851eb85p+12;
    QTest::newRow("180000") << 180000 << 23400.0;
    QTest::newRow("largest") << IntMax << 0x1.0a3d70a1c28f6p+28;
    QTest::newRow("smallest") << IntMin << -0x1.0a3d70a3d70a4p+28;
    QTest::newRow("-216934237") << -216934237 << -0x1.ae51eacf5c28fp+24;
    QTest::newRow("611149651") << 611149651 << 0x1.2f135ba851eb8p+26;
    QTest::newRow("1442100146") << 1442100146 << 0x1.65938f5f5c28fp+27;
}

void TestExtendedPrecision::taxOfKnownValues()
{
    QFETCH(qint32, base);
    QFETCH(double, expected);

    const double tax = ExtendedTaxOf(base);
    QVERIFY2(sameDouble(tax, expected), hex(tax) + " instead of " + hex(expected));
}

void TestExtendedPrecision::taxOfAgainstHardware()
{
    if constexpr (HaveX87LongDouble) {
        const auto check = [](qint32 base) {
            const double tax = ExtendedTaxOf(base);
            const double hardware = hardwareTaxOf(base);
            if (!sameDouble(tax, hardware)) {
                qWarning("base %d: %a, the x87 gives %a", base, tax, hardware);
                return false;
            }
            return true;
        };
        for (qint32 base = -70000; base <= 70000; ++base)
            QVERIFY(check(base));
        for (qint32 offset = 0; offset < 1000; ++offset) {
            QVERIFY(check(IntMin + offset));
            QVERIFY(check(IntMax - offset));
        }
        QRandomGenerator random(20240613);
        for (int i = 0; i < 500000; ++i)
            QVERIFY(check(qint32(random.generate())));
    } else {
        QSKIP("long double is not the x87 extended format here");
    }
}

void TestExtendedPrecision::sumOfKnownValues_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");

    // Rounded to 64 bits first, the exact sum lands on a binary64 midpoint and
    // the tie goes to even, where one rounding would go the other way.
    QTest::newRow("just above a midpoint, tie to even below")
        << 1.0 << 0x1.0000002p-53 << 1.0; // one rounding: 0x1.0000000000001p0
    QTest::newRow("just below a midpoint, tie to even above")
        << 0x1.0000000000001p0 << 0x1.fffffffffp-54 << 0x1.0000000000002p0;
    QTest::newRow("just below a midpoint, carry into the next binade")
        << 0x1.fffffffffffffp0 << 0x1.ffffffffffp-54 << 2.0;
    QTest::newRow("subtraction just below a midpoint under a binade boundary")
        << 2.0 << -0x1.00000002p-53 << 2.0; // one rounding: 0x1.fffffffffffffp0
    QTest::newRow("just below the overflow midpoint")
        << 0x1.fffffffffffffp+1023 << 0x1.ffffffffffffep+969 << Infinity;

    // Exact ties and exact sums.
    QTest::newRow("exact tie, even below") << 1.0 << 0x1p-53 << 1.0;
    QTest::newRow("exact tie, even above") << 0x1.0000000000001p0 << 0x1p-53 << 0x1.0000000000002p0;
    QTest::newRow("tax texts 1,3 + 2,6")
        << 0x1.4cccccccccccdp+0 << 0x1.4cccccccccccdp+1 << 0x1.f333333333334p+1;
    QTest::newRow("cancellation leaves binary64 noise")
        << 0x1.f333333333334p+1 << -0x1.f333333333333p+1 << 0x1p-51;
    QTest::newRow("cancellation to zero") << 0.1 << -0.1 << 0.0;
    QTest::newRow("zero and zero") << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero and a value") << 0.0 << -52.0 << -52.0;

    // Huge differences of exponent.
    QTest::newRow("tiny addend") << 1.0 << 0x1p-200 << 1.0;
    QTest::newRow("tiny subtrahend") << 1.0 << -0x1p-200 << 1.0;
    QTest::newRow("tiny subtrahend at a binade boundary") << 0x1p+1000 << -0x1p-1000 << 0x1p+1000;
    QTest::newRow("the larger second") << 0x1p-1000 << 0x1p+1000 << 0x1p+1000;

    // Subnormals and the ends of the range.
    QTest::newRow("two smallest subnormals") << 0x1p-1074 << 0x1p-1074 << 0x1p-1073;
    QTest::newRow("smallest normal minus smallest subnormal")
        << 0x1p-1022 << -0x1p-1074 << 0x0.fffffffffffffp-1022;
    QTest::newRow("normal plus subnormal") << 0x1p-1022 << 0x1.8p-1075 << 0x1.0000000000001p-1022;
    QTest::newRow("overflow") << 0x1.fffffffffffffp+1023 << 0x1.fffffffffffffp+1023 << Infinity;
    QTest::newRow("largest minus largest")
        << 0x1.fffffffffffffp+1023 << -0x1.fffffffffffffp+1023 << 0.0;
}

void TestExtendedPrecision::sumOfKnownValues()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);

    const double sum = ExtendedSum(a, b);
    QVERIFY2(sameDouble(sum, expected), hex(sum) + " instead of " + hex(expected));
}

// The arithmetic is sign-symmetric and commutative.
void TestExtendedPrecision::sumIsSymmetric_data()
{
    sumOfKnownValues_data();
}

void TestExtendedPrecision::sumIsSymmetric()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);

    const double negated = ExtendedSum(-a, -b);
    // A sum that cancels is +0 whatever the signs; only -0 + -0 is -0.
    const bool cancels = expected == 0 && (a != 0 || b != 0);
    const double negatedExpected = cancels ? 0.0 : -expected;
    QVERIFY2(sameDouble(negated, negatedExpected), hex(negated));
    const double swapped = ExtendedSum(b, a);
    QVERIFY2(sameDouble(swapped, expected), hex(swapped));
}

void TestExtendedPrecision::sumAgainstHardware_data()
{
    QTest::addColumn<int>("kind");

    QTest::newRow("any finite bits") << int(TPairs::AnyBits);
    QTest::newRow("exponents up to 80 apart") << int(TPairs::CloseExponents);
    QTest::newRow("significands with low zero bits") << int(TPairs::RoundSignificands);
}

void TestExtendedPrecision::sumAgainstHardware()
{
    QFETCH(int, kind);

    if constexpr (HaveX87LongDouble) {
        QRandomGenerator random(7 + uint(kind));
        for (int i = 0; i < 300000; ++i) {
            const auto [a, b] = randomPair(random, TPairs(kind));
            const double sum = ExtendedSum(a, b);
            const double hardware = hardwareSum(a, b);
            if (!sameDouble(sum, hardware)) {
                qWarning("%a + %a: %a, the x87 gives %a", a, b, sum, hardware);
                QFAIL("the emulated sum differs from the x87");
            }
        }
    } else {
        QSKIP("long double is not the x87 extended format here");
    }
}

QTEST_GUILESS_MAIN(TestExtendedPrecision)
#include "tst_extendedprecision.moc"
