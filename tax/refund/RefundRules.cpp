// SPDX-License-Identifier: MIT

#include "tax/refund/RefundRules.h"

#include "tax/refund/JsonFieldReader.h"

#include <QFile>

#include <algorithm>
#include <initializer_list>

namespace {

enum class TValueKind { Amount, Percent, Year, Years, Flag };

constexpr std::array<TParameterInfo<TValueKind>, RefundParameterCount> ParameterInfo = {{
#define MONTHTAX_REFUND_INFO(name, key, unit, kind) {key, unit, TValueKind::kind},
    MONTHTAX_REFUND_PARAMETERS(MONTHTAX_REFUND_INFO)
#undef MONTHTAX_REFUND_INFO
}};

constexpr std::array<const char *, ExpenseKindCount> KindNames = {{
#define MONTHTAX_EXPENSE_NAME(name, key) key,
    MONTHTAX_EXPENSE_KINDS(MONTHTAX_EXPENSE_NAME)
#undef MONTHTAX_EXPENSE_NAME
}};

constexpr std::array<const char *, 8> PoolNames = {
    "social_common", "social_uncapped", "child_education", "charity",
    "iis_a",         "pool_219_2",      "not_in_law",      "abolished"};

constexpr char Format[] = "monthtax-refund-rules/1";
constexpr qint64 MaxRefundRuleAmount = 1'000'000'000'000;
constexpr int EarliestYear = 2001;
constexpr int LatestYear = 2100;

class TRefundRulesReader final : TJsonFieldReader<ERefundRulesError> {
public:
    explicit TRefundRulesReader(const QString &fileName)
        : TJsonFieldReader(QStringLiteral("Файл правил вычетов %1").arg(quoted(fileName)))
    {}

    TRefundRules read(const QByteArray &json)
    {
        parse(json);
        onlyKeys(0, QString(), {"format", "years", "notes", "parameters", "expense_kinds"});
        const int format = m_json.Member(0, "format");
        if (format < 0 || kind(format) != TKind::String ||
            m_json.Node(format).Raw != QByteArrayView(Format))
            fail(QStringLiteral("format"), QStringLiteral("ожидается «%1», а не %2")
                                               .arg(QLatin1StringView(Format), describe(format)));
        TRefundRules rules;
        const int years =
            object(m_json.Member(0, "years"), QStringLiteral("years"), {"from", "to"});
        rules.FirstYear = year(m_json.Member(years, "from"), QStringLiteral("years.from"));
        rules.LastYear = year(m_json.Member(years, "to"), QStringLiteral("years.to"));
        if (rules.LastYear < rules.FirstYear)
            fail(QStringLiteral("years.to"), QStringLiteral("последний год раньше первого"));
        const int notes = m_json.Member(0, "notes");
        if (notes >= 0) {
            if (kind(notes) != TKind::Array)
                fail(QStringLiteral("notes"), QStringLiteral("ожидается массив строк"));
            for (const int note : m_json.Children(notes)) {
                if (kind(note) != TKind::String)
                    fail(QStringLiteral("notes"), QStringLiteral("ожидается массив строк"));
                rules.Notes << m_json.Text(note);
            }
        }

        const int parameters = object(m_json.Member(0, "parameters"), QStringLiteral("parameters"));
        for (const int member : m_json.Children(parameters)) {
            const QString name = m_json.KeyText(member);
            const auto *info = std::find_if(ParameterInfo.begin(), ParameterInfo.end(),
                                            [&](const TParameterInfo<TValueKind> &p) {
                                                return name == QLatin1StringView(p.Name);
                                            });
            if (info == ParameterInfo.end())
                fail(QStringLiteral("parameters.") + name, QStringLiteral("неизвестный параметр"));
            rules.Parameters[std::size_t(info - ParameterInfo.begin())] = parameter(
                member, QStringLiteral("parameters.") + name, info->Unit, info->Kind, rules);
        }
        for (int i = 0; i < RefundParameterCount; ++i)
            if (rules.Parameters[std::size_t(i)].Entries.empty())
                fail(QStringLiteral("parameters.%1").arg(QLatin1StringView(ParameterInfo[i].Name)),
                     QStringLiteral("параметра нет в файле"));

        const int kinds =
            object(m_json.Member(0, "expense_kinds"), QStringLiteral("expense_kinds"));
        for (const int member : m_json.Children(kinds)) {
            const QString name = m_json.KeyText(member);
            TExpenseKind expense{};
            if (!ExpenseKindOf(name, expense))
                fail(QStringLiteral("expense_kinds.") + name,
                     QStringLiteral("неизвестный вид расходов"));
            rules.Kinds[std::size_t(expense)] = parameter(
                member, QStringLiteral("expense_kinds.") + name, "pool", std::nullopt, rules);
        }
        for (int i = 0; i < ExpenseKindCount; ++i)
            if (rules.Kinds[std::size_t(i)].Entries.empty())
                fail(QStringLiteral("expense_kinds.%1").arg(QLatin1StringView(KindNames[i])),
                     QStringLiteral("вида расходов нет в файле"));
        return rules;
    }

private:
    int year(int node, const QString &where) const
    {
        const std::optional<qint64> value = whole(node, EarliestYear, LatestYear);
        if (!value)
            fail(where, QStringLiteral("ожидается год от %1 до %2, а не %3")
                            .arg(EarliestYear)
                            .arg(LatestYear)
                            .arg(describe(node)));
        return int(*value);
    }

