// SPDX-License-Identifier: MIT

#include "tax/law/LawRules.h"

#include "platform/JsonTree.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace {

// One row per law parameter, built from the MONTHTAX_LAW_PARAMETERS list, so a row's position is
// the numeric value of its TLawParameter. LawParameterName, LawParameterUnit, parameterIndex and
// readParameter all index or scan this array on that basis. Each row's kind decides how readValue
// checks and converts that parameter's values.
constexpr std::array<TParameterInfo<TRuleKind>, LawParameterCount> ParameterInfo = {{
#define MONTHTAX_LAW_INFO(name, key, unit, kind) {key, unit, TRuleKind::kind},
    MONTHTAX_LAW_PARAMETERS(MONTHTAX_LAW_INFO)
#undef MONTHTAX_LAW_INFO
}};

// The modes of a mode parameter in the file's words, in the order of its enum.
QStringList modesOf(TRuleKind kind)
{
    // A mode's position in this list becomes its enum value in readValue, and RuleValueText maps
    // the enum back through the same list. For example, "instead" is index 1 and becomes
    // TChildDisabledMode(1).
    if (kind == TRuleKind::DisabledMode)
        return {QStringLiteral("double"), QStringLiteral("instead"), QStringLiteral("added")};
    if (kind == TRuleKind::RoundingMode)
        return {QStringLiteral("roubles_half_up")};
    // Any kind other than the two modes gets an empty list.
    return {};
}

// A null entry before any value is not yet in the law; one after a value is
// the law abolishing it.
void settleNoValueReasons(TRuleParameter &parameter)
{
    // Becomes true at the first real value and stays true. For example, entries null (2020), 400
    // (2021) and null (2023) get NotYetInLaw, then the value, then Abolished.
    bool valued = false;
    for (TRuleEntry &entry : parameter.Entries) {
        if (auto *none = std::get_if<TNoValue>(&entry.Value))
            none->Reason = valued ? TNoValueReason::Abolished : TNoValueReason::NotYetInLaw;
        else
            valued = true;
    }
}

QString quoted(const QString &text)
{
    // Wraps text in guillemets for error messages.
    return QStringLiteral("«%1»").arg(text);
}

// Renders a JSON value briefly for error messages. Strings are cut to 80 characters, and doubles
// are printed with 17 significant digits so the figure shown matches the one read.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Prints 17 significant digits, enough to tell apart two doubles that would print alike at
        // the default precision.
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
    // Reached only for Undefined, which is what a missing key yields.
    return QStringLiteral("ничего");
}

// A value of the tree as Qt's JSON types, which the reader walks. A number
// is taken as Qt's own reader takes it: a whole number within 64 bits as
// one, any other as a double.
QJsonValue qtValueOf(const TJsonTree &tree, int index)
{
    // The tree is walked recursively from this node; arrays and objects convert their children in
    // the order the tree gives them.
    const TJsonTree::TNode &node = tree.Node(index);
    switch (node.Kind) {
    case TJsonTree::TKind::Null:
        break;
    case TJsonTree::TKind::False:
        return false;
    case TJsonTree::TKind::True:
        return true;
    case TJsonTree::TKind::Number: {
        const QByteArray digits = node.Raw.toByteArray();
        bool whole = false;
        const qint64 integer = digits.toLongLong(&whole);
        if (whole)
            return integer;
        return digits.toDouble();
    }
    case TJsonTree::TKind::String:
        return tree.Text(index);
    case TJsonTree::TKind::Array: {
        QJsonArray array;
        for (const int child : tree.Children(index))
            array.append(qtValueOf(tree, child));
        return array;
    }
    case TJsonTree::TKind::Object: {
        QJsonObject object;
        for (const int child : tree.Children(index))
            object.insert(tree.KeyText(child), qtValueOf(tree, child));
        return object;
    }
    }
    // Null nodes break out of the switch and land here.
    return QJsonValue(QJsonValue::Null);
}

// Reads one file; every fault ends the reading with a message that names the
// file, the entry and what is wrong.
class TRulesReader final {
public:
    explicit TRulesReader(const QString &fileName) : m_fileName(fileName) {}

    // Never returns. It always throws ERulesError, so the code after a fail call runs only when
    // the check passed. An empty `where` leaves out the location part of the message.
    [[noreturn]] void fail(const QString &where, const QString &what) const
    {
        if (where.isEmpty())
            throw ERulesError(QStringLiteral("Файл правил %1: %2").arg(quoted(m_fileName), what));
        throw ERulesError(
            QStringLiteral("Файл правил %1: %2: %3").arg(quoted(m_fileName), where, what));
    }

