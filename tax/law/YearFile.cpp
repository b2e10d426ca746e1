// SPDX-License-Identifier: MIT

#include "tax/law/YearFile.h"

#include "platform/JsonTree.h"
#include "platform/WholeFile.h"
#include "tax/common/Conversions.h"
#include "tax/law/YearDetails.h"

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

// An item of a list as messages name it, counted from one: "ребенок 2",
// "платеж 1"; a list of other items by its own name.
QString itemText(const QString &list, int index)
{
    const char16_t *word = list == u"children"   ? u"ребенок"
                           : list == u"incomes"  ? u"платеж"
                           : list == u"statuses" ? u"основание"
                                                 : nullptr;
    return word ? QStringLiteral("%1 %2").arg(QString::fromUtf16(word)).arg(index + 1)
                : QStringLiteral("%1[%2]").arg(list).arg(index);
}

// A member as messages name it: "employment.last_month", or of an item
// "ребенок 2, поле order".
QString memberText(const QString &parent, bool item, const QString &member)
{
    if (parent.isEmpty())
        return member;
    return item ? QStringLiteral("%1, поле %2").arg(parent, member)
                : QStringLiteral("%1.%2").arg(parent, member);
}

// A field as messages name it ("ребенок 2, поле order") with the node of the
// object it is in, made into text only when a message needs it.
struct TField {
    const char *Parent = "";
    int Index = -1;
    const char *Member = nullptr;
    int Node = -1; // the object or list the field is in, for the line

    QString Text() const
    {
        const QString parent = Index >= 0 ? itemText(QLatin1StringView(Parent), Index)
                                          : QString(QLatin1StringView(Parent));
        return Member == nullptr ? parent
                                 : memberText(parent, Index >= 0, QLatin1StringView(Member));
    }
    TField operator/(const char *member) const { return {Parent, Index, member, Node}; }
};

// Reads one file; every fault ends the reading with a message naming the file
// and the field.
class TYearReader final {
public:
    TYearReader(const QString &fileName, const TLawRules &rules)
        : m_fileName(fileName), m_rules(rules)
    {}

    // The fault of a field, at the line of `node` or else of the object the
    // field is in.
    [[noreturn]] void fail(const TField &field, const QString &what, int node = -1) const
    {
        const int at = node >= 0 ? node : field.Node;
        fail(field.Text(), what, at > 0 ? lineOf(m_json.Node(at).Raw.data()) : 0);
    }

    // `line` from 1, or 0 for the file as a whole.
    [[noreturn]] void fail(const QString &field, const QString &what, int line = 0) const
    {
        const QString file = line > 0
                                 ? QStringLiteral("%1, строка %2").arg(quoted(m_fileName)).arg(line)
                                 : quoted(m_fileName);
        if (field.isEmpty())
            throw EYearFileError(QStringLiteral("Файл года %1: %2").arg(file, what));
        throw EYearFileError(QStringLiteral("Файл года %1: %2: %3").arg(file, field, what));
    }

