// SPDX-License-Identifier: MIT

#include "platform/JsonKeys.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// One open object or array on the way down.
struct TLevel {
    bool Object = false;
    QSet<QString> Keys;
    QString Name; // the key or index that leads to it
    int Index = 0;
    bool ExpectKey = false;
};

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

// The string starting at the quote at `at`, decoded as QJsonDocument decodes
// it, so that "a" and "\u0061" count as one key; `at` ends after its quote.
QString readString(QByteArrayView json, qsizetype &at)
{
    QByteArray utf8;
    QString text;
    const auto flush = [&] {
        text += QString::fromUtf8(utf8);
        utf8.clear();
    };
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\') {
            utf8 += json[at];
            continue;
        }
        const char escape = at + 1 < json.size() ? json[++at] : '\\';
        if (escape != 'u') {
            const char plain = escape == 'b'   ? '\b'
                               : escape == 'f' ? '\f'
                               : escape == 'n' ? '\n'
                               : escape == 'r' ? '\r'
                               : escape == 't' ? '\t'
                                               : escape;
            utf8 += plain;
            continue;
        }
        char16_t unit = 0;
        for (int i = 0; i < 4 && at + 1 < json.size(); ++i)
            unit = char16_t(unit * 16 + std::max(0, hexDigit(json[++at])));
        flush();
        text += QChar(unit);
    }
    ++at;
    flush();
    return text;
}

QString pathOf(const std::vector<TLevel> &levels)
{
    // The first level stands before the text's top value, which has no name.
    QStringList names;
    for (std::size_t i = 2; i < levels.size(); ++i)
        names << levels[i].Name;
    return names.join(u'/');
}

} // namespace

std::optional<TRepeatedJsonKey> FirstRepeatedJsonKey(QByteArrayView json)
{
    std::vector<TLevel> levels(1);
    // The name the next value opened gets: its key, or its index in an array.
    const auto nextName = [&levels](const QString &key) {
        TLevel &level = levels.back();
        return level.Object ? key : QString::number(level.Index);
    };
    QString lastKey;
    for (qsizetype at = 0; at < json.size();) {
        const char c = json[at];
        if (c == '"') {
            const QString text = readString(json, at);
            TLevel &level = levels.back();
            if (level.Object && level.ExpectKey) {
                if (level.Keys.contains(text))
                    return TRepeatedJsonKey{pathOf(levels), text};
                level.Keys.insert(text);
                level.ExpectKey = false;
                lastKey = text;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            TLevel level;
            level.Object = c == '{';
            level.ExpectKey = level.Object;
            level.Name = nextName(lastKey);
            levels.push_back(std::move(level));
        } else if (c == '}' || c == ']') {
            if (levels.size() > 1)
                levels.pop_back();
        } else if (c == ',') {
            TLevel &level = levels.back();
            level.ExpectKey = level.Object;
            ++level.Index;
        }
        ++at;
    }
    return std::nullopt;
}