    // Checks run in this order: strict parse, root must be an object, only known top-level keys,
    // format tag, years, notes, then parameters, income codes and deduction codes. The first fault
    // throws. With `complete` false, a missing description is allowed; parameters missing from the
    // file stay not Present.
    TLawRules read(const QByteArray &json, bool complete) const
    {
        // Read once, by the strict tree, which refuses a repeated key that
        // QJsonDocument would let pass keeping the last.
        TJsonTree tree;
        // A parse failure reports either the object holding a repeated key, or the parse error
        // text and its character offset.
        if (!tree.Parse(json)) {
            const TJsonTree::TError &error = tree.Error();
            if (error.RepeatedIn)
                fail(*error.RepeatedIn,
                     QStringLiteral("поле %1 повторяется").arg(quoted(error.What.left(80))));
            fail({},
                 QStringLiteral("это не JSON (%1, символ %2)").arg(error.What).arg(error.Offset));
        }
        if (tree.Node(0).Kind != TJsonTree::TKind::Object)
            fail({}, QStringLiteral("это не объект JSON"));
        // The root is converted once to Qt's types, and every later check walks this converted
        // copy.
        const QJsonObject root = qtValueOf(tree, 0).toObject();
        onlyKeys(root, {},
                 {"format", "years", "notes", "parameters", "income_codes", "deduction_codes"});

        // A missing format reads as Undefined, which never equals the string, so it fails just as
        // a wrong value does.
        if (root.value(QStringLiteral("format")) != QStringLiteral("monthtax-rules/1"))
            fail(QStringLiteral("format"),
                 QStringLiteral("ожидается «monthtax-rules/1», а не %1")
                     .arg(jsonText(root.value(QStringLiteral("format")))));

        TLawRules rules;
        // Years are read first, so FirstYear and LastYear are set before anything else is read.
        // readYears fails if the "years" key is absent.
        readYears(root.value(QStringLiteral("years")), rules);
        readNotes(root.value(QStringLiteral("notes")), rules);

        const QJsonValue parameters = root.value(QStringLiteral("parameters"));
        // Unlike income_codes and deduction_codes, the parameters object is required, though it
        // may be empty when reading a partial file.
        if (!parameters.isObject())
            fail(QStringLiteral("parameters"), QStringLiteral("ожидается объект параметров"));
        const QJsonObject list = parameters.toObject();
        for (auto it = list.begin(); it != list.end(); ++it) {
            // An unknown parameter name throws inside parameterIndex, so only valid indexes reach
            // the array below.
            const int index = parameterIndex(it.key());
            readParameter(TLawParameter(index), it.value(), complete,
                          rules.Parameters[std::size_t(index)]);
        }
        const QJsonValue codes = root.value(QStringLiteral("income_codes"));
        // Absent is allowed here. Undefined.toObject() gives an empty object, so the loop below
        // simply does nothing.
        if (!codes.isUndefined() && !codes.isObject())
            fail(QStringLiteral("income_codes"), QStringLiteral("ожидается объект кодов дохода"));
        const QJsonObject codeList = codes.toObject();
        for (auto it = codeList.begin(); it != codeList.end(); ++it)
            readIncomeCode(it.key(), it.value(), complete, rules.IncomeCodes[it.key()]);
        const QJsonValue deductions = root.value(QStringLiteral("deduction_codes"));
        if (!deductions.isUndefined() && !deductions.isObject())
            fail(QStringLiteral("deduction_codes"),
                 QStringLiteral("ожидается объект кодов вычета"));
        const QJsonObject deductionList = deductions.toObject();
        for (auto it = deductionList.begin(); it != deductionList.end(); ++it)
            readDeductionCode(it.key(), it.value(), complete, rules.DeductionCodes[it.key()]);
        return rules;
    }

