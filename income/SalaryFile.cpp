// SPDX-License-Identifier: MIT

#include "income/SalaryFile.h"

#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr int LinesRead = TIncomeTable::Months * TIncomeTable::Kinds;

// The code page as a table of 256 UTF-16 units, made once: building a
// converter for every file and calling it for every line cost more than
// the rest of reading. Empty unless every byte decodes to one unit on its
// own and the same in a run of bytes, as in every 8-bit code page.
const std::optional<std::array<char16_t, 256>> &byteTable()
{
    static const std::optional<std::array<char16_t, 256>> table =
        []() -> std::optional<std::array<char16_t, 256>> {
        std::array<char, 256> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i);
        const QString run = QStringDecoder(SalaryFileCodePage().constData())
                                .decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (run.size() != qsizetype(bytes.size()))
            return std::nullopt;
        std::array<char16_t, 256> units{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const QString one = QStringDecoder(SalaryFileCodePage().constData())
                                    .decode(QByteArrayView(&bytes[i], 1));
            if (one.size() != 1 || one.front() != run[qsizetype(i)])
                return std::nullopt;
            units[i] = one.front().unicode();
        }
        return units;
    }();
    return table;
}

// Splits bytes into lines and hands each of the first `count` lines, decoded,
// to `store(index, text)` as soon as it ends (index from 0).
template <typename TStore> class TLineStore final {
public:
    // maxLineBytes: a longer line is refused; 0 takes lines of any length.
    TLineStore(int count, TStore store, std::size_t maxLineBytes = 0)
        : m_count(count), m_store(std::move(store)), m_units(byteTable()),
          m_maxLineBytes(maxLineBytes)
    {
        if (!m_units)
            m_decoder.emplace(SalaryFileCodePage().constData());
    }

    bool Full() const { return m_line >= m_count; }

    void Feed(const char *data, size_t size)
    {
        const char *const end = data + size;
        while (data < end && !Full()) {
            // Lines are short: a plain loop beats a library call per line.
            const char *lf = data;
            while (lf < end && *lf != '\n')
                ++lf;
            appendWithoutCr(data, lf);
            if (lf == end)
                return;
            store();
            data = lf + 1;
        }
    }

    // The bytes after the last line end form a line of their own; lines the
    // file does not have are empty.
    void Finish()
    {
        if (!Full() && !m_pending.empty())
            store();
        while (!Full())
            store();
    }

private:
    void appendWithoutCr(const char *from, const char *to)
    {
        if (m_maxLineBytes != 0 && std::size_t(to - from) > m_maxLineBytes - m_pending.size())
            throw EInOutError(QStringLiteral("строка %1 длиннее %2 байт: это не файл сумм")
                                  .arg(m_line + 1)
                                  .arg(m_maxLineBytes));
        std::copy_if(from, to, std::back_inserter(m_pending),
                     [](char byte) { return byte != '\r'; });
    }

    void store()
    {
        if (m_units) {
            m_text.resize(m_pending.size());
            std::transform(m_pending.begin(), m_pending.end(), m_text.begin(), [this](char byte) {
                return (*m_units)[static_cast<unsigned char>(byte)];
            });
            m_store(m_line, QStringView(m_text));
        } else {
            const QString text =
                m_decoder->decode(QByteArrayView(m_pending.data(), qsizetype(m_pending.size())));
            m_store(m_line, QStringView(text));
        }
        m_pending.clear();
        ++m_line;
    }

    int m_count;
    TStore m_store;
    const std::optional<std::array<char16_t, 256>> &m_units;
    std::optional<QStringDecoder> m_decoder;
    std::string m_pending;
    std::u16string m_text;
    std::size_t m_maxLineBytes;
    int m_line = 0;
};

// The cell of a salary file's line.
struct TLineCell {
    int Month;
    int Kind;
};

// Line n of a salary file, from 0, is month n mod 12 of kind n div 12.
TLineCell lineCell(int line)
{
    return {line % TIncomeTable::Months + 1, line / TIncomeTable::Months + 1};
}

auto tableLines(TIncomeTable &table)
{
    const auto store = [&table](int line, QStringView text) {
        const auto [month, kind] = lineCell(line);
        // A table read file after file mostly finds the cell as it was.
        if (table.Cell(month, kind) != text)
            table.SetCell(month, kind, text.toString());
    };
    return TLineStore<decltype(store)>(LinesRead, store);
}

// A file of a few amounts, such as the amounts withheld: lines of amounts
// are short, and the whole is far below what a salary file may be.
constexpr std::size_t MaxAmountLineBytes = 4096;
constexpr qint64 MaxAmountFileBytes = 4 * 1024 * 1024;

auto listLines(QStringList &list, int count)
{
    list = QStringList(count);
    const auto store = [&list](int line, QStringView text) { list[line] = text.toString(); };
    return TLineStore<decltype(store)>(count, store, MaxAmountLineBytes);
}

