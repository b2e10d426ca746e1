// SPDX-License-Identifier: MIT

#include "tax/law/YearFile.h"

#include "platform/JsonTree.h"
#include "platform/WholeFile.h"
#include "tax/common/Conversions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

constexpr char Format[] = "monthtax-year/1";

struct TStatusName {
    TTaxpayerStatus Status;
    const char *Name;
};
constexpr std::array<TStatusName, 2> StatusNames = {{
    {TTaxpayerStatus::Veteran500, "veteran_500"},
    {TTaxpayerStatus::Chernobyl3000, "chernobyl_3000"},
}};

QString quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text.left(80));
}

// A field as messages name it ("children[1].order"), made into text only
// when a message needs it.
struct TField {
    const char *Parent = "";
    int Index = -1;
    const char *Member = nullptr;

    QString Text() const
    {
        QString text = QLatin1StringView(Parent);
        if (Index >= 0)
            text += QStringLiteral("[%1]").arg(Index);
        if (Member != nullptr)
            text += (text.isEmpty() ? QString() : QStringLiteral(".")) + QLatin1StringView(Member);
        return text;
    }
    TField operator/(const char *member) const { return {Parent, Index, member}; }
};

// Reads one file; every fault ends the reading with a message naming the file
// and the field.
class TYearReader final {
public:
    TYearReader(const QString &fileName, const TLawRules &rules)
        : m_fileName(fileName), m_rules(rules)
    {}

    [[noreturn]] void fail(const TField &field, const QString &what) const
    {
        fail(field.Text(), what);
    }

    [[noreturn]] void fail(const QString &field, const QString &what) const
    {
        if (field.isEmpty())
            throw EYearFileError(QStringLiteral("Файл года %1: %2").arg(quoted(m_fileName), what));
        throw EYearFileError(
            QStringLiteral("Файл года %1: %2: %3").arg(quoted(m_fileName), field, what));
    }

    TTaxpayerYear read(const QByteArray &json)
    {
        if (!m_json.Parse(json)) {
            const TJsonTree::TError &error = m_json.Error();
            if (error.RepeatedIn)
                fail(JsonFieldOfPath(*error.RepeatedIn),
                     QStringLiteral("поле %1 повторяется").arg(quoted(error.What)));
            fail(QString(),
                 QStringLiteral("это не JSON (%1, символ %2)").arg(error.What).arg(error.Offset));
        }
        if (m_json.Node(0).Kind != TJsonTree::TKind::Object)
            fail(QString(), QStringLiteral("это не объект JSON"));
        onlyKeys(0, TField{},
                 {"format", "year", "employment", "resident", "statuses", "children", "incomes"});
        const int format = m_json.Member(0, "format");
        if (format < 0 || m_json.Node(format).Kind != TJsonTree::TKind::String ||
            m_json.Node(format).Raw != QByteArrayView(Format))
            fail(QStringLiteral("format"), QStringLiteral("ожидается «%1», а не %2")
                                               .arg(QLatin1StringView(Format), describe(format)));

        TTaxpayerYear year;
        year.Year =
            integer(m_json.Member(0, "year"), {"year"}, EarliestRuleYear, LatestRuleYear, u"год");
        if (!CoversYear(m_rules, year.Year))
            fail(QStringLiteral("year"), QStringLiteral("правила охватывают %1-%2 годы, а не %3")
                                             .arg(m_rules.FirstYear)
                                             .arg(m_rules.LastYear)
                                             .arg(year.Year));
        readEmployment(m_json.Member(0, "employment"), year);
        readResident(m_json.Member(0, "resident"), year);
        readStatuses(m_json.Member(0, "statuses"), year);
        readChildren(m_json.Member(0, "children"), year);
        readIncomes(m_json.Member(0, "incomes"), year);
        return year;
    }

private:
    using TKind = TJsonTree::TKind;