    // What a complete set of rules must hold beyond each entry's own form.
    void validateWhole(const TLawRules &rules) const
    {
        // Each parameter must be present, described, and have an entry starting no later than
        // FirstYear. This guarantees EntryOn finds an entry for every covered year, which
        // validateYear and ResolveLawYear then dereference. For example, with FirstYear 2020, a
        // first entry from 2021 fails.
        for (int index = 0; index < LawParameterCount; ++index) {
            const TRuleParameter &parameter = rules.Parameters[std::size_t(index)];
            const QString where = QStringLiteral("параметр %1")
                                      .arg(quoted(QString::fromLatin1(ParameterInfo[index].Name)));
            if (!parameter.Present)
                fail(where, QStringLiteral("параметра нет"));
            if (parameter.Description.trimmed().isEmpty())
                fail(where, QStringLiteral("нет описания (description)"));
            // An empty entry list is caught before front() is called.
            if (parameter.Entries.empty() || parameter.Entries.front().FromYear > rules.FirstYear)
                fail(where, QStringLiteral("нет значения на 1 января %1 года, первого года правил")
                                .arg(rules.FirstYear));
        }
        // The income table's columns must have a treatment in every year.
        for (const char *code : TableIncomeCodes) {
            const QString name = QString::fromLatin1(code);
            const auto found = rules.IncomeCodes.find(name);
            // A code that is missing and a code that is declared but not Present fail the same
            // way.
            if (found == rules.IncomeCodes.end() || !found->second.Present)
                fail(QStringLiteral("income_codes"),
                     QStringLiteral("нет кода дохода %1").arg(quoted(name)));
            const TRuleParameter &treatment = found->second;
            // Checks every year in the range, inclusive. A null entry in any year fails, even when
            // a later year has a value again.
            for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
                const TRuleEntry *entry = treatment.EntryOn(year);
                if (entry == nullptr || std::holds_alternative<TNoValue>(entry->Value))
                    fail(QStringLiteral("код дохода %1").arg(quoted(name)),
                         QStringLiteral("нет значения на %1 год").arg(year));
            }
        }
        // Checks every income code, including ones outside TableIncomeCodes.
        for (const auto &[code, treatment] : rules.IncomeCodes) {
            if (!treatment.Present || treatment.Description.trimmed().isEmpty())
                fail(QStringLiteral("код дохода %1").arg(quoted(code)),
                     QStringLiteral("нет названия (description)"));
        }
        for (const auto &[code, meaning] : rules.DeductionCodes) {
            if (!meaning.Present || meaning.Description.trimmed().isEmpty())
                fail(QStringLiteral("код вычета %1").arg(quoted(code)),
                     QStringLiteral("нет названия (description)"));
        }
        // Runs only after every parameter has passed the coverage check above, which the entry
        // lambda in validateYear relies on.
        for (int year = rules.FirstYear; year <= rules.LastYear; ++year)
            validateYear(rules, year);
    }

    // What one year's values must agree on.
    void validateYear(const TLawRules &rules, int year) const
    {
        // Dereferences without a null check. validateWhole calls this only after confirming each
        // parameter has an entry from FirstYear onward.
        const auto entry = [&rules, year](TLawParameter p) -> const TRuleEntry & {
            return *rules.Parameter(p).EntryOn(year);
        };
        // A missing or abolished amount counts as 0. So a deduction that is null in a year never
        // triggers the checks below.
        const auto amount = [&entry](TLawParameter p) {
            return std::holds_alternative<TNoValue>(entry(p).Value)
                       ? 0
                       : std::get<qint64>(entry(p).Value);
        };
        // The disabled child's own amount means nothing where its amount by
        // order is doubled; a figure there would be a mistake in the file.
        for (const TLawParameter disabled :
             {TLawParameter::ChildDisabled, TLawParameter::ChildDisabledGuardian}) {
            // The mode parameter's kind is DisabledMode, and readValue never yields TNoValue for
            // that kind, so this get always finds a mode.
            if (std::get<TChildDisabledMode>(entry(TLawParameter::ChildDisabledMode).Value) ==
                    TChildDisabledMode::Double &&
                amount(disabled) != 0)
                fail(QStringLiteral("параметр %1, значение с %2-01-01")
                         .arg(quoted(QLatin1StringView(LawParameterName(disabled))))
                         .arg(entry(disabled).FromYear),
                     QStringLiteral("в %1 году child_disabled_mode «double», сумма должна быть 0")
                         .arg(year));
        }
        // A deduction the law limits by income is granted only with its limit.
        const auto requireLimit = [&](std::initializer_list<TLawParameter> deductions,
                                      TLawParameter limit) {
            // A limit with a figure satisfies the rule. Only a null limit makes the deductions'
            // amounts matter.
            if (!std::holds_alternative<TNoValue>(entry(limit).Value))
                return;
            for (const TLawParameter deduction : deductions) {
                // For example, a Personal400 of 400 in a year whose Personal400Limit is null fails
                // here, while an amount of 0 passes.
                if (amount(deduction) == 0)
                    continue;
                // The message points at the limit's entry, since that null is what must change,
                // and names the deduction and amount that need it.
                fail(QStringLiteral("параметр %1, значение с %2-01-01")
                         .arg(quoted(QLatin1StringView(LawParameterName(limit))))
                         .arg(entry(limit).FromYear),
                     QStringLiteral("в %1 году %2 = %3, а лимит дохода для него отменен (null): "
                                    "нужна сумма лимита")
                         .arg(year)
                         .arg(QLatin1StringView(LawParameterName(deduction)))
                         .arg(amount(deduction)));
            }
        };
        requireLimit({TLawParameter::Personal400}, TLawParameter::Personal400Limit);
        requireLimit({TLawParameter::ChildFirst, TLawParameter::ChildSecond,
                      TLawParameter::ChildThird, TLawParameter::ChildDisabled,
                      TLawParameter::ChildDisabledGuardian},
                     TLawParameter::ChildLimit);
    }

