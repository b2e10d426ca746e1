// SPDX-License-Identifier: MIT

#include "tax/law/LawRules.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

struct TParameterInfo {
    const char *Name;
    TRuleUnit Unit;
};

constexpr std::array<TParameterInfo, LawParameterCount> ParameterInfo = {{
    {"personal_400", TRuleUnit::RubMonth},
    {"personal_400_limit", TRuleUnit::Rub},
    {"veteran_500", TRuleUnit::RubMonth},
    {"chernobyl_3000", TRuleUnit::RubMonth},
    {"child_first", TRuleUnit::RubMonth},
    {"child_second", TRuleUnit::RubMonth},
    {"child_third", TRuleUnit::RubMonth},
    {"child_disabled", TRuleUnit::RubMonth},
    {"child_disabled_mode", TRuleUnit::Mode},
    {"child_refusal_factor", TRuleUnit::Factor},
    {"child_limit", TRuleUnit::Rub},
    {"allowance_gift", TRuleUnit::RubYear},
    {"allowance_material_aid", TRuleUnit::RubYear},
    {"allowance_medicine", TRuleUnit::RubYear},
    {"sanatorium_voucher_exempt", TRuleUnit::Bool},
    {"bereavement_aid_exempt", TRuleUnit::Bool},
    {"rate_scale", TRuleUnit::Scale},
    {"rounding", TRuleUnit::Mode},
}};

const char *unitName(TRuleUnit unit)
{
    switch (unit) {
    case TRuleUnit::RubMonth:
        return "rub_month";
    case TRuleUnit::RubYear:
        return "rub_year";
    case TRuleUnit::Rub:
        return "rub";
    case TRuleUnit::Factor:
        return "factor";
    case TRuleUnit::Bool:
        return "bool";
    case TRuleUnit::Mode:
        return "mode";
    case TRuleUnit::Scale:
        return "scale";
    }
    return "";
}

QStringList modesOf(TLawParameter parameter)
{
    if (parameter == TLawParameter::ChildDisabledMode)
        return {QStringLiteral("double"), QStringLiteral("instead"), QStringLiteral("added")};
    if (parameter == TLawParameter::Rounding)
        return {QStringLiteral("roubles_half_up")};
    return {};
}

QString quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text);
}

QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return quoted(value.toString().left(80));
    case QJsonValue::Array:
        return QStringLiteral("массив");
    case QJsonValue::Object:
        return QStringLiteral("объект");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("ничего");
}

// Reads one file; every fault ends the reading with a message that names the
// file, the entry and what is wrong.
class TRulesReader final {
public:
    explicit TRulesReader(const QString &fileName) : m_fileName(fileName) {}

    [[noreturn]] void fail(const QString &where, const QString &what) const
    {
        if (where.isEmpty())
            throw ERulesError(QStringLiteral("Файл правил %1: %2").arg(quoted(m_fileName), what));
        throw ERulesError(
            QStringLiteral("Файл правил %1: %2: %3").arg(quoted(m_fileName), where, what));
    }