    QString describe(int node) const
    {
        return node < 0 ? QStringLiteral("ничего") : m_json.Describe(node);
    }

    TKind kind(int node) const { return m_json.Node(node).Kind; }

    void onlyKeys(int object, const TField &field, std::initializer_list<const char *> keys) const
    {
        const TJsonTree::TNode &parent = m_json.Node(object);
        int member = object + 1;
        for (int i = 0; i < parent.Count; ++i, member = m_json.Node(member).Next) {
            const QByteArrayView key = m_json.Node(member).Key;
            const bool known = !m_json.Node(member).KeyEscaped &&
                               std::any_of(keys.begin(), keys.end(), [&](const char *name) {
                                   return key == QByteArrayView(name);
                               });
            if (!known) {
                const QString name = m_json.KeyText(member).left(80);
                const QString parentName = field.Text();
                fail(parentName.isEmpty() ? name : QStringLiteral("%1.%2").arg(parentName, name),
                     QStringLiteral("неизвестное поле"));
            }
        }
    }

    int integer(int node, const TField &field, int low, int high, const char16_t *what) const
    {
        bool ok = node >= 0 && kind(node) == TKind::Number;
        const QByteArrayView raw = ok ? m_json.Node(node).Raw : QByteArrayView();
        int number = 0;
        ok = ok && raw.size() <= 6;
        for (qsizetype i = 0; ok && i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '-' && i == 0)
                continue;
            ok = c >= '0' && c <= '9';
            number = number * 10 + (c - '0');
        }
        if (ok && raw.startsWith('-'))
            number = -number;
        if (!ok || number < low || number > high)
            fail(field, QStringLiteral("%1 должен быть целым числом от %2 до %3, а не %4")
                            .arg(QString::fromUtf16(what))
                            .arg(low)
                            .arg(high)
                            .arg(describe(node)));
        return number;
    }

    int month(int node, const TField &field) const { return integer(node, field, 1, 12, u"месяц"); }

    void monthsInOrder(int first, int last, const TField &lastField) const
    {
        if (first > last)
            fail(lastField,
                 QStringLiteral("последний месяц (%1) раньше первого (%2)").arg(last).arg(first));
    }

    bool flag(int node, const TField &field, bool absent) const
    {
        if (node < 0)
            return absent;
        if (kind(node) != TKind::True && kind(node) != TKind::False)
            fail(field, QStringLiteral("ожидается true или false, а не %1").arg(describe(node)));
        return kind(node) == TKind::True;
    }

    // An amount to the kopeck: a JSON number as written, or a string of
    // digits with at most two decimals after a point or a comma. The decimal
    // is taken as it is written, never through binary floating point.
    TKopecks amount(int node, const TField &field) const
    {
        std::optional<TKopecks> kopecks;
        if (node >= 0 && kind(node) == TKind::Number)
            kopecks = JsonKopecks(m_json.Node(node).Raw, false);
        else if (node >= 0 && kind(node) == TKind::String)
            kopecks = JsonKopecks(m_json.Text(node).trimmed().toLatin1(), true);
        if (!kopecks)
            fail(field, QStringLiteral("сумма должна быть числом рублей с не более чем двумя "
                                       "знаками после точки, по модулю не больше %1, а не %2")
                            .arg(MaxYearAmountKopecks / 100)
                            .arg(describe(node)));
        return *kopecks;
    }

    void readEmployment(int node, TTaxpayerYear &year) const
    {
        const TField field{"employment"};
        if (node < 0)
            return;
        if (kind(node) != TKind::Object)
            fail(field, QStringLiteral("ожидается объект"));
        onlyKeys(node, field, {"first_month", "last_month", "previous_income"});
        const int first = m_json.Member(node, "first_month");
        const int last = m_json.Member(node, "last_month");
        const int previous = m_json.Member(node, "previous_income");
        if (first >= 0)
            year.FirstMonth = month(first, field / "first_month");
        if (last >= 0)
            year.LastMonth = month(last, field / "last_month");
        monthsInOrder(year.FirstMonth, year.LastMonth, field / "last_month");
        if (previous >= 0) {
            year.PreviousIncome = amount(previous, field / "previous_income");
            if (year.PreviousIncome < 0)
                fail(field / "previous_income",
                     QStringLiteral("доход у прежних работодателей не может быть отрицательным"));
        }
    }

    void readResident(int node, TTaxpayerYear &year) const
    {
        const TField field{"resident"};
        if (node < 0 || kind(node) == TKind::True || kind(node) == TKind::False) {
            year.ResidentFromMonth = node < 0 || kind(node) == TKind::True ? 1 : NonResidentAllYear;
            return;
        }
        if (kind(node) != TKind::Object)
            fail(field, QStringLiteral("ожидается true, false или {\"from_month\": месяц}, а не %1")
                            .arg(describe(node)));
        onlyKeys(node, field, {"from_month"});
        year.ResidentFromMonth = month(m_json.Member(node, "from_month"), field / "from_month");
    }

    void readStatuses(int node, TTaxpayerYear &year) const
    {
        const TField field{"statuses"};
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        const std::vector<int> items = m_json.Children(node);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TField item{"statuses", int(i)};
            const TJsonTree::TNode &status = m_json.Node(items[i]);
            const auto found =
                std::find_if(StatusNames.begin(), StatusNames.end(), [&](const TStatusName &name) {
                    return status.Kind == TKind::String && !status.Escaped &&
                           status.Raw == QByteArrayView(name.Name);
                });
            if (found == StatusNames.end())
                fail(item, QStringLiteral("ожидается veteran_500 или chernobyl_3000, а не %1")
                               .arg(describe(items[i])));
            if (year.Has(found->Status))
                fail(item, QStringLiteral("основание указано дважды"));
            year.Statuses.push_back(found->Status);
        }
    }

    void readChildren(int node, TTaxpayerYear &year) const
    {
        const TField field{"children"};
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        const std::vector<int> items = m_json.Children(node);
        if (items.size() > std::size_t(MaxYearChildren))
            fail(field, QStringLiteral("детей больше %1").arg(MaxYearChildren));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TField item{"children", int(i)};
            const int object = items[i];
            if (kind(object) != TKind::Object)
                fail(item, QStringLiteral("ожидается объект"));
            onlyKeys(object, item,
                     {"order", "disabled", "carer", "double", "from_month", "to_month"});
            TYearChild child;
            child.Order =
                integer(m_json.Member(object, "order"), item / "order", 1, 99, u"порядок рождения");
            child.Disabled = flag(m_json.Member(object, "disabled"), item / "disabled", false);
            child.Double = flag(m_json.Member(object, "double"), item / "double", false);
            const int carer = m_json.Member(object, "carer");
            if (carer >= 0) {
                const QString word = kind(carer) == TKind::String ? m_json.Text(carer) : QString();
                if (word == QStringLiteral("guardian"))
                    child.Carer = TChildCarer::Guardian;
                else if (word != QStringLiteral("parent"))
                    fail(item / "carer", QStringLiteral("ожидается parent или guardian, а не %1")
                                             .arg(describe(carer)));
            }
            const int from = m_json.Member(object, "from_month");
            const int to = m_json.Member(object, "to_month");
            if (from >= 0)
                child.FromMonth = month(from, item / "from_month");
            if (to >= 0)
                child.ToMonth = month(to, item / "to_month");
            monthsInOrder(child.FromMonth, child.ToMonth, item / "to_month");
            year.Children.push_back(child);
        }
    }

    // The code as the rules name it, shared with them so that nothing is
    // allocated for the usual codes; empty for a code not in use that year.
    QString knownCode(int node, int taxYear) const
    {
        const TJsonTree::TNode &text = m_json.Node(node);
        if (text.Kind != TKind::String)
            return {};
        const auto found = text.Escaped ? m_rules.IncomeCodes.find(m_json.Text(node))
                                        : m_rules.IncomeCodes.find(QLatin1StringView(text.Raw));
        if (found == m_rules.IncomeCodes.end())
            return {};
        const TRuleEntry *entry = found->second.EntryOn(taxYear);
        if (entry == nullptr || std::holds_alternative<TNoValue>(entry->Value))
            return {};
        return found->first;
    }

    void readIncomes(int node, TTaxpayerYear &year) const
    {
        const TField field{"incomes"};
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        const std::vector<int> items = m_json.Children(node);
        if (items.size() > std::size_t(MaxYearIncomes))
            fail(field, QStringLiteral("выплат больше %1").arg(MaxYearIncomes));
        year.Incomes.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int object = items[i];
            const TField item{"incomes", int(i)};
            if (kind(object) != TKind::Object)
                fail(item, QStringLiteral("ожидается объект"));
            onlyKeys(object, item, {"month", "code", "amount", "child"});
            TYearIncome income;
            const int monthNode = m_json.Member(object, "month");
            income.Month = monthNode >= 0 && kind(monthNode) == TKind::Number &&
                                   m_json.Node(monthNode).Raw.size() <= 2
                               ? m_json.Node(monthNode).Raw.toInt()
                               : 0;
            if (income.Month < 1 || income.Month > 12)
                income.Month = month(monthNode, item / "month");
            const int code = m_json.Member(object, "code");
            income.Code = code >= 0 ? knownCode(code, year.Year) : QString();
            if (income.Code.isEmpty())
                fail(item / "code", QStringLiteral("код дохода %1 не применяется в %2 году "
                                                   "(--rules называет коды)")
                                        .arg(describe(code))
                                        .arg(year.Year));
            income.Amount = amount(m_json.Member(object, "amount"), item / "amount");
            const int child = m_json.Member(object, "child");
            if (child >= 0)
                income.Child = integer(child, item / "child", 1, 99, u"номер ребенка");
            year.Incomes.push_back(std::move(income));
        }
    }

    QString m_fileName;
    const TLawRules &m_rules;
    TJsonTree m_json;
};

} // namespace