private:
    // Rejects the first key not in `keys`. A missing key is not checked here; each caller checks
    // required keys itself. Keys in messages are cut to 80 characters.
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

    // Requires a JSON number that is finite, whole, and within [low, high] inclusive. For example,
    // 1.5 fails on floor, and 2e3 passes as 2000 when the range allows it.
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
        // Both bounds are required. A missing "from" or "to" is Undefined and fails isInteger
        // below.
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
        // The range check above makes these int conversions exact.
        rules.FirstYear = int(from.toDouble());
        rules.LastYear = int(to.toDouble());
        // Equal years are allowed, covering a single year.
        if (rules.FirstYear > rules.LastYear)
            fail(
                where,
                QStringLiteral("from (%1) позже to (%2)").arg(rules.FirstYear).arg(rules.LastYear));
    }

    void readNotes(const QJsonValue &value, TLawRules &rules) const
    {
        // Notes are optional. When present, each note must be a string and is appended in file
        // order.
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

    // Linear scan over all parameter names. It returns only on a match; otherwise fail throws.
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
        // The unit and kind come from the parameter's row, so every parameter's file entry must
        // name exactly that unit.
        const auto &info = ParameterInfo[std::size_t(parameter)];
        readDated(info.Kind, QLatin1StringView(info.Unit),
                  QStringLiteral("параметр %1").arg(quoted(QLatin1StringView(info.Name))), value,
                  complete, out);
    }

    // An income code: its name and its treatment by date, as a parameter
    // without a unit.
    void readIncomeCode(const QString &code, const QJsonValue &value, bool complete,
                        TRuleParameter &out) const
    {
        // One to 40 characters from digits, lowercase Latin letters and underscore. The check runs
        // before readDated, so a bad code is reported under income_codes rather than under the
        // code itself.
        static const QRegularExpression codePattern(QStringLiteral("^[0-9a-z_]{1,40}$"));
        const QString where = QStringLiteral("код дохода %1").arg(quoted(code.left(80)));
        if (!codePattern.match(code).hasMatch())
            fail(QStringLiteral("income_codes"),
                 QStringLiteral("код %1 не из цифр и строчных латинских букв")
                     .arg(quoted(code.left(80))));
        // An empty unit word means a "unit" key is rejected for codes.
        readDated(TRuleKind::IncomeTreatment, {}, where, value, complete, out);
    }

    // A deduction code: its name and its meaning by date.
    void readDeductionCode(const QString &code, const QJsonValue &value, bool complete,
                           TRuleParameter &out) const
    {
        // One to 10 digits only.
        static const QRegularExpression codePattern(QStringLiteral("^[0-9]{1,10}$"));
        if (!codePattern.match(code).hasMatch())
            fail(QStringLiteral("deduction_codes"),
                 QStringLiteral("код %1 не из цифр").arg(quoted(code.left(80))));
        readDated(TRuleKind::DeductionMeaning, {},
                  QStringLiteral("код вычета %1").arg(quoted(code)), value, complete, out);
    }

    // Values by date of a parameter or a code; `unit` empty where none is
    // written.
    void readDated(TRuleKind kind, QLatin1StringView unitWord, const QString &where,
                   const QJsonValue &value, bool complete, TRuleParameter &out) const
    {
        // Fills `out` in place, and the callers pass a freshly created slot. Entries must arrive
        // in strictly rising year order. After reading, the NotYet/Abolished reasons are settled
        // and the parameter is marked Present.
        if (!value.isObject())
            fail(where, QStringLiteral("ожидается объект"));
        const QJsonObject object = value.toObject();
        // Only parameters with a unit may, and must, carry the "unit" key.
        if (unitWord.isEmpty())
            onlyKeys(object, where, {"description", "values"});
        else
            onlyKeys(object, where, {"description", "unit", "values"});

        const QJsonValue description = object.value(QStringLiteral("description"));
        // A missing description reads as an empty string. It is rejected only when `complete` is
        // true.
        if (!description.isUndefined() && !description.isString())
            fail(where, QStringLiteral("description должно быть строкой"));
        out.Description = description.toString();
        if (complete && out.Description.trimmed().isEmpty())
            fail(where, QStringLiteral("нет описания (description)"));

        const QJsonValue unit = object.value(QStringLiteral("unit"));
        // A missing unit is Undefined, which never equals the unit word, so it fails too.
        if (!unitWord.isEmpty() && unit != unitWord)
            fail(where, QStringLiteral("единица (unit) должна быть «%1», а не %2")
                            .arg(unitWord, jsonText(unit)));

        const QJsonValue values = object.value(QStringLiteral("values"));
        // A missing or empty array is refused. A Present parameter therefore always has at least
        // one entry.
        if (!values.isArray() || values.toArray().isEmpty())
            fail(where, QStringLiteral("values должно быть непустым массивом"));
        const QJsonArray list = values.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            TRuleEntry entry = readEntry(kind, list.at(i),
                                         QStringLiteral("%1, значение № %2").arg(where).arg(i + 1));
            // For example, years 2020 then 2020 (a repeat) or 2021 then 2020 (backwards) both fail
            // here. 2020 then 2022 passes.
            if (!out.Entries.empty() && entry.FromYear <= out.Entries.back().FromYear)
                fail(QStringLiteral("%1, значение с %2-01-01").arg(where).arg(entry.FromYear),
                     QStringLiteral("значения должны идти по возрастанию даты, без повторов"));
            out.Entries.push_back(std::move(entry));
        }
        // Runs after all entries are in, since a null's reason depends on whether any earlier
        // entry had a value.
        settleNoValueReasons(out);
        out.Present = true;
    }

    // Each entry must have a from date on 1 January within the allowed years, plus non-blank law
    // and source strings. The value is read last and checked by kind. `where` gains the date after
    // the date is checked, so later messages name the entry by its date.
    TRuleEntry readEntry(TRuleKind kind, const QJsonValue &value, QString where) const
    {
        if (!value.isObject())
            fail(where, QStringLiteral("ожидается объект"));
        const QJsonObject object = value.toObject();
        onlyKeys(object, where, {"from", "value", "law", "source"});

        TRuleEntry entry;
        const QJsonValue from = object.value(QStringLiteral("from"));
        static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
        // A non-string "from" gives an empty string, which does not match, so both tests below
        // fail the same way.
        const QRegularExpressionMatch date = datePattern.match(from.toString());
        if (!from.isString() || !date.hasMatch())
            fail(where,
                 QStringLiteral("from должно быть датой ГГГГ-ММ-ДД, а не %1").arg(jsonText(from)));
        // For example, "2024-01-01" passes with FromYear 2024, while "2024-07-01" fails here.
        if (date.captured(2) != QStringLiteral("01") || date.captured(3) != QStringLiteral("01"))
            fail(where, QStringLiteral("дата %1 не 1 января: правила меняются только с начала года")
                            .arg(quoted(from.toString())));
        // The pattern guarantees four digits, so toInt succeeds. The range check follows.
        entry.FromYear = date.captured(1).toInt();
        if (entry.FromYear < EarliestRuleYear || entry.FromYear > LatestRuleYear)
            fail(where, QStringLiteral("год даты %1 вне %2-%3")
                            .arg(quoted(from.toString()))
                            .arg(EarliestRuleYear)
                            .arg(LatestRuleYear));
        where = QStringLiteral("%1 (с %2)").arg(where, from.toString());

        for (const char *key : {"law", "source"}) {
            const QJsonValue text = object.value(QLatin1StringView(key));
            // Both keys are required, and blank-only text counts as missing.
            if (!text.isString() || text.toString().trimmed().isEmpty())
                fail(where, QStringLiteral("нет поля %1: нужна непустая строка")
                                .arg(QLatin1StringView(key)));
        }
        entry.Law = object.value(QStringLiteral("law")).toString();
        entry.Source = object.value(QStringLiteral("source")).toString();
        // A missing "value" key is Undefined. Kinds that accept null do not accept Undefined,
        // since isNull is false for it.
        entry.Value = readValue(kind, object.value(QStringLiteral("value")), where);
        return entry;
    }

    TRuleValue readValue(TRuleKind kind, const QJsonValue &value, const QString &where) const
    {
        // Every kind returns one alternative of TRuleValue or throws. Only Limit, Deduction,
        // SeparateScale, IncomeTreatment and DeductionMeaning accept null, as TNoValue.
        switch (kind) {
        case TRuleKind::Limit:
        case TRuleKind::Deduction:
            if (value.isNull())
                return TNoValue{};
            // A non-null Limit or Deduction is checked as a plain amount.
            [[fallthrough]];
        case TRuleKind::Amount:
            // The message mentions null only for the kinds that accept it.
            if (!isInteger(value, 0, MaxRuleAmount))
                fail(where,
                     QStringLiteral("сумма должна быть целым числом рублей от 0 до %1%2, "
                                    "а не %3")
                         .arg(MaxRuleAmount)
                         .arg(kind != TRuleKind::Amount ? QStringLiteral(" или null") : QString())
                         .arg(jsonText(value)));
            // isInteger has confirmed the double is whole and in range, so the cast is exact.
            return qint64(value.toDouble());
        case TRuleKind::Factor:
            if (!isInteger(value, 1, MaxRuleFactor))
                fail(where, QStringLiteral("множитель должен быть целым числом от 1 до %1, а не %2")
                                .arg(MaxRuleFactor)
                                .arg(jsonText(value)));
            return qint64(value.toDouble());
        case TRuleKind::Flag:
            if (!value.isBool())
                fail(where,
                     QStringLiteral("ожидается true или false, а не %1").arg(jsonText(value)));
            return value.toBool();
        case TRuleKind::DisabledMode:
        case TRuleKind::RoundingMode: {
            const QStringList modes = modesOf(kind);
            // A non-string or unknown word gives -1. A match's list position becomes the enum
            // value.
            const qsizetype mode = value.isString() ? modes.indexOf(value.toString()) : -1;
            if (mode < 0)
                fail(where, QStringLiteral("ожидается одно из: %1, а не %2")
                                .arg(modes.join(QStringLiteral(", ")), jsonText(value)));
            if (kind == TRuleKind::DisabledMode)
                return TChildDisabledMode(mode);
            return TRoundingMode(mode);
        }
        case TRuleKind::SeparateScale:
            if (value.isNull())
                return TNoValue{};
            // A non-null separate scale is read like a required scale.
            [[fallthrough]];
        case TRuleKind::Scale:
            return TRateScale(readScale(value, where));
        case TRuleKind::Percent:
            if (!isInteger(value, 0, 100))
                fail(where, QStringLiteral("процент должен быть целым числом от 0 до 100, а не %1")
                                .arg(jsonText(value)));
            return qint64(value.toDouble());
        case TRuleKind::IncomeTreatment: {
            if (value.isNull())
                return TNoValue{};
            QStringList names;
            // Builds the names for every enum value from 0 through BereavementAid, so a word's
            // position in the list is its enum value.
            for (int i = 0; i <= int(TIncomeTreatment::BereavementAid); ++i)
                names << QLatin1StringView(IncomeTreatmentName(TIncomeTreatment(i)));
            const qsizetype treatment = value.isString() ? names.indexOf(value.toString()) : -1;
            if (treatment < 0)
                fail(where, QStringLiteral("ожидается одно из: %1 или null, а не %2")
                                .arg(names.join(QStringLiteral(", ")), jsonText(value)));
            return TIncomeTreatment(treatment);
        }
        case TRuleKind::DeductionMeaning: {
            if (value.isNull())
                return TNoValue{};
            // Parsing of the word is left to DeductionMeaningOf, which returns nullopt for any
            // word it does not know.
            const std::optional<TDeductionCodeMeaning> meaning =
                value.isString() ? DeductionMeaningOf(value.toString()) : std::nullopt;
            if (!meaning)
                fail(where, QStringLiteral("ожидается personal_400, veteran_500, chernobyl_3000, "
                                           "allowance_… или child_…_…, а не %1")
                                .arg(jsonText(value)));
            return *meaning;
        }
        }
        // Reached only if kind is outside the enum's listed values.
        return {};
    }

    // A scale is a non-empty list of brackets. The first bracket must start at 0, and each later
    // bracket must start strictly higher. For example, [{0, 13}, {5000000, 15}] is accepted;
    // starting at 100 or repeating 0 is refused.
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
            // Both figures passed isInteger, so the casts are exact.
            const TRateBracket next{qint64(above.toDouble()), int(rate.toDouble())};
            // The first bracket must start at zero so that every income falls into some bracket.
            if (scale.empty() && next.Above != 0)
                fail(step, QStringLiteral("первая ступень должна начинаться с 0"));
            if (!scale.empty() && next.Above <= scale.back().Above)
                fail(step, QStringLiteral("above должно расти от ступени к ступени"));
            scale.push_back(next);
        }
        return scale;
    }

    // Used only to name the file in error messages.
    QString m_fileName;
};

