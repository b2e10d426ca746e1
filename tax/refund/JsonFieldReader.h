// SPDX-License-Identifier: MIT

#pragma once

#include "platform/JsonTree.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>

// What the refund's strict readers share: a JSON text parsed once, and every
// fault thrown as TError with the file's label, the field and what is wrong
// ("Декларация «д.json»: expenses[3].amount: …").
template <typename TError> class TJsonFieldReader {
protected:
    using TKind = TJsonTree::TKind;

    explicit TJsonFieldReader(QString label) : m_label(std::move(label)) {}

    static QString quoted(const QString &text) { return QStringLiteral("«%1»").arg(text.left(80)); }

    [[noreturn]] void fail(const QString &field, const QString &what) const
    {
        throw TError(field.isEmpty() ? QStringLiteral("%1: %2").arg(m_label, what)
                                     : QStringLiteral("%1: %2: %3").arg(m_label, field, what));
    }

    // The text as one JSON object, or a fault: not JSON, a key given twice.
    void parse(const QByteArray &json)
    {
        if (!m_json.Parse(json)) {
            const TJsonTree::TError &error = m_json.Error();
            fail(error.RepeatedIn ? JsonFieldOfPath(*error.RepeatedIn) : QString(),
                 error.RepeatedIn ? QStringLiteral("поле %1 повторяется").arg(quoted(error.What))
                                  : QStringLiteral("это не JSON (%1, символ %2)")
                                        .arg(error.What)
                                        .arg(error.Offset));
        }
        if (kind(0) != TKind::Object)
            fail(QString(), QStringLiteral("это не объект JSON"));
    }

    TKind kind(int node) const { return m_json.Node(node).Kind; }

    QString describe(int node) const
    {
        return node < 0 ? QStringLiteral("ничего") : m_json.Describe(node);
    }

    // "years" and "from" as a message names them: "years.from".
    static QString at(const QString &parent, const char *member)
    {
        return parent.isEmpty() ? QString::fromLatin1(member)
                                : parent + QLatin1Char('.') + QLatin1StringView(member);
    }

    void onlyKeys(int object, const QString &field, std::initializer_list<const char *> keys) const
    {
        const int member = m_json.UnknownMember(object, keys);
        if (member >= 0) {
            const QString name = m_json.KeyText(member).left(80);
            fail(field.isEmpty() ? name : field + QLatin1Char('.') + name,
                 QStringLiteral("неизвестное поле"));
        }
    }

    int object(int node, const QString &field) const
    {
        if (node < 0 || kind(node) != TKind::Object)
            fail(field, QStringLiteral("ожидается объект, а не %1").arg(describe(node)));
        return node;
    }

    // An object with only `keys` among its members.
    int object(int node, const QString &field, std::initializer_list<const char *> keys) const
    {
        onlyKeys(object(node, field), field, keys);
        return node;
    }

    bool flag(int node, const QString &field, bool absent) const
    {
        if (node < 0)
            return absent;
        if (kind(node) != TKind::True && kind(node) != TKind::False)
            fail(field, QStringLiteral("ожидается true или false, а не %1").arg(describe(node)));
        return kind(node) == TKind::True;
    }

    // A whole number written with digits only, within [low, high].
    std::optional<qint64> whole(int node, qint64 low, qint64 high) const
    {
        if (node < 0 || kind(node) != TKind::Number)
            return std::nullopt;
        const QByteArrayView raw = m_json.Node(node).Raw;
        if (raw.isEmpty() || raw.size() > 13)
            return std::nullopt;
        qint64 number = 0;
        for (const char c : raw) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < low || number > high)
            return std::nullopt;
        return number;
    }

    // The member's text where it is a string, else empty.
    QString stringOf(int node) const
    {
        return node >= 0 && kind(node) == TKind::String ? m_json.Text(node) : QString();
    }

    TJsonTree m_json;

private:
    QString m_label;
};