std::optional<TKopecks> JsonKopecks(QByteArrayView text, bool comma)
{
    qsizetype at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    qint64 mantissa = 0;
    int significant = 0; // digits in the mantissa after leading zeros
    int decimals = 0;
    bool point = false;
    bool anyDigit = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            decimals += point ? 1 : 0;
            if (mantissa == 0 && c == '0')
                continue;
            if (++significant > 18)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - '0');
        } else if ((c == '.' || (comma && c == ',')) && !point) {
            point = true;
        } else {
            break;
        }
    }
    int exponent = 0;
    if (at < text.size() && !comma && (text[at] == 'e' || text[at] == 'E')) {
        bool ok = false;
        exponent = text.sliced(at + 1).toInt(&ok);
        if (!ok || exponent < -40 || exponent > 40)
            return std::nullopt;
        at = text.size();
    }
    if (at != text.size() || !anyDigit)
        return std::nullopt;
    // The number is mantissa x 10^(exponent - decimals); in kopecks, +2.
    for (int shift = exponent - decimals + 2; shift != 0 && mantissa != 0;) {
        if (shift < 0) {
            if (mantissa % 10 != 0)
                return std::nullopt;
            mantissa /= 10;
            ++shift;
        } else {
            if (mantissa > MaxYearAmountKopecks)
                return std::nullopt;
            mantissa *= 10;
            --shift;
        }
    }
    if (mantissa > MaxYearAmountKopecks)
        return std::nullopt;
    return negative ? -mantissa : mantissa;
}

