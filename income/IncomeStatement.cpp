// SPDX-License-Identifier: MIT

#include "income/IncomeStatement.h"

#include "income/IncomeStatementArchive.h"
#include "income/IncomeStatementParts.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

using namespace StatementLimits;

enum class TContent { Xml, Zip, Pdf, Utf16, Empty, Other };

// Whether UTF-16 text begins with "<", after white space: a UTF-16 справка,
// with or without its byte-order mark.
bool utf16Markup(QByteArrayView bytes)
{
    bool bigEndian = bytes.startsWith("\xFE\xFF");
    if (bigEndian || bytes.startsWith("\xFF\xFE"))
        bytes = bytes.sliced(2);
    else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0')
        bigEndian = true;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char low = bigEndian ? bytes[i + 1] : bytes[i];
        const char high = bigEndian ? bytes[i] : bytes[i + 1];
        if (high != '\0')
            return false;
        if (low == ' ' || low == '\t' || low == '\r' || low == '\n')
            continue;
        return low == '<';
    }
    return false;
}

// What the bytes are, by their first bytes, whatever the file is called.
TContent contentOf(QByteArrayView bytes)
{
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return TContent::Zip;
    if (bytes.startsWith("%PDF-"))
        return TContent::Pdf;
    if (utf16Markup(bytes))
        return TContent::Utf16;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TContent::Other;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype first = 0;
    while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t' ||
                                    bytes[first] == '\r' || bytes[first] == '\n'))
        ++first;
    if (first == bytes.size())
        return TContent::Empty;
    return bytes[first] == '<' ? TContent::Xml : TContent::Other;
}

[[noreturn]] void refusePdf(const QString &fileName, bool inArchive)
{
    RefuseStatementFile(
        fileName,
        QStringLiteral("%1 PDF, а из PDF суммы справки без догадок не прочитать. Загрузите "
                       "XML-файл справки: личный кабинет налогоплательщика отдает его в "
                       "архиве ZIP вместе с PDF и подписью, подойдет и сам архив")
            .arg(inArchive ? QStringLiteral("в архиве нет XML-файла справки, только")
                           : QStringLiteral("это")));
}

