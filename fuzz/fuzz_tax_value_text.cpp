// SPDX-License-Identifier: MIT

// TaxValueText: read back, the text is the value rounded to 15 significant
// digits the two-step way (18 correctly rounded digits, then the 16th alone
// decides), and it is in its one canonical form.

#include "fuzz/FuzzSupport.h"
#include "tax/common/Conversions.h"
#include "tax/own/ExtendedPrecision.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// |x| as 0.<digits> x 10^exponent: 1 to 15 digits, no trailing zeros.
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

// The expected digits, from the C library's formatting instead of to_chars,
// rounded with integer arithmetic instead of digit by digit.
TDecimal expectedDecimal(double x)
{
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17e", std::fabs(x)); // d.<17 digits>e<exp>
    uint64_t eighteen = 0;
    const char *p = buffer.data();
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            eighteen = eighteen * 10 + uint64_t(*p - '0');
    }
    TDecimal result;
    result.Exponent = std::atoi(p + 1) + 1;
    // The last three of the 18 digits are at least 500 exactly when the 16th is 5 or more.
    uint64_t fifteen = (eighteen + 500) / 1000;
    if (fifteen == 1'000'000'000'000'000) {
        fifteen /= 10;
        ++result.Exponent;
    }
    result.Digits = std::to_string(fifteen);
    result.Digits.erase(result.Digits.find_last_not_of('0') + 1);
    return result;
}

void checkText(double x, const QString &separator)
{
    const QString text = TaxValueText(x, separator);
    const auto detail = [&] {
        return QStringLiteral("%1 [%2] -> [%3]").arg(x, 0, 'g', 17).arg(separator, text);
    };
    if (x == 0) {
        FUZZ_REQUIRE(text == u"0", detail());
        return;
    }

    // Only the given separator may separate; read it back as ".".
    FUZZ_REQUIRE(text.count(separator) <= 1, detail());
    FUZZ_REQUIRE(separator == u"." || !text.contains(u'.'), detail());
    QString normal = text;
    normal.replace(separator, QStringLiteral("."));
    const std::string bytes = normal.toStdString();

    // Shape: [-] integer [. fraction] [E [-] exponent]
    std::string_view rest = bytes;
    FUZZ_REQUIRE(rest.starts_with('-') == (x < 0), detail());
    if (x < 0)
        rest.remove_prefix(1);
    const size_t e = rest.find('E');
    const std::string_view mantissa = rest.substr(0, e);
    const std::string_view exponentText = e == rest.npos ? std::string_view{} : rest.substr(e + 1);
    const size_t dot = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, dot);
    const std::string_view fraction = dot == mantissa.npos ? "" : mantissa.substr(dot + 1);
    constexpr std::string_view Digits = "0123456789";
    FUZZ_REQUIRE(!integer.empty() && integer.find_first_not_of(Digits) == integer.npos, detail());
    FUZZ_REQUIRE(fraction.find_first_not_of(Digits) == fraction.npos, detail());
    FUZZ_REQUIRE(dot == mantissa.npos || (!fraction.empty() && !fraction.ends_with('0')), detail());
    FUZZ_REQUIRE(integer == "0" || !integer.starts_with('0'), detail());

    const TDecimal expected = expectedDecimal(x);
    const bool exponentForm = expected.Exponent > 15 || expected.Exponent < -3;
    FUZZ_REQUIRE((e != rest.npos) == exponentForm, detail());
    if (exponentForm) {
        FUZZ_REQUIRE(integer.size() == 1 && integer != "0", detail());
        std::string_view magnitude = exponentText;
        if (magnitude.starts_with('-'))
            magnitude.remove_prefix(1);
        FUZZ_REQUIRE(!magnitude.empty() && !magnitude.starts_with('0') &&
                         magnitude.find_first_not_of(Digits) == magnitude.npos,
                     detail());
    }

    // The significant digits are the expected ones...
    std::string significant = std::string(integer) + std::string(fraction);
    significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
    significant.erase(significant.find_last_not_of('0') + 1);
    FUZZ_REQUIRE(
        significant == expected.Digits,
        detail() +
            QStringLiteral(" expected digits %1").arg(QString::fromStdString(expected.Digits)));

    // ...and stand in the right place: the text reads back as the expected value.
    const std::string wanted = "0." + expected.Digits + "e" + std::to_string(expected.Exponent);
    const double back = std::strtod(bytes.c_str(), nullptr);
    const double exact = std::strtod(wanted.c_str(), nullptr);
    FUZZ_REQUIRE(back == (x < 0 ? -exact : exact),
                 detail() + QStringLiteral(" expected %1").arg(QString::fromStdString(wanted)));
}

} // namespace

// The first byte chooses where the value comes from, the second the separator.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    static const std::array<QString, 3> separators{QStringLiteral("."), QStringLiteral(","),
                                                   QStringLiteral("\u066B")};
    const QString &separator = separators[in.Byte() % separators.size()];

    double x = 0;
    switch (mode % 4) {
    case 0: // any bit pattern
        x = in.Value<double>();
        break;
    case 1: { // a decimal text, to steer towards ties and carries
        const std::string text(in.Rest());
        x = std::strtod(text.c_str(), nullptr);
        break;
    }
    case 2: { // a month's tax
        const auto base = in.Value<int32_t>();
        x = ExtendedTaxOf(base);
#ifdef MONTHTAX_FUZZ_X87
        FUZZ_REQUIRE(x == X87TaxOf(base), QStringLiteral("tax of %1").arg(base));
#endif
        break;
    }
    default: { // a period sum
        const auto a = in.Value<double>();
        const auto b = in.Value<double>();
        x = ExtendedSum(a, b);
#ifdef MONTHTAX_FUZZ_X87
        const double wanted = X87Sum(a, b);
        FUZZ_REQUIRE(std::memcmp(&x, &wanted, sizeof x) == 0 ||
                         (std::isnan(x) && std::isnan(wanted)),
                     QStringLiteral("%1 + %2 gave %3, expected %4")
                         .arg(a, 0, 'g', 17)
                         .arg(b, 0, 'g', 17)
                         .arg(x, 0, 'g', 17)
                         .arg(wanted, 0, 'g', 17));
#endif
        break;
    }
    }
    // Tax values are always finite; the text of an infinity or NaN is not defined.
    if (std::isfinite(x))
        checkText(x, separator);
    return 0;
}
