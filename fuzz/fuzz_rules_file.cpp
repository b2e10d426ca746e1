// SPDX-License-Identifier: MIT

// The rules-file reader: any input either loads whole, passes validation and
// gives a year's calculation without overflow for every year it covers, or is
// refused with a message naming the file; the built-in rules never change.

#include "fuzz/FuzzSupport.h"
#include "tax/common/DeductionBasis.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <limits>

namespace {

const QString FileName = QStringLiteral("fuzz.json");

void requireRefusal(const ERulesError &error)
{
    FUZZ_REQUIRE(error.Message().startsWith(QStringLiteral("Файл правил «fuzz.json»: ")),
                 error.Message());
}

// The same entry; of a missing value, whether it is not yet in the law or
// abolished is decided by the entries before it, which the merge changes.
bool sameEntry(const TRuleEntry &a, const TRuleEntry &b)
{
    if (std::holds_alternative<TNoValue>(a.Value) && std::holds_alternative<TNoValue>(b.Value))
        return a.FromYear == b.FromYear && a.Law == b.Law && a.Source == b.Source;
    return a == b;
}

// Every entry of the extra file is in the merged rules as given.
void requireWholeLoad(const TLawRules &extra, const TLawRules &merged)
{
    for (int index = 0; index < LawParameterCount; ++index) {
        const TRuleParameter &from = extra.Parameters[std::size_t(index)];
        const TRuleParameter &to = merged.Parameters[std::size_t(index)];
        for (const TRuleEntry &entry : from.Entries) {
            FUZZ_REQUIRE(
                std::ranges::any_of(
                    to.Entries, [&entry](const TRuleEntry &in) { return sameEntry(in, entry); }),
                QStringLiteral("entry from %1 of %2 lost")
                    .arg(entry.FromYear)
                    .arg(QLatin1StringView(LawParameterName(TLawParameter(index)))));
        }
    }
}

// The largest incomes and every ground, for each covered year: the sanitizers
// see any overflow the accepted figures allow.
void computeEveryYear(const TLawRules &rules)
{
    TTableAmounts incomes{};
    for (auto &month : incomes)
        month.fill(std::numeric_limits<qint32>::max());
    // Every ground at once: three children, the first disabled, doubled, and
    // both statuses.
    const TDeductionBasis basis{TChildrenCount::Three, true, true, true, true};
    for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
        const TLawYear law = ResolveLawYear(rules, year);
        const TLawYearResults results = ComputeLawYear(incomes, basis, law);
        FUZZ_REQUIRE(results.YearWithholding >= results.YearTax,
                     QStringLiteral("year %1 withheld less than its tax").arg(year));
        incomes[0][0] = std::numeric_limits<qint32>::min();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TLawRules builtIn = BuiltInRules();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // Over the built-in rules, as --rules-file reads it.
    try {
        const TLawRules extra = ParseRules(bytes, FileName, false);
        try {
            const TLawRules merged = MergeRules(builtIn, extra, FileName);
            ValidateRules(merged, FileName);
            requireWholeLoad(extra, merged);
            computeEveryYear(merged);
        } catch (const ERulesError &error) {
            requireRefusal(error);
        }
    } catch (const ERulesError &error) {
        requireRefusal(error);
    }
    FUZZ_REQUIRE(BuiltInRules() == builtIn, QStringLiteral("the built-in rules changed"));

    // As a complete file of its own.
    try {
        const TLawRules rules = ParseRules(bytes, FileName, true);
        ValidateRules(rules, FileName);
        computeEveryYear(rules);
    } catch (const ERulesError &error) {
        requireRefusal(error);
    }
    return 0;
}