// The first bytes of a source, enough to tell what it holds and to find an
// XML declaration; fewer only where the source ends.
QByteArray headOf(TByteSource &source)
{
    constexpr qsizetype HeadBytes = 64 * 1024;
    QByteArray head(HeadBytes, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < head.size()) {
        const std::size_t got = source.Read(head.data() + done, std::size_t(head.size() - done));
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    head.truncate(done);
    return head;
}

void readArchive(TByteSource &source, const QString &fileName, const TStatementTake &take)
{
    bool pdf = false;
    bool xml = false;
    try {
        ReadStatementArchive(source, MaxFileBytes, [&](const QString &name, TByteSource &entry) {
            const QByteArray head = headOf(entry);
            switch (contentOf(head)) {
            case TContent::Xml:
                xml = true;
                ReadStatementXml(head, entry, QStringLiteral("%1: %2").arg(fileName, name), take);
                break;
            case TContent::Pdf:
                pdf = true;
                break;
            default:
                // The signature (.p7s) and anything else the archive carries.
                break;
            }
        });
    } catch (const EArchiveRefused &refused) {
        RefuseStatementFile(fileName, QStringLiteral("архив ZIP: %1").arg(refused.Why));
    }
    if (!xml && pdf)
        refusePdf(fileName, true);
    if (!xml)
        RefuseStatementFile(fileName, QStringLiteral("в архиве ZIP нет XML-файла справки"));
}

[[noreturn]] void refuseTooLarge(const QString &fileName)
{
    RefuseStatementFile(
        fileName,
        QStringLiteral("файл больше %1 МБ — это не справка").arg(MaxFileBytes / (1024 * 1024)));
}

// Reads what the source holds, told by its first bytes.
void readSource(TByteSource &source, const QString &fileName, const TStatementTake &take)
{
    if (source.Size() > MaxFileBytes)
        refuseTooLarge(fileName);
    const QByteArray head = headOf(source);
    switch (contentOf(head)) {
    case TContent::Xml:
        ReadStatementXml(head, source, fileName, take);
        return;
    case TContent::Zip:
        if (!source.Seek(0))
            RefuseStatementFile(fileName, QStringLiteral("архив ZIP читается только из файла"));
        readArchive(source, fileName, take);
        return;
    case TContent::Pdf:
        refusePdf(fileName, false);
    case TContent::Utf16:
        RefuseStatementFile(fileName, QStringLiteral("кодировка UTF-16 не поддерживается: "
                                                     "справка бывает в windows-1251 или UTF-8"));
    case TContent::Empty:
        RefuseStatementFile(fileName, QStringLiteral("файл пуст"));
    case TContent::Other:
        break;
    }
    RefuseStatementFile(fileName, QStringLiteral("это не XML и не архив ZIP"));
}

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(QByteArrayView bytes) : m_bytes(bytes) {}

    std::size_t Read(char *data, std::size_t size) override
    {
        const qsizetype count = std::min(qsizetype(size), m_bytes.size() - m_at);
        std::copy_n(m_bytes.data() + m_at, count, data);
        m_at += count;
        return std::size_t(count);
    }
    qint64 Size() const override { return m_bytes.size(); }
    bool Seek(qint64 offset) override
    {
        if (offset < 0 || offset > m_bytes.size())
            return false;
        m_at = qsizetype(offset);
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// The reader's own words for a file that cannot be read.
[[noreturn]] void refuseInOut(const EInOutError &error, const QString &fileName)
{
    if (error.ErrorNumber() == EFBIG)
        refuseTooLarge(fileName);
    throw EStatementError(RussianFileErrorText(error, fileName));
}

class TFileSource final : public TByteSource {
public:
    TFileSource(TRegularFileReader &file, const QString &fileName)
        : m_file(file), m_fileName(fileName)
    {}

    std::size_t Read(char *data, std::size_t size) override
    {
        try {
            return m_file.Read(data, size);
        } catch (const EInOutError &error) {
            refuseInOut(error, m_fileName);
        }
    }
    qint64 Size() const override { return m_file.Size(); }
    bool Seek(qint64 offset) override { return m_file.Seek(offset); }

private:
    TRegularFileReader &m_file;
    const QString &m_fileName;
};

} // namespace

QString CorrectionKey(const TIncomeStatement &statement)
{
    const QString who = PersonKey(statement.Person);
    const TStatementEmployer &employer = statement.Employer;
    return QStringList{who,
                       employer.Inn,
                       employer.Kpp,
                       employer.Oktmo,
                       QString::number(statement.TaxYear),
                       statement.Sign}
        .join(u'\x1e');
}

void RefuseStatementFile(const QString &fileName, const QString &why)
{
    throw EStatementError(QStringLiteral("Файл «%1» не прочитан: %2").arg(fileName, why));
}

QList<TIncomeStatement> ReadIncomeStatementBytes(const QByteArray &bytes, const QString &fileName)
{
    QList<TIncomeStatement> statements;
    TMemorySource source(bytes);
    readSource(source, fileName,
               [&statements](TIncomeStatement &&statement) { statements.append(statement); });
    return statements;
}

void ReadIncomeStatementStream(const QString &fileName, const TStatementTake &take,
                               const QString &shownName)
{
    const QString &shown = shownName.isEmpty() ? fileName : shownName;
    std::optional<TRegularFileReader> file;
    try {
        file.emplace(fileName);
    } catch (const EInOutError &error) {
        refuseInOut(error, shown);
    }
    TFileSource source(*file, shown);
    readSource(source, shown, take);
}

QList<TIncomeStatement> ReadIncomeStatements(const QString &fileName)
{
    QList<TIncomeStatement> statements;
    ReadIncomeStatementStream(
        fileName, [&statements](TIncomeStatement &&statement) { statements.append(statement); });
    return statements;
}

QList<qsizetype> StatementsInForceIndexes(const QList<TIncomeStatement> &statements)
{
    QHash<QString, qsizetype> slotOfKey;
    std::vector<qsizetype> winners; // one per key, in the order keys first appear
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString key = CorrectionKey(statements[i]);
        const auto slot = slotOfKey.constFind(key);
        if (slot == slotOfKey.cend()) {
            slotOfKey.insert(key, qsizetype(winners.size()));
            winners.push_back(i);
            continue;
        }
        qsizetype &winner = winners[size_t(*slot)];
        if (statements[i].CorrectionNumber >= statements[winner].CorrectionNumber)
            winner = i;
    }
    QList<qsizetype> inForce;
    for (const qsizetype winner : winners) {
        if (!statements[winner].Cancels())
            inForce.append(winner);
    }
    return inForce;
}

QList<TIncomeStatement> StatementsInForce(const QList<TIncomeStatement> &statements)
{
    QList<TIncomeStatement> inForce;
    for (const qsizetype index : StatementsInForceIndexes(statements))
        inForce.append(statements[index]);
    return inForce;
}

bool LooksLikeIncomeStatement(QByteArrayView bytes)
{
    return contentOf(bytes) != TContent::Empty && contentOf(bytes) != TContent::Other;
}