// Reads the rules from a Qt resource and requires them to be complete, including validateWhole. A
// missing resource throws ERulesError.
TLawRules builtInRules()
{
    const QString name = QStringLiteral(":/rules/ndfl-rules.json");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw ERulesError(QStringLiteral("Встроенный файл правил %1 не найден").arg(quoted(name)));
    return ParseRules(file.readAll(), name, true);
}

} // namespace

// Indexes ParameterInfo by the enum's numeric value. The enum must be one of the listed
// parameters.
const char *LawParameterName(TLawParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Name;
}

const char *LawParameterUnit(TLawParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Unit;
}

// Looks up a code in the shared map built by ResolveLawYear. That map holds only codes with a real
// value in the year, so both unknown and null codes give nullptr.
const TRuleEntry *TLawYear::IncomeCode(QStringView code) const
{
    const auto found = IncomeCodes->find(code);
    return found == IncomeCodes->end() ? nullptr : &found->second;
}

const TRuleEntry *TLawYear::DeductionCode(QStringView code) const
{
    const auto found = DeductionCodes->find(code);
    return found == DeductionCodes->end() ? nullptr : &found->second;
}

namespace {

// These words build and parse child deduction names. Their positions are the numeric values of the
// order, carer and doubling fields.
constexpr std::array<const char *, 4> ChildOrderWords = {"disabled", "first", "second", "third"};
constexpr std::array<const char *, 3> CarerWords = {"parent", "guardian", "either"};
// The empty first word stands for no doubling. DeductionMeaningName never writes it, and
// DeductionMeaningOf never matches it.
constexpr std::array<const char *, 3> DoublingWords = {"", "single", "refusal"};
} // namespace