// Whether the text alone comes back unchanged from its line of a salary file.
bool survivesAsLine(const QString &text)
{
    if (text.contains(u'\n') || text.contains(u'\r'))
        return false;
    QStringEncoder encode(SalaryFileCodePage().constData());
    const QByteArray line = encode(text);
    TIncomeTable back;
    ReadSalaryBytes(line, back);
    return !encode.hasError() && back.Cell(1, 1) == text;
}

[[noreturn]] void refuseCell(int month, int kind, const QString &text)
{
    QString character = QStringLiteral("?");
    for (const char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (survivesAsLine(one))
            continue;
        character = QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
        if (QChar::isPrint(code))
            character = QStringLiteral("«%1» (%2)").arg(one, character);
        break;
    }
    throw EEncodingError(
        QStringLiteral("Сумму «%1» за %2 нельзя записать в файл: символ %3 не записывается в "
                       "кодировке %4")
            .arg(TIncomeTable::KindCaption(kind), TIncomeTable::MonthCaption(month).toLower(),
                 character, QString::fromLatin1(SalaryFileCodePage())));
}

template <typename TStore> void readFileLines(const QString &fileName, TLineStore<TStore> &lines)
{
    ReadRegularFile(fileName, [&lines](const char *data, std::size_t size) {
        lines.Feed(data, size);
        return !lines.Full();
    });
    lines.Finish();
}

template <typename TStore> void readStandardInputLines(TLineStore<TStore> &lines)
{
    // Read to the end even past the last line that counts, as a pipe's
    // writer expects, but not without end.
    try {
        ReadStandardInput(MaxAmountFileBytes,
                          [&lines](const char *data, std::size_t size) { lines.Feed(data, size); });
    } catch (const EInOutError &error) {
        if (error.ErrorNumber() != EFBIG)
            throw;
        throw EInOutError(QStringLiteral("на стандартном входе больше %1 МБ: это не файл сумм")
                              .arg(MaxAmountFileBytes / (1024 * 1024)),
                          EFBIG);
    }
    lines.Finish();
}

} // namespace

void ReadSalaryFile(const QString &fileName, TIncomeTable &table)
{
    auto lines = tableLines(table);
    readFileLines(fileName, lines);
}

void ReadSalaryBytes(const QByteArray &bytes, TIncomeTable &table)
{
    auto lines = tableLines(table);
    lines.Feed(bytes.constData(), size_t(bytes.size()));
    lines.Finish();
}

QStringList ReadSalaryStandardInputLines(int count)
{
    QStringList list;
    auto lines = listLines(list, count);
    readStandardInputLines(lines);
    return list;
}

QStringList ReadSalaryFileLines(const QString &fileName, int count)
{
    QStringList list;
    auto lines = listLines(list, count);
    readFileLines(fileName, lines);
    return list;
}

QByteArray SalaryFileBytes(const TIncomeTable &table)
{
    const auto cellOfLine = [](const TIncomeTable &cells, int line) -> const QString & {
        const auto [month, kind] = lineCell(line);
        return cells.Cell(month, kind);
    };
    QStringEncoder encode(SalaryFileCodePage().constData());
    QByteArray bytes;
    int firstRefused = LinesRead;
    for (int line = 0; line < LinesRead; ++line) {
        bytes += encode(cellOfLine(table, line));
        bytes += "\r\n";
        if (encode.hasError() && firstRefused == LinesRead)
            firstRefused = line;
    }
    // Read back as the reader reads it, so that nothing the reader would
    // change (a character the code page lacks, a line end in a cell) is
    // written.
    TIncomeTable back;
    ReadSalaryBytes(bytes, back);
    for (int line = 0; line < firstRefused; ++line) {
        if (cellOfLine(back, line) != cellOfLine(table, line))
            firstRefused = line;
    }
    if (firstRefused < LinesRead) {
        const auto [month, kind] = lineCell(firstRefused);
        refuseCell(month, kind, cellOfLine(table, firstRefused));
    }
    return bytes;
}

void WriteSalaryFile(const QString &fileName, const TIncomeTable &table)
{
    WriteFileWhole(fileName, SalaryFileBytes(table));
}

QByteArray SalaryFileCodePage()
{
    static const QByteArray codePage = [] {
        const QByteArray fallback("windows-1251");
        const locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
        if (user == locale_t(nullptr))
            return fallback;
        const locale_t previous = ::uselocale(user);
        const bool singleByte = MB_CUR_MAX == 1;
        const QByteArray name(::nl_langinfo(CODESET));
        ::uselocale(previous);
        ::freelocale(user);
        const bool ascii = name.isEmpty() || name == "ANSI_X3.4-1968" || name == "ASCII";
        if (!singleByte || ascii || !QStringDecoder(name.constData()).isValid())
            return fallback;
        return name;
    }();
    return codePage;
}