    TLawRules read(const QByteArray &json, bool complete) const
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError)
            fail({}, QStringLiteral("это не JSON (%1, символ %2)")
                         .arg(error.errorString())
                         .arg(error.offset));
        if (!document.isObject())
            fail({}, QStringLiteral("это не объект JSON"));
        const QJsonObject root = document.object();
        onlyKeys(root, {}, {"format", "years", "notes", "parameters"});

        if (root.value(QStringLiteral("format")) != QStringLiteral("monthtax-rules/1"))
            fail(QStringLiteral("format"),
                 QStringLiteral("ожидается «monthtax-rules/1», а не %1")
                     .arg(jsonText(root.value(QStringLiteral("format")))));

        TLawRules rules;
        readYears(root.value(QStringLiteral("years")), rules);
        readNotes(root.value(QStringLiteral("notes")), rules);

        const QJsonValue parameters = root.value(QStringLiteral("parameters"));
        if (!parameters.isObject())
            fail(QStringLiteral("parameters"), QStringLiteral("ожидается объект параметров"));
        const QJsonObject list = parameters.toObject();
        for (auto it = list.begin(); it != list.end(); ++it) {
            const int index = parameterIndex(it.key());
            readParameter(TLawParameter(index), it.value(), complete,
                          rules.Parameters[std::size_t(index)]);
        }
        return rules;
    }

    // What a complete set of rules must hold beyond each entry's own form.
    void validateWhole(const TLawRules &rules) const
    {
        for (int index = 0; index < LawParameterCount; ++index) {
            const TRuleParameter &parameter = rules.Parameters[std::size_t(index)];
            const QString where = QStringLiteral("параметр %1")
                                      .arg(quoted(QString::fromLatin1(ParameterInfo[index].Name)));
            if (!parameter.Present)
                fail(where, QStringLiteral("параметра нет"));
            if (parameter.Description.trimmed().isEmpty())
                fail(where, QStringLiteral("нет описания (description)"));
            if (parameter.Entries.empty() || parameter.Entries.front().FromYear > rules.FirstYear)
                fail(where, QStringLiteral("нет значения на 1 января %1 года, первого года правил")
                                .arg(rules.FirstYear));
        }
        // The disabled child's own amount means nothing where its amount by
        // order is doubled; a figure there would be a mistake in the file.
        const auto &modes = rules.Parameter(TLawParameter::ChildDisabledMode).Entries;
        const auto &amounts = rules.Parameter(TLawParameter::ChildDisabled).Entries;
        for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
            const TRuleEntry *mode = entryOf(modes, year);
            const TRuleEntry *amount = entryOf(amounts, year);
            if (mode->Value.Mode == QStringLiteral("double") && amount->Value.Amount != 0)
                fail(QStringLiteral("параметр «child_disabled», значение с %1-01-01")
                         .arg(amount->FromYear),
                     QStringLiteral("в %1 году child_disabled_mode «double», сумма должна быть 0")
                         .arg(year));
        }
    }

    static const TRuleEntry *entryOf(const std::vector<TRuleEntry> &entries, int year)
    {
        const TRuleEntry *found = nullptr;
        for (const TRuleEntry &entry : entries) {
            if (entry.FromYear > year)
                break;
            found = &entry;
        }
        return found;
    }