// The inverse of DeductionMeaningOf. For example, ChildOrder 1, Carer 0 and Doubling 1 give
// "child_first_parent_single".
QString DeductionMeaningName(const TDeductionCodeMeaning &meaning)
{
    switch (meaning.Kind) {
    case TDeductionCodeKind::Personal400:
        return QStringLiteral("personal_400");
    case TDeductionCodeKind::Veteran500:
        return QStringLiteral("veteran_500");
    case TDeductionCodeKind::Chernobyl3000:
        return QStringLiteral("chernobyl_3000");
    case TDeductionCodeKind::Allowance:
        // An allowance code is named by its allowance treatment's name.
        return QLatin1StringView(IncomeTreatmentName(meaning.Allowance));
    case TDeductionCodeKind::Child:
        break;
    }
    QString name = QStringLiteral("child_%1_%2")
                       .arg(QLatin1StringView(ChildOrderWords[std::size_t(meaning.ChildOrder)]),
                            QLatin1StringView(CarerWords[std::size_t(meaning.Carer)]));
    // The doubling suffix is added only when there is one, so names without doubling have three
    // parts.
    if (meaning.Doubling != TCodeDoubling::None)
        name += u'_' + QLatin1StringView(DoublingWords[std::size_t(meaning.Doubling)]);
    return name;
}