    TTaxpayerYear read(const QByteArray &json)
    {
        m_text = json;
        if (!m_json.Parse(json)) {
            const TJsonTree::TError &error = m_json.Error();
            const int line = lineOf(json.constData() + error.Offset);
            if (error.RepeatedIn)
                fail(fieldOfPath(*error.RepeatedIn),
                     QStringLiteral("поле %1 повторяется").arg(quoted(error.What)), line);
            fail(QString(), QStringLiteral("это не JSON (%1)").arg(error.What), line);
        }
        if (m_json.Node(0).Kind != TJsonTree::TKind::Object)
            fail(QString(), QStringLiteral("это не объект JSON"));
        onlyKeys(0, TField{},
                 {"format", "year", "employment", "resident", "statuses", "children", "incomes"});
        const int format = m_json.Member(0, "format");
        if (format < 0 || m_json.Node(format).Kind != TJsonTree::TKind::String ||
            m_json.Node(format).Raw != QByteArrayView(Format))
            fail(TField{"format"},
                 QStringLiteral("ожидается «%1», а не %2")
                     .arg(QLatin1StringView(Format), describe(format)),
                 format);

        TTaxpayerYear year;
        year.Year =
            integer(m_json.Member(0, "year"), {"year"}, EarliestRuleYear, LatestRuleYear, u"год");
        if (!CoversYear(m_rules, year.Year))
            fail(TField{"year"},
                 QStringLiteral("правила охватывают %1-%2 годы, а не %3")
                     .arg(m_rules.FirstYear)
                     .arg(m_rules.LastYear)
                     .arg(year.Year),
                 m_json.Member(0, "year"));
        readEmployment(m_json.Member(0, "employment"), year);
        readResident(m_json.Member(0, "resident"), year);
        readStatuses(m_json.Member(0, "statuses"), year);
        readChildren(m_json.Member(0, "children"), year);
        readIncomes(m_json.Member(0, "incomes"), year);
        // What the year window checks too, in the same words.
        const std::vector<TYearFault> faults =
            YearDetailsFaults(DetailsOfYear(year), year.Year, m_rules, MaxYearIncomes);
        if (!faults.empty())
            failChecked(faults.front());
        return year;
    }

private:
    using TKind = TJsonTree::TKind;