private:
    void onlyKeys(const QJsonObject &object, const QString &where,
                  std::initializer_list<const char *> keys) const
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = std::any_of(keys.begin(), keys.end(), [&](const char *key) {
                return it.key() == QLatin1StringView(key);
            });
            if (!known)
                fail(where, QStringLiteral("неизвестное поле %1").arg(quoted(it.key().left(80))));
        }
    }

    static bool isInteger(const QJsonValue &value, qint64 low, qint64 high)
    {
        if (!value.isDouble())
            return false;
        const double number = value.toDouble();
        return std::isfinite(number) && std::floor(number) == number && number >= double(low) &&
               number <= double(high);
    }

    void readYears(const QJsonValue &value, TLawRules &rules) const
    {
        const QString where = QStringLiteral("years");
        if (!value.isObject())
            fail(where, QStringLiteral("ожидается объект {\"from\": год, \"to\": год}"));
        const QJsonObject years = value.toObject();
        onlyKeys(years, where, {"from", "to"});
        const QJsonValue from = years.value(QStringLiteral("from"));
        const QJsonValue to = years.value(QStringLiteral("to"));
        for (const QJsonValue &year : {from, to}) {
            if (!isInteger(year, EarliestRuleYear, LatestRuleYear))
                fail(where, QStringLiteral("год должен быть целым числом от %1 до %2, а не %3")
                                .arg(EarliestRuleYear)
                                .arg(LatestRuleYear)
                                .arg(jsonText(year)));
        }
        rules.FirstYear = int(from.toDouble());
        rules.LastYear = int(to.toDouble());
        if (rules.FirstYear > rules.LastYear)
            fail(
                where,
                QStringLiteral("from (%1) позже to (%2)").arg(rules.FirstYear).arg(rules.LastYear));
    }

    void readNotes(const QJsonValue &value, TLawRules &rules) const
    {
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(QStringLiteral("notes"), QStringLiteral("ожидается массив строк"));
        for (const QJsonValue note : value.toArray()) {
            if (!note.isString())
                fail(QStringLiteral("notes"),
                     QStringLiteral("ожидается строка, а не %1").arg(jsonText(note)));
            rules.Notes << note.toString();
        }
    }

    int parameterIndex(const QString &name) const
    {
        for (int index = 0; index < LawParameterCount; ++index) {
            if (name == QLatin1StringView(ParameterInfo[index].Name))
                return index;
        }
        fail(QStringLiteral("parameters"),
             QStringLiteral("неизвестный параметр %1").arg(quoted(name.left(80))));
    }

    void readParameter(TLawParameter parameter, const QJsonValue &value, bool complete,
                       TRuleParameter &out) const
    {
        const TParameterInfo &info = ParameterInfo[std::size_t(parameter)];
        const QString where =
            QStringLiteral("параметр %1").arg(quoted(QLatin1StringView(info.Name)));
        if (!value.isObject())
            fail(where, QStringLiteral("ожидается объект"));
        const QJsonObject object = value.toObject();
        onlyKeys(object, where, {"description", "unit", "values"});

        const QJsonValue description = object.value(QStringLiteral("description"));
        if (!description.isUndefined() && !description.isString())
            fail(where, QStringLiteral("description должно быть строкой"));
        out.Description = description.toString();
        if (complete && out.Description.trimmed().isEmpty())
            fail(where, QStringLiteral("нет описания (description)"));

        const QJsonValue unit = object.value(QStringLiteral("unit"));
        if (unit != QLatin1StringView(unitName(info.Unit)))
            fail(where, QStringLiteral("единица (unit) должна быть «%1», а не %2")
                            .arg(QLatin1StringView(unitName(info.Unit)), jsonText(unit)));

        const QJsonValue values = object.value(QStringLiteral("values"));
        if (!values.isArray() || values.toArray().isEmpty())
            fail(where, QStringLiteral("values должно быть непустым массивом"));
        const QJsonArray list = values.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            TRuleEntry entry = readEntry(parameter, list.at(i),
                                         QStringLiteral("%1, значение № %2").arg(where).arg(i + 1));
            if (!out.Entries.empty() && entry.FromYear <= out.Entries.back().FromYear)
                fail(QStringLiteral("%1, значение с %2-01-01").arg(where).arg(entry.FromYear),
                     QStringLiteral("значения должны идти по возрастанию даты, без повторов"));
            out.Entries.push_back(std::move(entry));
        }
        out.Present = true;
    }

    TRuleEntry readEntry(TLawParameter parameter, const QJsonValue &value, QString where) const
    {
        if (!value.isObject())
            fail(where, QStringLiteral("ожидается объект"));
        const QJsonObject object = value.toObject();
        onlyKeys(object, where, {"from", "value", "law", "source"});

        TRuleEntry entry;
        const QJsonValue from = object.value(QStringLiteral("from"));
        static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
        const QRegularExpressionMatch date = datePattern.match(from.toString());
        if (!from.isString() || !date.hasMatch())
            fail(where,
                 QStringLiteral("from должно быть датой ГГГГ-ММ-ДД, а не %1").arg(jsonText(from)));
        if (date.captured(2) != QStringLiteral("01") || date.captured(3) != QStringLiteral("01"))
            fail(where, QStringLiteral("дата %1 не 1 января: правила меняются только с начала года")
                            .arg(quoted(from.toString())));
        entry.FromYear = date.captured(1).toInt();
        if (entry.FromYear < EarliestRuleYear || entry.FromYear > LatestRuleYear)
            fail(where, QStringLiteral("год даты %1 вне %2-%3")
                            .arg(quoted(from.toString()))
                            .arg(EarliestRuleYear)
                            .arg(LatestRuleYear));
        where = QStringLiteral("%1 (с %2)").arg(where, from.toString());

        for (const char *key : {"law", "source"}) {
            const QJsonValue text = object.value(QLatin1StringView(key));
            if (!text.isString() || text.toString().trimmed().isEmpty())
                fail(where, QStringLiteral("нет поля %1: нужна непустая строка")
                                .arg(QLatin1StringView(key)));
        }
        entry.Law = object.value(QStringLiteral("law")).toString();
        entry.Source = object.value(QStringLiteral("source")).toString();
        entry.Value = readValue(parameter, object.value(QStringLiteral("value")), where);
        return entry;
    }

    TRuleValue readValue(TLawParameter parameter, const QJsonValue &value,
                         const QString &where) const
    {
        TRuleValue result;
        const TRuleUnit unit = ParameterInfo[std::size_t(parameter)].Unit;
        switch (unit) {
        case TRuleUnit::Rub:
            if (value.isNull())
                return result; // no limit
            [[fallthrough]];
        case TRuleUnit::RubMonth:
        case TRuleUnit::RubYear:
            if (!isInteger(value, 0, MaxRuleAmount))
                fail(where,
                     QStringLiteral("сумма должна быть целым числом рублей от 0 до %1%2, "
                                    "а не %3")
                         .arg(MaxRuleAmount)
                         .arg(unit == TRuleUnit::Rub ? QStringLiteral(" или null") : QString())
                         .arg(jsonText(value)));
            result.Amount = qint64(value.toDouble());
            return result;
        case TRuleUnit::Factor:
            if (!isInteger(value, 1, MaxRuleFactor))
                fail(where, QStringLiteral("множитель должен быть целым числом от 1 до %1, а не %2")
                                .arg(MaxRuleFactor)
                                .arg(jsonText(value)));
            result.Amount = qint64(value.toDouble());
            return result;
        case TRuleUnit::Bool:
            if (!value.isBool())
                fail(where,
                     QStringLiteral("ожидается true или false, а не %1").arg(jsonText(value)));
            result.Flag = value.toBool();
            return result;
        case TRuleUnit::Mode: {
            const QStringList modes = modesOf(parameter);
            if (!value.isString() || !modes.contains(value.toString()))
                fail(where, QStringLiteral("ожидается одно из: %1, а не %2")
                                .arg(modes.join(QStringLiteral(", ")), jsonText(value)));
            result.Mode = value.toString();
            return result;
        }
        case TRuleUnit::Scale:
            result.Scale = readScale(value, where);
            return result;
        }
        return result;
    }

    std::vector<TRateBracket> readScale(const QJsonValue &value, const QString &where) const
    {
        if (!value.isArray() || value.toArray().isEmpty())
            fail(where, QStringLiteral("шкала должна быть непустым массивом ступеней"));
        std::vector<TRateBracket> scale;
        const QJsonArray brackets = value.toArray();
        for (qsizetype i = 0; i < brackets.size(); ++i) {
            const QString step = QStringLiteral("%1, ступень № %2").arg(where).arg(i + 1);
            if (!brackets.at(i).isObject())
                fail(step,
                     QStringLiteral("ожидается объект {\"above\": ..., \"rate_percent\": ...}"));
            const QJsonObject bracket = brackets.at(i).toObject();
            onlyKeys(bracket, step, {"above", "rate_percent"});
            const QJsonValue above = bracket.value(QStringLiteral("above"));
            const QJsonValue rate = bracket.value(QStringLiteral("rate_percent"));
            if (!isInteger(above, 0, MaxRuleAmount))
                fail(step,
                     QStringLiteral("above должно быть целым числом рублей от 0 до %1, а не %2")
                         .arg(MaxRuleAmount)
                         .arg(jsonText(above)));
            if (!isInteger(rate, 0, 100))
                fail(step, QStringLiteral("rate_percent должно быть целым числом от 0 до 100, "
                                          "а не %1")
                               .arg(jsonText(rate)));
            const TRateBracket next{qint64(above.toDouble()), int(rate.toDouble())};
            if (scale.empty() && next.Above != 0)
                fail(step, QStringLiteral("первая ступень должна начинаться с 0"));
            if (!scale.empty() && next.Above <= scale.back().Above)
                fail(step, QStringLiteral("above должно расти от ступени к ступени"));
            scale.push_back(next);
        }
        return scale;
    }

    QString m_fileName;
};