// Tries the fixed personal words first, then the allowance names, then the
// child_<order>_<carer>[_<doubling>] pattern. For example, "child_first_parent" gives order 1,
// carer 0 and doubling 0, while "child_first_parent_" has an empty fourth part that matches no
// word, so it gives nullopt.
std::optional<TDeductionCodeMeaning> DeductionMeaningOf(QStringView name)
{
    TDeductionCodeMeaning meaning;
    const std::array<std::pair<const char *, TDeductionCodeKind>, 3> personal = {{
        {"personal_400", TDeductionCodeKind::Personal400},
        {"veteran_500", TDeductionCodeKind::Veteran500},
        {"chernobyl_3000", TDeductionCodeKind::Chernobyl3000},
    }};
    for (const auto &[word, kind] : personal) {
        if (name == QLatin1StringView(word)) {
            meaning.Kind = kind;
            return meaning;
        }
    }
    // Only treatments listed in AllowanceTreatments can name a deduction code.
    for (const TIncomeTreatment allowance : AllowanceTreatments) {
        if (name == QLatin1StringView(IncomeTreatmentName(allowance))) {
            meaning.Kind = TDeductionCodeKind::Allowance;
            meaning.Allowance = allowance;
            return meaning;
        }
    }
    const QList<QStringView> parts = name.split(u'_');
    // Only three or four parts beginning with "child" can be a child code.
    if (parts.size() < 3 || parts.size() > 4 || parts[0] != u"child")
        return std::nullopt;
    const auto indexOf = [](QStringView word, const auto &words) -> int {
        for (std::size_t i = 0; i < words.size(); ++i) {
            // The empty word is skipped, so an empty part never matches DoublingWords[0].
            if (*words[i] != '\0' && word == QLatin1StringView(words[i]))
                return int(i);
        }
        return -1;
    };
    const int order = indexOf(parts[1], ChildOrderWords);
    const int carer = indexOf(parts[2], CarerWords);
    // With no fourth part, doubling is 0, meaning none.
    const int doubling = parts.size() == 4 ? indexOf(parts[3], DoublingWords) : 0;
    if (order < 0 || carer < 0 || doubling < 0)
        return std::nullopt;
    meaning.ChildOrder = order;
    meaning.Carer = TCodeCarer(carer);
    meaning.Doubling = TCodeDoubling(doubling);
    return meaning;
}

const char *IncomeTreatmentName(TIncomeTreatment treatment)
{
    switch (treatment) {
    case TIncomeTreatment::Taxed:
        return "taxed";
    case TIncomeTreatment::Northern:
        return "northern";
    case TIncomeTreatment::Gift:
        return "allowance_gift";
    case TIncomeTreatment::MaterialAid:
        return "allowance_material_aid";
    case TIncomeTreatment::Medicine:
        return "allowance_medicine";
    case TIncomeTreatment::BirthAid:
        return "allowance_birth_aid";
    case TIncomeTreatment::SanatoriumVoucher:
        return "sanatorium_voucher";
    case TIncomeTreatment::BereavementAid:
        return "bereavement_aid";
    }
    // Reached only for a value outside the enum's listed cases. It yields an empty name.
    return "";
}

// An absent value counts as 0. Limit keeps that case apart instead.
qint64 TLawYear::Amount(TLawParameter p) const
{
    if (std::holds_alternative<TNoValue>(Entry(p).Value))
        return 0;
    return std::get<qint64>(Entry(p).Value);
}

std::optional<qint64> TLawYear::Limit(TLawParameter p) const
{
    // nullopt means the limit is null in this year. Callers can tell this from a limit of zero.
    if (std::holds_alternative<TNoValue>(Entry(p).Value))
        return std::nullopt;
    return std::get<qint64>(Entry(p).Value);
}

// The amounts of the three allowance parameters, in AllowanceParameters order.
std::array<qint64, 3> TLawYear::Allowances() const
{
    return {Amount(AllowanceParameters[0]), Amount(AllowanceParameters[1]),
            Amount(AllowanceParameters[2])};
}

// A partial file (`complete` false) is checked only entry by entry. The whole-set rules are
// checked here only for complete files; MergeRules checks the merged result for added files.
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
    QByteArray bytes;
    try {
        bytes = ReadRegularFileWhole(path, MaxSize);
    } catch (const EInOutError &error) {
        // Each read fault is turned into a rules error that names the path: not found, not a
        // regular file, too large, or the reader's own message.
        if (error.ErrorNumber() == ENOENT || error.ErrorNumber() == ENOTDIR)
            throw ERulesError(QStringLiteral("Файл правил %1 не найден").arg(quoted(path)));
        if (error.NotRegularFile())
            throw ERulesError(
                QStringLiteral("Файл правил %1: это не обычный файл").arg(quoted(path)));
        if (error.ErrorNumber() == EFBIG)
            throw ERulesError(
                QStringLiteral("Файл правил %1 больше %2 байт").arg(quoted(path)).arg(MaxSize));
        throw ERulesError(
            QStringLiteral("Файл правил %1 не открыт: %2").arg(quoted(path), error.Message()));
    }
    // Read as partial, so the file may override only some parameters. Its whole-set checks come
    // after MergeRules.
    return ParseRules(bytes, path, false);
}

const TLawRules &BuiltInRules()
{
    // A function-local static is built once, on the first call. If building throws, the static
    // stays unbuilt, and the next call tries again.
    static const TLawRules rules = builtInRules();
    return rules;
}

