// SPDX-License-Identifier: MIT

// The declaration file: any bytes are read whole or refused with
// EDeclarationFileError, nothing else escapes; a declaration read is computed
// without overflow (the sanitizers watch), no year gives back more than was
// withheld, and written back it reads as the same declaration.

#include "fuzz/FuzzSupport.h"
#include "tax/law/LawRules.h"
#include "tax/refund/DeclarationFile.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundRules.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TLawRules &rules = BuiltInRules();
    static const TRefundRules &refundRules = BuiltInRefundRules();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TDeclaration declaration;
    try {
        declaration = ParseDeclarationFile(bytes, QStringLiteral("fuzz.json"), rules, refundRules);
    } catch (const EDeclarationFileError &error) {
        FUZZ_REQUIRE(error.Message().startsWith(QStringLiteral("Декларация «fuzz.json»: ")),
                     error.Message());
        return 0;
    }
    const QDate filing =
        declaration.FilingDate.isValid() ? declaration.FilingDate : QDate(2026, 3, 1);
    const TRefundRecord record = ComputeRefund(declaration.Input, filing, rules, refundRules);
    for (const TRefundYearRecord &year : record.Years) {
        for (const TRefundBaseRecord &base : year.Bases) {
            FUZZ_REQUIRE(base.Refund <= base.Withheld, QStringLiteral("refund above withheld"));
            FUZZ_REQUIRE(base.BaseAfter >= 0 && base.BaseAfter <= base.BaseBefore,
                         QStringLiteral("base out of order"));
        }
    }
    FUZZ_REQUIRE(ParseDeclarationFile(DeclarationFileBytes(declaration),
                                      QStringLiteral("fuzz.json"), rules,
                                      refundRules) == declaration,
                 QString::fromUtf8(DeclarationFileBytes(declaration)));
    return 0;
}
