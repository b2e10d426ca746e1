// SPDX-License-Identifier: MIT

#include "platform/JsonTree.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QString JsonUnescaped(QByteArrayView raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    QString text;
    QByteArray plain;
    const auto flush = [&] {
        text += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            plain += raw[i];
            continue;
        }
        const char escape = raw[++i];
        switch (escape) {
        case 'b':
            plain += '\b';
            break;
        case 'f':
            plain += '\f';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        case 't':
            plain += '\t';
            break;
        case 'u': {
            char16_t unit = 0;
            for (int k = 0; k < 4 && i + 1 < raw.size(); ++k)
                unit = char16_t(unit * 16 + std::max(0, hexDigit(raw[++i])));
            flush();
            text += QChar(unit);
            break;
        }
        default:
            plain += escape;
        }
    }
    flush();
    return text;
}

bool TJsonTree::Parse(QByteArrayView text, int maxDepth)
{
    m_text = text;
    m_at = 0;
    m_maxDepth = maxDepth;
    m_nodes.clear();
    m_nodes.reserve(std::size_t(text.size() / 16 + 4));
    m_error = {};
    m_open.clear();
    if (!value(0, {}, false))
        return false;
    skipBlanks();
    if (m_at != m_text.size())
        return fail(QStringLiteral("после значения еще что-то"), m_at);
    return true;
}

bool TJsonTree::fail(const QString &what, qsizetype at)
{
    if (m_error.What.isEmpty()) {
        m_error.What = what;
        m_error.Offset = at;
    }
    return false;
}

void TJsonTree::skipBlanks()
{
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++m_at;
    }
}

bool TJsonTree::string(QByteArrayView &raw, bool &escaped)
{
    const qsizetype start = ++m_at; // past the quote
    escaped = false;
    while (m_at < m_text.size()) {
        const auto c = static_cast<unsigned char>(m_text[m_at]);
        if (c == '"') {
            raw = m_text.sliced(start, m_at - start);
            ++m_at;
            return true;
        }
        if (c < 0x20)
            return fail(QStringLiteral("управляющий символ в строке"), m_at);
        if (c != '\\') {
            ++m_at;
            continue;
        }
        escaped = true;
        if (m_at + 1 >= m_text.size())
            break;
        const char escape = m_text[m_at + 1];
        if (escape == 'u') {
            for (qsizetype k = 2; k < 6; ++k) {
                if (m_at + k >= m_text.size() || hexDigit(m_text[m_at + k]) < 0)
                    return fail(QStringLiteral("неверная последовательность \\u"), m_at);
            }
            m_at += 6;
        } else if (QByteArrayView("\"\\/bfnrt").contains(escape)) {
            m_at += 2;
        } else {
            return fail(QStringLiteral("неверная последовательность \\"), m_at);
        }
    }
    return fail(QStringLiteral("строка не закрыта"), start - 1);
}

bool TJsonTree::number()
{
    const qsizetype start = m_at;
    const auto digits = [this] {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        return m_at > from;
    };
    if (m_text[m_at] == '-')
        ++m_at;
    if (m_at < m_text.size() && m_text[m_at] == '0')
        ++m_at;
    else if (!digits())
        return fail(QStringLiteral("неверное число"), start);
    if (m_at < m_text.size() && m_text[m_at] == '.') {
        ++m_at;
        if (!digits())
            return fail(QStringLiteral("неверное число"), start);
    }
    if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
        ++m_at;
        if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
            ++m_at;
        if (!digits())
            return fail(QStringLiteral("неверное число"), start);
    }
    TNode node;
    node.Kind = TKind::Number;
    node.Raw = m_text.sliced(start, m_at - start);
    m_nodes.push_back(node);
    return true;
}

