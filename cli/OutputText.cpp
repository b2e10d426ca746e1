// SPDX-License-Identifier: MIT

#include "cli/OutputText.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <charconv>

void AppendUtf8(std::string &out, QStringView text)
{
    // Tax texts are ASCII but for an unusual separator.
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            out.append(utf8.constData(), std::size_t(utf8.size()));
            return;
        }
    }
    for (const QChar ch : text)
        out += char(ch.unicode());
}

void AppendNumber(std::string &out, qint64 value)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

void AppendAligned(std::string &out, std::string_view utf8Text, qsizetype width, bool right)
{
    qsizetype characters = 0;
    for (const char byte : utf8Text)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    const qsizetype padding = std::max<qsizetype>(0, width - characters);
    if (right)
        out.append(std::size_t(padding), ' ');
    out += utf8Text;
    if (!right)
        out.append(std::size_t(padding), ' ');
}

void AppendJsonString(std::string &out, std::string_view utf8Text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8Text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendJsonString(std::string &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    AppendJsonString(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}
