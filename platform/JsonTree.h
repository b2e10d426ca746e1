// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// A strict JSON text (RFC 8259) as a tree of views into it, read in one pass:
// numbers keep the digits they were written with, so that an amount is
// taken as the decimal it is and never through binary floating point, and
// an object that gives a key twice is refused, which QJsonDocument lets pass.
// The text must outlive the tree.
class TJsonTree final {
public:
    enum class TKind : std::uint8_t { Null, False, True, Number, String, Array, Object };

    // A node: its kind, for a member its key, for a number its text, for a
    // string its contents as written (escapes undone by Text()), for an
    // array or object its children, which follow it.
    struct TNode {
        TKind Kind = TKind::Null;
        bool Escaped = false;    // the string value has escapes
        bool KeyEscaped = false; // the key has escapes
        int Count = 0;           // children of an array or object
        int Next = 0;            // index of the next sibling; past the end for the last
        QByteArrayView Key;
        QByteArrayView Raw;
    };

    // Why a text is refused: what and where (a byte offset), or the path of
    // an object that repeats a key ("children/1") with the key.
    struct TError {
        QString What;
        qsizetype Offset = 0;
        std::optional<QString> RepeatedIn;
    };

    // Reads the text; nullopt and Error() when it is not one JSON value,
    // nests deeper than maxDepth or repeats a key.
    bool Parse(QByteArrayView text, int maxDepth = 64);
    const TError &Error() const { return m_error; }

    // Index 0 is the whole text's value.
    const TNode &Node(int index) const { return m_nodes[std::size_t(index)]; }

    // The member of an object with `key`, or -1.
    int Member(int object, QByteArrayView key) const;
    // The first member of an object whose key is none of `keys`, or -1.
    int UnknownMember(int object, std::initializer_list<const char *> keys) const;
    // The children of an array or object, in order.
    std::vector<int> Children(int node) const;
    // A member's key or a string's value with its escapes undone.
    QString KeyText(int node) const;
    QString Text(int node) const;
    // A value as a message names it: null, true, 12.5, «text», массив, объект.
    QString Describe(int node) const;

private:
    bool fail(const QString &what, qsizetype at);
    bool value(int depth, QByteArrayView key, bool keyEscaped);
    bool string(QByteArrayView &raw, bool &escaped);
    bool number();
    void skipBlanks();
    bool repeatedKey(int object);

    QByteArrayView m_text;
    qsizetype m_at = 0;
    int m_maxDepth = 64;
    std::vector<TNode> m_nodes;
    // The arrays and objects open at this point of the text, with how many
    // children each has so far.
    struct TOpen {
        int Node;
        int Children;
    };
    std::vector<TOpen> m_open;
    TError m_error;
};

// The text of a JSON string or key as written, escapes undone.
QString JsonUnescaped(QByteArrayView raw);

// A path of the tree's errors ("children/1/order") as a message names the
// field: "children[1].order".
QString JsonFieldOfPath(const QString &path);
