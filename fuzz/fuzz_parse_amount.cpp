// SPDX-License-Identifier: MIT

// ParseAmount against a second reading of the accepted form: both accept the
// same texts with the same value, and a rejected text gives the exact message.

#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "tax/common/Conversions.h"

#include <QString>

namespace {

// The first byte chooses how the rest becomes text: Latin-1 keeps the search
// on the ASCII shapes that matter, UTF-8 and raw UTF-16 bring in other
// scripts' digits and spaces, lone surrogates and NULs.
QString textOf(TFuzzInput &in)
{
    const uint8_t mode = in.Byte();
    const std::string_view bytes = in.Rest();
    switch (mode % 3) {
    case 0:
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    case 1:
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    default: {
        QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(
                char16_t(uint8_t(bytes[size_t(2 * i)]) | uint8_t(bytes[size_t(2 * i + 1)]) << 8));
        return text;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const QString text = textOf(in);
    const std::optional<int32_t> expected = ReferenceAmount(text);
    try {
        const qint32 value = ParseAmount(text);
        FUZZ_REQUIRE(expected.has_value(),
                     QStringLiteral("accepted [%1] as %2").arg(text).arg(value));
        FUZZ_REQUIRE(
            value == *expected,
            QStringLiteral("[%1] gave %2, expected %3").arg(text).arg(value).arg(*expected));
    } catch (const EConvertError &error) {
        FUZZ_REQUIRE(!expected.has_value(),
                     QStringLiteral("rejected [%1], expected %2").arg(text).arg(*expected));
        FUZZ_REQUIRE(error.Message() == NotAnIntegerMessage(text),
                     QStringLiteral("message [%1] for [%2]").arg(error.Message(), text));
    }
    return 0;
}