    QString text(int entry, const char *key, const QString &where) const
    {
        const int node = m_json.Member(entry, key);
        if (node < 0 || kind(node) != TKind::String || m_json.Text(node).trimmed().isEmpty())
            fail(where + QLatin1Char('.') + QLatin1StringView(key),
                 QStringLiteral("ожидается непустая строка, а не %1").arg(describe(node)));
        return m_json.Text(node);
    }

    // A value of the unit; `kind` empty for a pool.
    TRefundValue value(int node, const QString &where, std::optional<TValueKind> valueKind) const
    {
        TRefundValue result;
        const QString word = stringOf(node);
        if (!valueKind) {
            const auto *pool = std::find_if(PoolNames.begin(), PoolNames.end(), [&](const char *n) {
                return word == QLatin1StringView(n);
            });
            if (word.isEmpty() || pool == PoolNames.end())
                fail(where, QStringLiteral("ожидается social_common, social_uncapped, "
                                           "child_education, charity, iis_a, pool_219_2, "
                                           "not_in_law или abolished, а не %1")
                                .arg(describe(node)));
            result.Pool = TExpensePool(pool - PoolNames.begin());
            return result;
        }
        switch (*valueKind) {
        case TValueKind::Flag:
            if (node < 0 || (kind(node) != TKind::True && kind(node) != TKind::False))
                fail(where,
                     QStringLiteral("ожидается true или false, а не %1").arg(describe(node)));
            result.Flag = kind(node) == TKind::True;
            return result;
        case TValueKind::Amount:
            if (word == QLatin1StringView("not_in_law")) {
                result.State = TRefundValue::TState::NotInLaw;
                return result;
            }
            if (word == QLatin1StringView("unlimited")) {
                result.State = TRefundValue::TState::Unlimited;
                return result;
            }
            break;
        case TValueKind::Percent:
        case TValueKind::Year:
        case TValueKind::Years:
            break;
        }
        const qint64 high = *valueKind == TValueKind::Amount    ? MaxRefundRuleAmount
                            : *valueKind == TValueKind::Percent ? 100
                            : *valueKind == TValueKind::Year    ? LatestYear
                                                                : 50;
        const std::optional<qint64> number = whole(node, 0, high);
        if (!number)
            fail(where, QStringLiteral("ожидается целое число от 0 до %1%2, а не %3")
                            .arg(high)
                            .arg(*valueKind == TValueKind::Amount
                                     ? QStringLiteral(", «not_in_law» или «unlimited»")
                                     : QString())
                            .arg(describe(node)));
        result.Number = *number;
        return result;
    }

