// SPDX-License-Identifier: MIT

#include "cli/RulesListing.h"

#include "cli/OutputText.h"

#include "tax/law/LawRules.h"

#include <string_view>

std::string RulesListing(const TLawRules &rules)
{
    std::string out;
    out += "Правила НДФЛ на ";
    AppendNumber(out, rules.FirstYear);
    out += '-';
    AppendNumber(out, rules.LastYear);
    out += " годы\n";
    for (const QString &note : rules.Notes) {
        out += "Примечание: ";
        AppendUtf8(out, note);
        out += '\n';
    }
    const auto codeName = [](std::string_view kind, const QString &code) {
        std::string name(kind);
        AppendUtf8(name, code);
        return name;
    };
    for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
        const TLawYear law = ResolveLawYear(rules, year);
        out += '\n';
        AppendNumber(out, year);
        out += " год\n";
        const auto appendEntry = [&out](std::string_view name, const TRuleEntry &entry,
                                        const QString &description) {
            out += "  ";
            out += name;
            out += " = ";
            AppendUtf8(out, RuleValueText(entry.Value));
            out += " (с ";
            AppendNumber(out, entry.FromYear);
            out += ") - ";
            AppendUtf8(out, description);
            out += "\n      закон: ";
            AppendUtf8(out, entry.Law);
            out += "\n      источник: ";
            AppendUtf8(out, entry.Source);
            out += '\n';
        };
        for (int index = 0; index < LawParameterCount; ++index) {
            const auto parameter = TLawParameter(index);
            appendEntry(LawParameterName(parameter), law.Entry(parameter),
                        rules.Parameters[std::size_t(index)].Description);
        }
        for (const auto &[code, entry] : *law.IncomeCodes)
            appendEntry(codeName("код дохода ", code), entry,
                        rules.IncomeCodes.find(code)->second.Description);
        for (const auto &[code, entry] : *law.DeductionCodes)
            appendEntry(codeName("код вычета ", code), entry,
                        rules.DeductionCodes.find(code)->second.Description);
    }
    return out;
}