namespace {

// GCC 12 with full optimisation warns, wrongly, of an uninitialised vector
// inside the variant of an entry that vector::insert moves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// `from` over `to`: a description given replaces, an entry of the same year
// replaces, the others are added in order.
void mergeParameter(const TRuleParameter &from, TRuleParameter &to)
{
    // A parameter the extra file does not mention leaves the base unchanged.
    if (!from.Present)
        return;
    to.Present = true;
    // A blank description in `from` keeps the base's description.
    if (!from.Description.trimmed().isEmpty())
        to.Description = from.Description;
    for (const TRuleEntry &entry : from.Entries) {
        // Finds the first entry of `to` whose year is not below the new entry's year, keeping the
        // entries sorted. For example, with base entries 2020 and 2022, an entry for 2021 is
        // inserted between them, and one for 2022 replaces the existing one.
        const auto at =
            std::lower_bound(to.Entries.begin(), to.Entries.end(), entry.FromYear,
                             [](const TRuleEntry &e, int year) { return e.FromYear < year; });
        if (at != to.Entries.end() && at->FromYear == entry.FromYear)
            *at = entry;
        else
            to.Entries.insert(at, entry);
    }
    // Insertions can place a null before or after a value, so the reasons are recomputed over the
    // whole merged list.
    settleNoValueReasons(to);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace

TLawRules MergeRules(const TLawRules &base, const TLawRules &extra, const QString &extraName)
{
    // Starts from a copy of base. The year range grows to cover both sets, and extra's notes
    // follow base's.
    TLawRules merged = base;
    merged.FirstYear = std::min(base.FirstYear, extra.FirstYear);
    merged.LastYear = std::max(base.LastYear, extra.LastYear);
    merged.Notes += extra.Notes;
    for (int index = 0; index < LawParameterCount; ++index)
        mergeParameter(extra.Parameters[std::size_t(index)], merged.Parameters[std::size_t(index)]);
    for (const auto &[code, treatment] : extra.IncomeCodes)
        mergeParameter(treatment, merged.IncomeCodes[code]);
    for (const auto &[code, meaning] : extra.DeductionCodes)
        mergeParameter(meaning, merged.DeductionCodes[code]);
    // Whole-set checks run on the merged result. Any message names the extra file.
    TRulesReader(extraName).validateWhole(merged);
    return merged;
}

void ValidateRules(const TLawRules &rules, const QString &fileName)
{
    // Applies the complete-set checks to rules built elsewhere. Messages name `fileName`.
    TRulesReader(fileName).validateWhole(rules);
}

bool CoversYear(const TLawRules &rules, int year)
{
    // Inclusive at both ends.
    return year >= rules.FirstYear && year <= rules.LastYear;
}

QString MissingRulesText(const TLawRules &rules, int year)
{
    return QStringLiteral("правил для %1 года нет: правила есть на %2-%3 годы")
        .arg(year)
        .arg(rules.FirstYear)
        .arg(rules.LastYear);
}

// Takes each parameter's entry in force in `year`. If any parameter has none, this throws. Codes
// that are absent or null in that year are left out of the maps, so TLawYear::IncomeCode and
// DeductionCode return nullptr for them.
TLawYear ResolveLawYear(const TLawRules &rules, int year)
{
    TLawYear law;
    law.Year = year;
    for (int index = 0; index < LawParameterCount; ++index) {
        const TRuleEntry *entry = rules.Parameters[std::size_t(index)].EntryOn(year);
        if (entry == nullptr)
            throw ERulesError(QStringLiteral("Правила не охватывают %1 год").arg(year));
        law.Entries[std::size_t(index)] = *entry;
    }
    // The code maps are held through shared pointers, so copies of the TLawYear share one map.
    auto codes = std::make_shared<TLawYear::TIncomeCodes>();
    for (const auto &[code, treatment] : rules.IncomeCodes) {
        const TRuleEntry *entry = treatment.EntryOn(year);
        if (entry != nullptr && !std::holds_alternative<TNoValue>(entry->Value))
            codes->emplace(code, *entry);
    }
    law.IncomeCodes = std::move(codes);
    auto deductions = std::make_shared<TLawYear::TIncomeCodes>();
    for (const auto &[code, meaning] : rules.DeductionCodes) {
        const TRuleEntry *entry = meaning.EntryOn(year);
        if (entry != nullptr && !std::holds_alternative<TNoValue>(entry->Value))
            deductions->emplace(code, *entry);
    }
    law.DeductionCodes = std::move(deductions);
    return law;
}

QString RuleValueText(const TRuleValue &value)
{
    // The lists are built once per call, before visiting, and are shared by the mode branches
    // below.
    const QStringList disabledModes = modesOf(TRuleKind::DisabledMode);
    const QStringList roundingModes = modesOf(TRuleKind::RoundingMode);
    return std::visit(
        [&](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, TNoValue>)
                return v.Reason == TNoValueReason::Abolished ? QStringLiteral("отменен")
                                                             : QStringLiteral("еще нет в законе");
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("да") : QStringLiteral("нет");
            else if constexpr (std::is_same_v<T, TChildDisabledMode>)
                return disabledModes.value(qsizetype(v));
            else if constexpr (std::is_same_v<T, TRoundingMode>)
                return roundingModes.value(qsizetype(v));
            else if constexpr (std::is_same_v<T, TIncomeTreatment>)
                return QLatin1StringView(IncomeTreatmentName(v));
            else if constexpr (std::is_same_v<T, TDeductionCodeMeaning>)
                return DeductionMeaningName(v);
            else {
                // The remaining alternative is the rate scale. Brackets are listed as rate and
                // lower bound in order, separated by "; ".
                QStringList brackets;
                for (const TRateBracket &bracket : v.Brackets())
                    brackets << QStringLiteral("%1 % свыше %2")
                                    .arg(bracket.RatePercent)
                                    .arg(bracket.Above);
                return brackets.join(QStringLiteral("; "));
            }
        },
        value);
}
