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
        // The file, then the line where the fault is when there is one.
        const QString &message = error.Message();
        FUZZ_REQUIRE(message.startsWith(QStringLiteral("Файл года «fuzz.json»: ")) ||
                         message.startsWith(QStringLiteral("Файл года «fuzz.json», строка ")),
                     message);
        return 0;
    }
    const TLawYearResults results = ComputeLawYear(year, ResolveLawYear(rules, year.Year));
    FUZZ_REQUIRE(results.YearWithholding >= results.YearTax,
                 QStringLiteral("withheld less than the year's tax"));
    FUZZ_REQUIRE(ParseYearFile(YearFileBytes(year), QStringLiteral("fuzz.json"), rules) == year,
                 QString::fromUtf8(YearFileBytes(year)));
    return 0;
}