TLawRules builtInRules()
{
    const QString name = QStringLiteral(":/rules/ndfl-rules.json");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw ERulesError(QStringLiteral("Встроенный файл правил %1 не найден").arg(quoted(name)));
    return ParseRules(file.readAll(), name, true);
}

qint64 amountOf(const TRuleEntry *entry)
{
    return entry->Value.Amount.value_or(0);
}

TRuleUnit lawParameterUnit(TLawParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Unit;
}

} // namespace

const char *LawParameterName(TLawParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Name;
}

TLawRules ParseRules(const QByteArray &json, const QString &fileName, bool complete)
{
    const TRulesReader reader(fileName);
    TLawRules rules = reader.read(json, complete);
    if (complete)
        reader.validateWhole(rules);
    return rules;
}

TLawRules ReadRulesFile(const QString &path)
{
    // Rules are a few dozen kilobytes; anything far larger is not a rules file.
    constexpr qint64 MaxSize = 4 * 1024 * 1024;
    const QFileInfo info(path);
    if (!info.exists())
        throw ERulesError(QStringLiteral("Файл правил %1 не найден").arg(quoted(path)));
    if (!info.isFile())
        throw ERulesError(QStringLiteral("Файл правил %1: это не обычный файл").arg(quoted(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ERulesError(
            QStringLiteral("Файл правил %1 не открыт: %2").arg(quoted(path), file.errorString()));
    const QByteArray bytes = file.read(MaxSize + 1);
    if (bytes.size() > MaxSize)
        throw ERulesError(
            QStringLiteral("Файл правил %1 больше %2 байт").arg(quoted(path)).arg(MaxSize));
    return ParseRules(bytes, path, false);
}

const TLawRules &BuiltInRules()
{
    static const TLawRules rules = builtInRules();
    return rules;
}

TLawRules MergeRules(const TLawRules &base, const TLawRules &extra, const QString &extraName)
{
    TLawRules merged = base;
    merged.FirstYear = std::min(base.FirstYear, extra.FirstYear);
    merged.LastYear = std::max(base.LastYear, extra.LastYear);
    merged.Notes += extra.Notes;
    for (int index = 0; index < LawParameterCount; ++index) {
        const TRuleParameter &from = extra.Parameters[std::size_t(index)];
        if (!from.Present)
            continue;
        TRuleParameter &to = merged.Parameters[std::size_t(index)];
        to.Present = true;
        if (!from.Description.trimmed().isEmpty())
            to.Description = from.Description;
        for (const TRuleEntry &entry : from.Entries) {
            const auto at =
                std::lower_bound(to.Entries.begin(), to.Entries.end(), entry.FromYear,
                                 [](const TRuleEntry &e, int year) { return e.FromYear < year; });
            if (at != to.Entries.end() && at->FromYear == entry.FromYear)
                *at = entry;
            else
                to.Entries.insert(at, entry);
        }
    }
    TRulesReader(extraName).validateWhole(merged);
    return merged;
}

void ValidateRules(const TLawRules &rules, const QString &fileName)
{
    TRulesReader(fileName).validateWhole(rules);
}

bool CoversYear(const TLawRules &rules, int year)
{
    return year >= rules.FirstYear && year <= rules.LastYear;
}

TLawYear ResolveLawYear(const TLawRules &rules, int year)
{
    TLawYear law;
    law.Year = year;
    for (int index = 0; index < LawParameterCount; ++index) {
        const TRuleEntry *entry =
            TRulesReader::entryOf(rules.Parameters[std::size_t(index)].Entries, year);
        if (entry == nullptr)
            throw ERulesError(QStringLiteral("Правила не охватывают %1 год").arg(year));
        law.Entries[std::size_t(index)] = entry;
    }
    const auto entry = [&law](TLawParameter p) { return law.Entries[std::size_t(p)]; };
    law.Personal400 = amountOf(entry(TLawParameter::Personal400));
    law.Personal400Limit = entry(TLawParameter::Personal400Limit)->Value.Amount;
    law.Veteran500 = amountOf(entry(TLawParameter::Veteran500));
    law.Chernobyl3000 = amountOf(entry(TLawParameter::Chernobyl3000));
    law.ChildFirst = amountOf(entry(TLawParameter::ChildFirst));
    law.ChildSecond = amountOf(entry(TLawParameter::ChildSecond));
    law.ChildThird = amountOf(entry(TLawParameter::ChildThird));
    law.ChildDisabled = amountOf(entry(TLawParameter::ChildDisabled));
    const QString &mode = entry(TLawParameter::ChildDisabledMode)->Value.Mode;
    law.ChildDisabledMode = mode == QStringLiteral("instead") ? TChildDisabledMode::Instead
                            : mode == QStringLiteral("added") ? TChildDisabledMode::Added
                                                              : TChildDisabledMode::Double;
    law.ChildRefusalFactor = amountOf(entry(TLawParameter::ChildRefusalFactor));
    law.ChildLimit = entry(TLawParameter::ChildLimit)->Value.Amount;
    law.AllowanceGift = amountOf(entry(TLawParameter::AllowanceGift));
    law.AllowanceMaterialAid = amountOf(entry(TLawParameter::AllowanceMaterialAid));
    law.AllowanceMedicine = amountOf(entry(TLawParameter::AllowanceMedicine));
    law.SanatoriumVoucherExempt = entry(TLawParameter::SanatoriumVoucherExempt)->Value.Flag;
    law.BereavementAidExempt = entry(TLawParameter::BereavementAidExempt)->Value.Flag;
    law.RateScale = entry(TLawParameter::RateScale)->Value.Scale;
    return law;
}

QString RuleValueText(TLawParameter parameter, const TRuleValue &value)
{
    switch (lawParameterUnit(parameter)) {
    case TRuleUnit::Rub:
        if (!value.Amount)
            return QStringLiteral("без ограничения");
        [[fallthrough]];
    case TRuleUnit::RubMonth:
    case TRuleUnit::RubYear:
    case TRuleUnit::Factor:
        return QString::number(value.Amount.value_or(0));
    case TRuleUnit::Bool:
        return value.Flag ? QStringLiteral("да") : QStringLiteral("нет");
    case TRuleUnit::Mode:
        return value.Mode;
    case TRuleUnit::Scale: {
        QStringList brackets;
        for (const TRateBracket &bracket : value.Scale)
            brackets << QStringLiteral("%1 % свыше %2").arg(bracket.RatePercent).arg(bracket.Above);
        return brackets.join(QStringLiteral("; "));
    }
    }
    return {};
}