    // "children/1/order" as the messages name it: "ребенок 2, поле order".
    static QString fieldOfPath(const QString &path)
    {
        QString field;
        QString list;
        bool item = false;
        for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
            bool isIndex = false;
            const int index = part.toInt(&isIndex);
            if (isIndex) {
                field = itemText(field, index);
                item = true;
            } else {
                field = memberText(field, item, part);
                item = false;
            }
        }
        return field;
    }

    // The line, from 1, of a place in the text.
    int lineOf(const char *at) const
    {
        if (at == nullptr || at < m_text.data() || at > m_text.data() + m_text.size())
            return 0;
        return int(std::count(m_text.data(), at, '\n')) + 1;
    }

    // A fault of the checks the year window shares, where it is in the file.
    [[noreturn]] void failChecked(const TYearFault &fault) const
    {
        const bool children = fault.Part == TYearPart::Children;
        if (children || fault.Part == TYearPart::Incomes) {
            const std::vector<int> &items = children ? m_childNodes : m_incomeNodes;
            const int list = children ? m_childrenNode : m_incomesNode;
            fail(TField{children ? "children" : "incomes", fault.Index, nullptr,
                        fault.Index >= 0 ? items[std::size_t(fault.Index)] : list},
                 fault.What);
        }
        const char *member = fault.Part == TYearPart::Employment ? "last_month" : "previous_income";
        fail(TField{"employment", -1, member, m_employmentNode}, fault.What,
             m_employmentNode >= 0 ? m_json.Member(m_employmentNode, member) : -1);
    }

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
            if (!known)
                fail(memberText(field.Text(), field.Index >= 0 && field.Member == nullptr,
                                m_json.KeyText(member).left(80)),
                     QStringLiteral("неизвестное поле"), lineOf(m_json.Node(member).Raw.data()));
        }
    }

    // A whole number of at most six characters; any, when low > high.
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
        if (!ok && low > high)
            fail(field,
                 QStringLiteral("%1 должен быть целым числом, а не %2")
                     .arg(QString::fromUtf16(what), describe(node)),
                 node);
        if (!ok || (low <= high && (number < low || number > high)))
            fail(field,
                 QStringLiteral("%1 должен быть целым числом от %2 до %3, а не %4")
                     .arg(QString::fromUtf16(what))
                     .arg(low)
                     .arg(high)
                     .arg(describe(node)),
                 node);
        return number;
    }

    int month(int node, const TField &field) const { return integer(node, field, 1, 12, u"месяц"); }

    bool flag(int node, const TField &field, bool absent) const
    {
        if (node < 0)
            return absent;
        if (kind(node) != TKind::True && kind(node) != TKind::False)
            fail(field, QStringLiteral("ожидается true или false, а не %1").arg(describe(node)),
                 node);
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
            fail(field,
                 QStringLiteral("сумма должна быть числом рублей с не более чем двумя знаками "
                                "после точки, по модулю не больше %1, а не %2")
                     .arg(MaxYearAmountKopecks / 100)
                     .arg(describe(node)),
                 node);
        return *kopecks;
    }

    void readEmployment(int node, TTaxpayerYear &year)
    {
        const TField field{"employment", -1, nullptr, node};
        m_employmentNode = node;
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
        if (previous >= 0)
            year.PreviousIncome = amount(previous, field / "previous_income");
    }

    void readResident(int node, TTaxpayerYear &year) const
    {
        const TField field{"resident", -1, nullptr, node};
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
        const TField field{"statuses", -1, nullptr, node};
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        const std::vector<int> items = m_json.Children(node);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TField item{"statuses", int(i), nullptr, items[i]};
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

    void readChildren(int node, TTaxpayerYear &year)
    {
        const TField field{"children", -1, nullptr, node};
        m_childrenNode = node;
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        m_childNodes = m_json.Children(node);
        const std::vector<int> &items = m_childNodes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TField item{"children", int(i), nullptr, items[i]};
            const int object = items[i];
            if (kind(object) != TKind::Object)
                fail(item, QStringLiteral("ожидается объект"));
            onlyKeys(object, item,
                     {"order", "disabled", "carer", "double", "from_month", "to_month"});
            TYearChild child;
            // Its range is one of the checks the year window shares.
            child.Order =
                integer(m_json.Member(object, "order"), item / "order", 1, 0, u"порядок рождения");
            child.Disabled = flag(m_json.Member(object, "disabled"), item / "disabled", false);
            child.Double = flag(m_json.Member(object, "double"), item / "double", false);
            const int carer = m_json.Member(object, "carer");
            if (carer >= 0) {
                const QString word = kind(carer) == TKind::String ? m_json.Text(carer) : QString();
                if (word == QStringLiteral("guardian"))
                    child.Carer = TChildCarer::Guardian;
                else if (word != QStringLiteral("parent"))
                    fail(item / "carer",
                         QStringLiteral("ожидается parent или guardian, а не %1")
                             .arg(describe(carer)),
                         carer);
            }
            const int from = m_json.Member(object, "from_month");
            const int to = m_json.Member(object, "to_month");
            if (from >= 0)
                child.FromMonth = month(from, item / "from_month");
            if (to >= 0)
                child.ToMonth = month(to, item / "to_month");
            year.Children.push_back(child);
        }
    }

    // The code as the rules name it, shared with them so that nothing is
    // allocated for the usual codes; a code they do not know as written.
    QString code(int node, const TField &field) const
    {
        const TJsonTree::TNode &text = m_json.Node(node);
        if (text.Kind != TKind::String)
            fail(field,
                 QStringLiteral("код дохода должен быть строкой, а не %1").arg(describe(node)),
                 node);
        const auto found = text.Escaped ? m_rules.IncomeCodes.find(m_json.Text(node))
                                        : m_rules.IncomeCodes.find(QLatin1StringView(text.Raw));
        return found != m_rules.IncomeCodes.end() ? found->first : m_json.Text(node);
    }

    void readIncomes(int node, TTaxpayerYear &year)
    {
        const TField field{"incomes", -1, nullptr, node};
        m_incomesNode = node;
        if (node < 0)
            return;
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив"));
        m_incomeNodes = m_json.Children(node);
        const std::vector<int> &items = m_incomeNodes;
        year.Incomes.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int object = items[i];
            const TField item{"incomes", int(i), nullptr, object};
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
            const int codeNode = m_json.Member(object, "code");
            if (codeNode < 0)
                fail(item / "code", QStringLiteral("код дохода должен быть строкой, а не ничего"));
            income.Code = code(codeNode, item / "code");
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
    QByteArrayView m_text;
    // Where the parts the shared checks name are, for their lines.
    int m_employmentNode = -1;
    int m_childrenNode = -1;
    int m_incomesNode = -1;
    std::vector<int> m_childNodes;
    std::vector<int> m_incomeNodes;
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