bool TJsonTree::value(int depth, QByteArrayView key, bool keyEscaped)
{
    skipBlanks();
    if (m_at >= m_text.size())
        return fail(QStringLiteral("нет значения"), m_at);
    if (depth > m_maxDepth)
        return fail(QStringLiteral("вложенность глубже %1").arg(m_maxDepth), m_at);
    const int index = int(m_nodes.size());
    const char c = m_text[m_at];
    if (c == '{' || c == '[') {
        const bool object = c == '{';
        TNode node;
        node.Kind = object ? TKind::Object : TKind::Array;
        node.Key = key;
        node.KeyEscaped = keyEscaped;
        m_nodes.push_back(node);
        m_open.push_back({index, 0});
        const qsizetype start = m_at;
        ++m_at;
        skipBlanks();
        const char close = object ? '}' : ']';
        if (m_at < m_text.size() && m_text[m_at] == close) {
            ++m_at;
        } else {
            for (;;) {
                QByteArrayView childKey;
                bool childKeyEscaped = false;
                if (object) {
                    skipBlanks();
                    if (m_at >= m_text.size() || m_text[m_at] != '"')
                        return fail(QStringLiteral("ожидается имя поля в кавычках"), m_at);
                    if (!string(childKey, childKeyEscaped))
                        return false;
                    skipBlanks();
                    if (m_at >= m_text.size() || m_text[m_at] != ':')
                        return fail(QStringLiteral("ожидается двоеточие"), m_at);
                    ++m_at;
                }
                if (!value(depth + 1, childKey, childKeyEscaped))
                    return false;
                ++m_open.back().Children;
                skipBlanks();
                if (m_at < m_text.size() && m_text[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                if (m_at < m_text.size() && m_text[m_at] == close) {
                    ++m_at;
                    break;
                }
                return fail(object ? QStringLiteral("ожидается запятая или }")
                                   : QStringLiteral("ожидается запятая или ]"),
                            m_at);
            }
        }
        m_nodes[std::size_t(index)].Count = m_open.back().Children;
        m_nodes[std::size_t(index)].Next = int(m_nodes.size());
        // Its whole text, so that a reader can say on which line it is.
        m_nodes[std::size_t(index)].Raw = m_text.sliced(start, m_at - start);
        if (object && repeatedKey(index))
            return false;
        m_open.pop_back();
        return true;
    }
    TNode node;
    node.Key = key;
    node.KeyEscaped = keyEscaped;
    if (c == '"') {
        node.Kind = TKind::String;
        if (!string(node.Raw, node.Escaped))
            return false;
        m_nodes.push_back(node);
    } else if (c == '-' || isDigit(c)) {
        if (!number())
            return false;
        m_nodes.back().Key = key;
        m_nodes.back().KeyEscaped = keyEscaped;
    } else {
        static constexpr struct {
            const char *Word;
            TKind Kind;
        } Literals[] = {{"null", TKind::Null}, {"true", TKind::True}, {"false", TKind::False}};
        const auto literal = std::find_if(std::begin(Literals), std::end(Literals), [&](auto l) {
            return m_text.sliced(m_at).startsWith(QByteArrayView(l.Word));
        });
        if (literal == std::end(Literals))
            return fail(QStringLiteral("неожиданный символ"), m_at);
        node.Kind = literal->Kind;
        node.Raw = m_text.sliced(m_at, qsizetype(qstrlen(literal->Word)));
        m_at += node.Raw.size();
        m_nodes.push_back(node);
    }
    m_nodes[std::size_t(index)].Next = int(m_nodes.size());
    return true;
}

bool TJsonTree::repeatedKey(int object)
{
    std::optional<int> repeated;
    if (Node(object).Count <= 16) {
        // A few keys: each against those before it, nothing allocated.
        int member = object + 1;
        for (int i = 0; i < Node(object).Count && !repeated; ++i, member = Node(member).Next) {
            const TNode &a = Node(member);
            for (int other = object + 1; other != member; other = Node(other).Next) {
                const TNode &b = Node(other);
                const bool same = a.KeyEscaped || b.KeyEscaped ? KeyText(member) == KeyText(other)
                                                               : a.Key == b.Key;
                if (same) {
                    repeated = member;
                    break;
                }
            }
        }
    } else {
        const std::vector<int> members = Children(object);
        QSet<QString> keys;
        for (const int member : members) {
            const QString key = KeyText(member);
            if (keys.contains(key)) {
                repeated = member;
                break;
            }
            keys.insert(key);
        }
    }
    if (!repeated)
        return false;

    // The object's path from the top: keys, and indices within arrays.
    QStringList path;
    for (std::size_t i = 0; i + 1 < m_open.size(); ++i) {
        const int child = m_open[i + 1].Node;
        path << (Node(m_open[i].Node).Kind == TKind::Object ? KeyText(child)
                                                            : QString::number(m_open[i].Children));
    }
    m_error.What = KeyText(*repeated);
    m_error.Offset = Node(*repeated).Key.data() - m_text.data();
    m_error.RepeatedIn = path.join(u'/');
    return true;
}

int TJsonTree::Member(int object, QByteArrayView key) const
{
    const TNode &parent = Node(object);
    int child = object + 1;
    for (int i = 0; i < parent.Count; ++i) {
        const TNode &node = Node(child);
        if (node.KeyEscaped ? KeyText(child) == QString::fromUtf8(key) : node.Key == key)
            return child;
        child = node.Next;
    }
    return -1;
}

int TJsonTree::UnknownMember(int object, std::initializer_list<const char *> keys) const
{
    const TNode &parent = Node(object);
    int child = object + 1;
    for (int i = 0; i < parent.Count; ++i) {
        const TNode &node = Node(child);
        const bool known =
            !node.KeyEscaped && std::any_of(keys.begin(), keys.end(), [&](const char *key) {
                return node.Key == QByteArrayView(key);
            });
        if (!known)
            return child;
        child = node.Next;
    }
    return -1;
}

std::vector<int> TJsonTree::Children(int node) const
{
    std::vector<int> children;
    const TNode &parent = Node(node);
    children.reserve(std::size_t(parent.Count));
    int child = node + 1;
    for (int i = 0; i < parent.Count; ++i) {
        children.push_back(child);
        child = Node(child).Next;
    }
    return children;
}

QString TJsonTree::KeyText(int node) const
{
    return JsonUnescaped(Node(node).Key);
}

QString TJsonTree::Text(int node) const
{
    return JsonUnescaped(Node(node).Raw);
}

QString TJsonTree::Describe(int node) const
{
    switch (Node(node).Kind) {
    case TKind::Null:
    case TKind::False:
    case TKind::True:
    case TKind::Number:
        return QString::fromUtf8(
            Node(node).Raw.first(std::min<qsizetype>(80, Node(node).Raw.size())));
    case TKind::String:
        return QStringLiteral("«%1»").arg(Text(node).left(80));
    case TKind::Array:
        return QStringLiteral("массив");
    case TKind::Object:
        return QStringLiteral("объект");
    }
    return {};
}

QString JsonFieldOfPath(const QString &path)
{
    QString field;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        bool index = false;
        part.toInt(&index);
        field += index ? QStringLiteral("[%1]").arg(part)
                       : (field.isEmpty() ? part : QStringLiteral(".") + part);
    }
    return field;
}
