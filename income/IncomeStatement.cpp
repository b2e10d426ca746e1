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

#include <cerrno>
#include <vector>

namespace {

using namespace StatementLimits;

enum class TContent { Xml, Zip, Pdf, Utf16, Empty, Other };

// What the bytes are, by their first bytes, whatever the file is called.
TContent contentOf(QByteArrayView bytes)
{
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return TContent::Zip;
    if (bytes.startsWith("%PDF-"))
        return TContent::Pdf;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TContent::Utf16;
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

QList<TIncomeStatement> readArchive(const QByteArray &bytes, const QString &fileName)
{
    QList<TIncomeStatement> statements;
    bool pdf = false;
    bool xml = false;
    QList<TStatementArchiveEntry> entries;
    try {
        entries = ReadStatementArchive(bytes, MaxFileBytes);
    } catch (const EArchiveRefused &refused) {
        RefuseStatementFile(fileName, QStringLiteral("архив ZIP: %1").arg(refused.Why));
    }
    for (const TStatementArchiveEntry &entry : entries) {
        switch (contentOf(entry.Bytes)) {
        case TContent::Xml:
            xml = true;
            statements +=
                ReadStatementXml(entry.Bytes, QStringLiteral("%1: %2").arg(fileName, entry.Name));
            break;
        case TContent::Pdf:
            pdf = true;
            break;
        default:
            // The signature (.p7s) and anything else the archive carries.
            break;
        }
    }
    if (!xml && pdf)
        refusePdf(fileName, true);
    if (!xml)
        RefuseStatementFile(fileName, QStringLiteral("в архиве ZIP нет XML-файла справки"));
    return statements;
}

// The reader's own words for a file that cannot be read at all.
QString openFailure(const EInOutError &error, const QString &fileName)
{
    if (error.NotRegularFile())
        return error.ErrorNumber() == EISDIR
                   ? QStringLiteral("«%1» — папка, а не файл").arg(fileName)
                   : QStringLiteral("«%1» — не обычный файл, а канал, устройство или сокет")
                         .arg(fileName);
    switch (error.ErrorNumber()) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("файл «%1» не найден").arg(fileName);
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа к файлу «%1»").arg(fileName);
    default:
        return QStringLiteral("файл «%1» не открывается (%2)")
            .arg(fileName, InOutErrorText(error.ErrorNumber()));
    }
}

// The key of the statements that replace one another: the person, the
// employer's branch, the year and the sign.
QString correctionKey(const TIncomeStatement &statement)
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

} // namespace

void RefuseStatementFile(const QString &fileName, const QString &why)
{
    throw EStatementError(QStringLiteral("Файл «%1» не прочитан: %2").arg(fileName, why));
}

QList<TIncomeStatement> ReadIncomeStatementBytes(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() > MaxFileBytes)
        RefuseStatementFile(
            fileName,
            QStringLiteral("файл больше %1 МБ — это не справка").arg(MaxFileBytes / (1024 * 1024)));
    switch (contentOf(bytes)) {
    case TContent::Xml:
        return ReadStatementXml(bytes, fileName);
    case TContent::Zip:
        return readArchive(bytes, fileName);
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

QList<TIncomeStatement> ReadIncomeStatements(const QString &fileName)
{
    QByteArray bytes;
    try {
        bytes = ReadRegularFileWhole(fileName, MaxFileBytes);
    } catch (const EInOutError &error) {
        if (error.ErrorNumber() == EFBIG)
            RefuseStatementFile(fileName, QStringLiteral("файл больше %1 МБ — это не справка")
                                              .arg(MaxFileBytes / (1024 * 1024)));
        if (error.ErrorNumber() == 0 || error.NotRegularFile() || error.ErrorNumber() == ENOENT ||
            error.ErrorNumber() == ENOTDIR || error.ErrorNumber() == EACCES ||
            error.ErrorNumber() == EPERM)
            throw EStatementError(openFailure(error, fileName));
        RefuseStatementFile(fileName, InOutErrorText(error.ErrorNumber()));
    }
    return ReadIncomeStatementBytes(bytes, fileName);
}

QList<qsizetype> StatementsInForceIndexes(const QList<TIncomeStatement> &statements)
{
    QHash<QString, qsizetype> slotOfKey;
    std::vector<qsizetype> winners; // one per key, in the order keys first appear
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString key = correctionKey(statements[i]);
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
    const TContent content = contentOf(bytes);
    return content == TContent::Xml || content == TContent::Zip || content == TContent::Pdf;
}