    TRefundRuleParameter parameter(int node, const QString &where, const char *unit,
                                   std::optional<TValueKind> valueKind,
                                   const TRefundRules &rules) const
    {
        object(node, where, {"description", "unit", "values"});
        TRefundRuleParameter parameter;
        parameter.Description = text(node, "description", where);
        if (text(node, "unit", where) != QLatin1StringView(unit))
            fail(where + QStringLiteral(".unit"),
                 QStringLiteral("ожидается «%1»").arg(QLatin1StringView(unit)));
        const int values = m_json.Member(node, "values");
        if (values < 0 || kind(values) != TKind::Array || m_json.Node(values).Count == 0)
            fail(where + QStringLiteral(".values"), QStringLiteral("ожидается непустой массив"));
        int index = 0;
        for (const int entryNode : m_json.Children(values)) {
            const QString at = QStringLiteral("%1.values[%2]").arg(where).arg(index++);
            object(entryNode, at, {"from", "value", "law", "source"});
            TRefundRuleEntry entry;
            const QString from = text(entryNode, "from", at);
            bool ok = from.size() == 10 && from.endsWith(QLatin1StringView("-01-01"));
            entry.FromYear = ok ? from.left(4).toInt(&ok) : 0;
            if (!ok || entry.FromYear < EarliestYear || entry.FromYear > LatestYear)
                fail(at + QStringLiteral(".from"),
                     QStringLiteral("ожидается 1 января года, например «2024-01-01», а не %1")
                         .arg(quoted(from)));
            if (!parameter.Entries.empty() && entry.FromYear <= parameter.Entries.back().FromYear)
                fail(at + QStringLiteral(".from"),
                     QStringLiteral("даты записей должны возрастать"));
            entry.Value =
                value(m_json.Member(entryNode, "value"), at + QStringLiteral(".value"), valueKind);
            entry.Law = text(entryNode, "law", at);
            entry.Source = text(entryNode, "source", at);
            parameter.Entries.push_back(std::move(entry));
        }
        if (parameter.Entries.front().FromYear > rules.FirstYear)
            fail(where + QStringLiteral(".values[0].from"),
                 QStringLiteral("первая запись должна действовать с %1 года").arg(rules.FirstYear));
        return parameter;
    }
};

} // namespace

const char *RefundParameterName(TRefundParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Name;
}

const char *RefundParameterUnit(TRefundParameter parameter)
{
    return ParameterInfo[std::size_t(parameter)].Unit;
}

const char *ExpenseKindName(TExpenseKind kind)
{
    return KindNames[std::size_t(kind)];
}

bool ExpenseKindOf(QStringView name, TExpenseKind &kind)
{
    for (std::size_t i = 0; i < KindNames.size(); ++i) {
        if (name == QLatin1StringView(KindNames[i])) {
            kind = TExpenseKind(i);
            return true;
        }
    }
    return false;
}

const char *ExpensePoolName(TExpensePool pool)
{
    return PoolNames[std::size_t(pool)];
}

TRefundRules ParseRefundRules(const QByteArray &json, const QString &fileName)
{
    return TRefundRulesReader(fileName).read(json);
}

const TRefundRules &BuiltInRefundRules()
{
    static const TRefundRules rules = [] {
        QFile file(QStringLiteral(":/refund/refund-rules.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw ERefundRulesError(QStringLiteral("Встроенные правила вычетов не найдены"));
        return ParseRefundRules(file.readAll(), QStringLiteral("refund-rules.json"));
    }();
    return rules;
}

QString RefundValueText(const TRefundValue &value)
{
    switch (value.State) {
    case TRefundValue::TState::NotInLaw:
        return QStringLiteral("нет в законе");
    case TRefundValue::TState::Unlimited:
        return QStringLiteral("без предела");
    case TRefundValue::TState::Number:
        break;
    }
    return QString::number(value.Number);
}

bool ExpenseKindInLaw(const TRefundRules &rules, TExpenseKind kind, int year)
{
    const TRefundRuleEntry *entry = rules.Kind(kind).EntryOn(year);
    return entry != nullptr && entry->Value.Pool != TExpensePool::NotInLaw &&
           entry->Value.Pool != TExpensePool::Abolished;
}

std::vector<std::pair<int, int>> ExpenseKindYears(const TRefundRules &rules, TExpenseKind kind)
{
    std::vector<std::pair<int, int>> runs;
    for (int year = rules.FirstYear; year <= rules.LastYear; ++year) {
        if (!ExpenseKindInLaw(rules, kind, year))
            continue;
        if (!runs.empty() && runs.back().second == year - 1)
            runs.back().second = year;
        else
            runs.emplace_back(year, year);
    }
    return runs;
}
