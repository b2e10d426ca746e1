// SPDX-License-Identifier: MIT

// The year file: any bytes are read whole or refused with EYearFileError,
// nothing else escapes; a year read is computed without overflow (the
// sanitizers watch), and written back it reads as the same year.

#include "fuzz/FuzzSupport.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/law/YearFile.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TLawRules &rules = BuiltInRules();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TTaxpayerYear year;
    try {
        year = ParseYearFile(bytes, QStringLiteral("fuzz.json"), rules);
    } catch (const EYearFileError &error) {
        FUZZ_REQUIRE(error.Message().startsWith(QStringLiteral("Файл года «fuzz.json»: ")),
                     error.Message());
        return 0;
    }
    const TLawYearResults results = ComputeLawYear(year, ResolveLawYear(rules, year.Year));
    FUZZ_REQUIRE(results.YearWithholding >= results.YearTax,
                 QStringLiteral("withheld less than the year's tax"));
    FUZZ_REQUIRE(ParseYearFile(YearFileBytes(year), QStringLiteral("fuzz.json"), rules) == year,
                 QString::fromUtf8(YearFileBytes(year)));
    return 0;
}