bool LooksLikeYearFile(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')
            continue;
        return byte == '{';
    }
    return false;
}

TTaxpayerYear ParseYearFile(const QByteArray &json, const QString &fileName, const TLawRules &rules)
{
    return TYearReader(fileName, rules).read(json);
}

TTaxpayerYear ReadYearFile(const QString &path, const TLawRules &rules)
{
    constexpr qint64 MaxSize = 4 * 1024 * 1024;
    QByteArray bytes;
    try {
        bytes = ReadRegularFileWhole(path, MaxSize);
    } catch (const EInOutError &error) {
        if (error.ErrorNumber() == EFBIG)
            throw EYearFileError(QStringLiteral("Файл года %1 больше %2 байт")
                                     .arg(QStringLiteral("«%1»").arg(path))
                                     .arg(MaxSize));
        throw;
    }
    return ParseYearFile(bytes, path, rules);
}

QByteArray YearFileBytes(const TTaxpayerYear &year)
{
    QString text = QStringLiteral("{\n  \"format\": \"%1\",\n  \"year\": %2,\n")
                       .arg(QLatin1StringView(Format))
                       .arg(year.Year);
    text += QStringLiteral("  \"employment\": {\"first_month\": %1, \"last_month\": %2, "
                           "\"previous_income\": %3},\n")
                .arg(year.FirstMonth)
                .arg(year.LastMonth)
                .arg(MoneyWithKopecksText(year.PreviousIncome, u"."));
    if (year.ResidentFromMonth <= 1 || year.ResidentFromMonth >= NonResidentAllYear)
        text += QStringLiteral("  \"resident\": %1,\n")
                    .arg(year.ResidentFromMonth <= 1 ? QStringLiteral("true")
                                                     : QStringLiteral("false"));
    else
        text +=
            QStringLiteral("  \"resident\": {\"from_month\": %1},\n").arg(year.ResidentFromMonth);
    QStringList statuses;
    for (const TTaxpayerStatus status : year.Statuses) {
        for (const TStatusName &name : StatusNames) {
            if (name.Status == status)
                statuses << QStringLiteral("\"%1\"").arg(QLatin1StringView(name.Name));
        }
    }
    text += QStringLiteral("  \"statuses\": [%1],\n").arg(statuses.join(QStringLiteral(", ")));
    QStringList children;
    for (const TYearChild &child : year.Children)
        children << QStringLiteral("    {\"order\": %1, \"disabled\": %2, \"carer\": \"%3\", "
                                   "\"double\": %4, \"from_month\": %5, \"to_month\": %6}")
                        .arg(child.Order)
                        .arg(child.Disabled ? QStringLiteral("true") : QStringLiteral("false"),
                             child.Carer == TChildCarer::Guardian ? QStringLiteral("guardian")
                                                                  : QStringLiteral("parent"),
                             child.Double ? QStringLiteral("true") : QStringLiteral("false"))
                        .arg(child.FromMonth)
                        .arg(child.ToMonth);
    text += children.isEmpty() ? QStringLiteral("  \"children\": [],\n")
                               : QStringLiteral("  \"children\": [\n%1\n  ],\n")
                                     .arg(children.join(QStringLiteral(",\n")));
    QStringList incomes;
    for (const TYearIncome &income : year.Incomes) {
        QString line =
            QStringLiteral("    {\"month\": %1, \"code\": %2, \"amount\": %3")
                .arg(income.Month)
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonArray{income.Code}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1),
                     MoneyWithKopecksText(income.Amount, u"."));
        if (income.Child != 0)
            line += QStringLiteral(", \"child\": %1").arg(income.Child);
        incomes << line + u'}';
    }
    text += incomes.isEmpty() ? QStringLiteral("  \"incomes\": []\n")
                              : QStringLiteral("  \"incomes\": [\n%1\n  ]\n")
                                    .arg(incomes.join(QStringLiteral(",\n")));
    text += QStringLiteral("}\n");
    return text.toUtf8();
}

void WriteYearFile(const QString &path, const TTaxpayerYear &year)
{
    WriteFileWhole(path, YearFileBytes(year));
}
