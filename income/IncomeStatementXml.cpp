// SPDX-License-Identifier: MIT

// The XML of statements, read as a stream. Children are taken by name in any
// order, since the versions order them differently, and elements the reader
// does not need are skipped whole.

#include "income/IncomeStatementParts.h"

#include "platform/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace StatementLimits;

constexpr QStringView Ndfl2Knd = u"1151078";
constexpr QStringView Ndfl6Knd = u"1151100";

bool isDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// XML Schema collapses white space around numbers and codes.
QStringView trimmed(QStringView text)
{
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.isEmpty() && space(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && space(text.back()))
        text.chop(1);
    return text;
}

// A decimal in kopecks, exactly: [sign] digits [. digits], at most two
// significant digits after the point. Never through a binary fraction.
std::optional<qint64> parseKopecks(QStringView text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    QStringView whole = point < 0 ? text : text.left(point);
    QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || (!whole.isEmpty() && !isDigits(whole)) ||
        (!fraction.isEmpty() && !isDigits(fraction)))
        return std::nullopt;
    while (fraction.size() > 2 && fraction.back() == u'0')
        fraction.chop(1);
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    // 17 digits in all is the format's widest amount; 16 before the point
    // still fit in 64 bits of kopecks.
    if (fraction.size() > 2 || whole.size() > 16)
        return std::nullopt;
    qint64 kopecks = 0;
    for (const QChar c : whole)
        kopecks = kopecks * 10 + (c.unicode() - u'0');
    for (qsizetype i = 0; i < 2; ++i)
        kopecks = kopecks * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    return negative ? -kopecks : kopecks;
}

std::optional<int> parseSmallNumber(QStringView text, int digits, int lowest, int highest)
{
    text = trimmed(text);
    if (!isDigits(text) || text.size() > digits)
        return std::nullopt;
    const int value = text.toInt();
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// ДД.ММ.ГГГГ
std::optional<QDate> parseDate(QStringView text)
{
    text = trimmed(text);
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.' || !isDigits(text.left(2)) ||
        !isDigits(text.mid(3, 2)) || !isDigits(text.mid(6)))
        return std::nullopt;
    const QDate date(text.mid(6).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString shortened(QStringView text)
{
    constexpr qsizetype Shown = 40;
    if (text.size() <= Shown)
        return text.toString();
    return text.left(Shown).toString() + QStringLiteral("…");
}

// Watches the bytes before the parser is given them, so that what the format
// never has is refused before the parser spends time or memory on it: a tag
// with too many attributes or bytes, a run of text, a comment or a CDATA
// section without end, and a DOCTYPE. Works on bytes: in both code pages of
// справки the markup characters are single bytes that no other character
// contains.
class TMarkupGuard final {
public:
    explicit TMarkupGuard(const QString &fileName) : m_fileName(fileName) {}

    void Scan(QByteArrayView bytes)
    {
        for (const char byte : bytes) {
            countLine(byte);
            step(byte);
        }
    }

private:
    enum class TState { Text, Open, Bang, StartTag, Quoted, Tag, Instruction, Comment, CData };

    void countLine(char byte)
    {
        if (byte == '\n' && !m_afterCr)
            ++m_line;
        else if (byte == '\r')
            ++m_line;
        m_afterCr = byte == '\r';
    }

    [[noreturn]] void refuse(const QString &why) const
    {
        RefuseStatementFile(m_fileName, QStringLiteral("строка %1: %2").arg(m_tagLine).arg(why));
    }

    void tagByte()
    {
        if (++m_tagBytes > MaxTagBytes)
            refuse(QStringLiteral("тег длиннее %1 байт, а в справке таких нет").arg(MaxTagBytes));
    }

    void runByte(const QString &what)
    {
        if (++m_runBytes > MaxRunBytes)
            refuse(QStringLiteral("%1 длиннее %2 МБ, а в справке таких нет")
                       .arg(what)
                       .arg(MaxRunBytes / (1024 * 1024)));
    }

    // Whether the last bytes, this one included, are `end`.
    bool endsWith(char byte, QByteArrayView end)
    {
        m_last = (m_last << 8) | quint8(byte);
        quint32 wanted = 0;
        for (const char each : end)
            wanted = (wanted << 8) | quint8(each);
        const quint32 mask = end.size() >= 4 ? ~0u : (1u << (8 * end.size())) - 1;
        return (m_last & mask) == wanted;
    }

    void step(char byte)
    {
        switch (m_state) {
        case TState::Text:
            if (byte == '<') {
                m_state = TState::Open;
                m_tagLine = m_line;
                m_tagBytes = 1;
                m_runBytes = 0;
            } else {
                m_tagLine = m_line;
                runByte(QStringLiteral("текст между тегами"));
            }
            return;
        case TState::Open:
            tagByte();
            m_attributes = 0;
            m_last = 0;
            m_state = byte == '!'   ? TState::Bang
                      : byte == '?' ? TState::Instruction
                      : byte == '/' ? TState::Tag
                                    : TState::StartTag;
            return;
        case TState::Bang:
            tagByte();
            if (byte == '-') {
                m_state = TState::Comment;
            } else if (byte == '[') {
                m_state = TState::CData;
            } else if (byte == 'D' || byte == 'd') {
                // Entities of a DTD can expand without bound; statements have none.
                refuse(QStringLiteral("объявление DOCTYPE в справке не допускается"));
            } else {
                m_state = TState::Tag;
            }
            return;
        case TState::StartTag:
            tagByte();
            if (byte == '"' || byte == '\'') {
                m_quote = byte;
                m_state = TState::Quoted;
            } else if (byte == '=' && ++m_attributes > MaxTagAttributes) {
                refuse(QStringLiteral("у элемента больше %1 атрибутов, а в справке таких нет")
                           .arg(MaxTagAttributes));
            } else if (byte == '>') {
                m_state = TState::Text;
            }
            return;
        case TState::Quoted:
            tagByte();
            if (byte == m_quote)
                m_state = TState::StartTag;
            return;
        case TState::Tag:
            tagByte();
            if (byte == '>')
                m_state = TState::Text;
            return;
        case TState::Instruction:
            tagByte();
            if (endsWith(byte, "?>"))
                m_state = TState::Text;
            return;
        case TState::Comment:
            runByte(QStringLiteral("комментарий"));
            if (endsWith(byte, "-->"))
                m_state = TState::Text;
            return;
        case TState::CData:
            runByte(QStringLiteral("раздел CDATA"));
            if (endsWith(byte, "]]>"))
                m_state = TState::Text;
            return;
        }
    }

    const QString &m_fileName;
    TState m_state = TState::Text;
    qint64 m_line = 1;
    qint64 m_tagLine = 1;
    bool m_afterCr = false;
    qsizetype m_tagBytes = 0;
    qsizetype m_runBytes = 0;
    int m_attributes = 0;
    char m_quote = '"';
    quint32 m_last = 0;
};

class TStatementXmlReader final {
public:
    TStatementXmlReader(TByteSource &rest, const QString &fileName, const TStatementTake &take)
        : m_rest(rest), m_fileName(fileName), m_guard(fileName), m_take(take)
    {}

    void Read(const QByteArray &head)
    {
        checkDeclaredEncoding(head);
        m_guard.Scan(head);
        m_xml.addData(head);
        m_read += head.size();
        readRoot();
        if (m_count == 0) {
            if (m_sawCalculation)
                refuse(QStringLiteral("в расчете 6-НДФЛ нет справок о доходах: они есть только "
                                      "в расчете за год"));
            refuse(QStringLiteral("в файле нет ни одной справки о доходах"));
        }
    }

private:
    // ---- messages ------------------------------------------------------------

    [[noreturn]] void refuse(const QString &why) const { RefuseStatementFile(m_fileName, why); }

    QString here() const
    {
        return QStringLiteral("строка %1, элемент «%2»")
            .arg(m_xml.lineNumber())
            .arg(m_xml.name().toString());
    }

    [[noreturn]] void refuseHere(const QString &why) const
    {
        refuse(QStringLiteral("%1: %2").arg(here(), why));
    }

    [[noreturn]] void refuseAttribute(QStringView name, QStringView value,
                                      const QString &expected) const
    {
        refuse(QStringLiteral("%1, атрибут «%2»: «%3» — %4")
                   .arg(here(), name.toString(), shortened(value), expected));
    }

    [[noreturn]] void refuseXml() const
    {
        // Qt tells no error codes; its wording of a decoding fault is all there is.
        const QString detail = m_xml.errorString();
        if (detail.contains(QStringLiteral("encoded content")))
            refuse(QStringLiteral("строка %1: текст не в той кодировке, что объявлена в файле "
                                  "(%2)")
                       .arg(m_xml.lineNumber())
                       .arg(detail));
        refuse(QStringLiteral("строка %1: ошибка в разметке XML (%2)")
                   .arg(m_xml.lineNumber())
                   .arg(detail));
    }

    // ---- moving through the stream -------------------------------------------------

    // Gives the parser the next block of the source; false at its end.
    bool feed()
    {
        QByteArray block(64 * 1024, Qt::Uninitialized);
        const std::size_t got = m_rest.Read(block.data(), std::size_t(block.size()));
        if (got == 0)
            return false;
        block.truncate(qsizetype(got));
        m_read += block.size();
        if (m_read > MaxFileBytes)
            refuse(QStringLiteral("XML больше %1 МБ — это не справка")
                       .arg(MaxFileBytes / (1024 * 1024)));
        m_guard.Scan(block);
        m_xml.addData(block);
        return true;
    }

    void readNext()
    {
        m_xml.readNext();
        while (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
            m_xml.readNext();
    }

    void checkToken()
    {
        switch (m_xml.tokenType()) {
        case QXmlStreamReader::Invalid:
            refuseXml();
        case QXmlStreamReader::DTD:
            // Entities of a DTD can expand without bound; statements have none.
            refuse(QStringLiteral("строка %1: объявление DOCTYPE в справке не допускается")
                       .arg(m_xml.lineNumber()));
        case QXmlStreamReader::EntityReference:
            refuse(QStringLiteral("строка %1: ссылка на сущность «%2» в справке не допускается")
                       .arg(m_xml.lineNumber())
                       .arg(m_xml.name().toString()));
        case QXmlStreamReader::Characters:
            if (m_xml.text().size() > MaxTextChars && !m_xml.isWhitespace())
                refuse(QStringLiteral("строка %1: текст длиннее %2 символов, а справка держит "
                                      "все данные в атрибутах")
                           .arg(m_xml.lineNumber())
                           .arg(MaxTextChars));
            break;
        case QXmlStreamReader::StartElement:
            if (++m_depth > MaxDepth)
                refuseHere(QStringLiteral("элементы вложены глубже %1 уровней").arg(MaxDepth));
            m_attributes = m_xml.attributes();
            for (const QXmlStreamAttribute &attribute : std::as_const(m_attributes)) {
                if (attribute.value().size() > MaxAttributeChars)
                    refuseHere(QStringLiteral("значение атрибута «%1» длиннее %2 символов")
                                   .arg(attribute.qualifiedName().toString())
                                   .arg(MaxAttributeChars));
            }
            break;
        case QXmlStreamReader::EndElement:
            --m_depth;
            break;
        default:
            break;
        }
    }

    // Moves to the next child of the current element; false at its end.
    bool nextChild()
    {
        for (;;) {
            readNext();
            checkToken();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            if (m_xml.atEnd())
                refuseXml();
        }
    }

    void skipElement()
    {
        while (nextChild())
            skipElement();
    }

    bool at(QStringView name) const { return m_xml.name() == name; }

    // ---- attributes -----------------------------------------------------------

    QStringView attribute(QStringView name) const
    {
        for (const QXmlStreamAttribute &each : m_attributes) {
            if (each.qualifiedName() == name)
                return each.value();
        }
        return {};
    }

    QStringView required(QStringView name) const
    {
        const QStringView value = attribute(name);
        if (value.isNull())
            refuseHere(QStringLiteral("нет обязательного атрибута «%1»").arg(name.toString()));
        return value;
    }

    QString text(QStringView name, bool needed) const
    {
        return (needed ? required(name) : attribute(name)).toString();
    }

    qint64 kopecks(QStringView name) const
    {
        const QStringView value = required(name);
        const std::optional<qint64> amount = parseKopecks(value);
        if (!amount)
            refuseAttribute(name, value,
                            QStringLiteral("не сумма в рублях с копейками через точку"));
        // The schema of 2-НДФЛ 5.06 (NO_NDFL2_1_399_00_05_06_01.xsd) says
        // minInclusive 0 for these four; the others allow a recalculation's minus.
        if (*amount < 0 && m_nonNegative &&
            (name == u"СумДоход" || name == u"СумВычет" || name == u"СумДохОбщ" ||
             name == u"НалБаза"))
            refuseAttribute(name, value,
                            QStringLiteral("отрицательная сумма, а формат 5.06 допускает здесь "
                                           "только сумму не меньше нуля"));
        return *amount;
    }

    std::optional<qint64> optionalKopecks(QStringView name) const
    {
        if (attribute(name).isNull())
            return std::nullopt;
        return kopecks(name);
    }

    std::optional<qint64> optionalRoubles(QStringView name) const
    {
        if (attribute(name).isNull())
            return std::nullopt;
        const qint64 amount = kopecks(name);
        if (amount % 100 != 0)
            refuseAttribute(name, attribute(name), QStringLiteral("не целое число рублей"));
        return amount / 100;
    }

    std::optional<qint64> requiredRoubles(QStringView name) const
    {
        required(name);
        return optionalRoubles(name);
    }

    int number(QStringView name, int digits, int lowest, int highest, const QString &expected) const
    {
        const QStringView value = required(name);
        const std::optional<int> result = parseSmallNumber(value, digits, lowest, highest);
        if (!result)
            refuseAttribute(name, value, expected);
        return *result;
    }

    QDate date(QStringView name, bool needed) const
    {
        const QStringView value = needed ? required(name) : attribute(name);
        if (value.isNull())
            return {};
        const std::optional<QDate> result = parseDate(value);
        if (!result)
            refuseAttribute(name, value, QStringLiteral("не дата в виде ДД.ММ.ГГГГ"));
        return *result;
    }

    QString inn(QStringView name, qsizetype digits, bool needed) const
    {
        const QStringView value = needed ? required(name) : attribute(name);
        if (value.isNull())
            return {};
        const QStringView code = trimmed(value);
        if (code.size() != digits || !isDigits(code))
            refuseAttribute(name, value, QStringLiteral("не ИНН из %1 цифр").arg(digits));
        return code.toString();
    }

    // Each of these elements may appear once where it appears.
    void once(bool &seen) const
    {
        if (seen)
            refuseHere(QStringLiteral("элемент повторяется"));
        seen = true;
    }

    // ---- the document ---------------------------------------------------------

    void readRoot()
    {
        for (;;) {
            readNext();
            checkToken();
            if (m_xml.isStartElement())
                break;
            if (m_xml.atEnd())
                refuse(QStringLiteral("в файле нет ни одного элемента XML"));
        }
        if (at(u"Файл"))
            readFile();
        else if (at(u"Документ"))
            readDocument(QString(), std::nullopt);
        else
            refuse(QStringLiteral("это не справка о доходах: документ XML начинается с "
                                  "элемента «%1»")
                       .arg(shortened(m_xml.name())));
        // Whatever follows the root must still be well formed.
        while (!m_xml.atEnd()) {
            readNext();
            checkToken();
        }
    }

    [[noreturn]] void refuseEncoding(const QString &name) const
    {
        refuse(QStringLiteral("кодировка «%1» не поддерживается: справка бывает в "
                              "windows-1251 или UTF-8")
                   .arg(shortened(name)));
    }

    // Only the two code pages statements are written in, checked before the
    // parser picks a decoder for whatever the declaration names.
    void checkDeclaredEncoding(const QByteArray &bytes) const
    {
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            refuseEncoding(QStringLiteral("UTF-16"));
        const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (bytes.mid(start, 5) != "<?xml")
            return;
        // A declaration is short: no need to look far for its end.
        const QByteArray head = bytes.mid(start, 256);
        const qsizetype end = head.indexOf("?>");
        const QByteArray declaration = end < 0 ? head : head.left(end);
        const qsizetype key = declaration.indexOf("encoding");
        if (key < 0)
            return;
        qsizetype quote = key;
        while (quote < declaration.size() && declaration[quote] != '"' &&
               declaration[quote] != '\'')
            ++quote;
        if (quote >= declaration.size())
            return; // the parser finds the fault
        const qsizetype close = declaration.indexOf(declaration[quote], quote + 1);
        const QByteArray name = declaration.mid(quote + 1, close < 0 ? -1 : close - quote - 1);
        const QByteArray lower = name.toLower();
        if (lower != "windows-1251" && lower != "cp1251" && lower != "utf-8" && lower != "utf8")
            refuseEncoding(QString::fromLatin1(name));
    }

    void readFile()
    {
        const QString version = trimmed(attribute(u"ВерсФорм")).toString();
        m_nonNegative = version == u"5.06";
        std::optional<int> senderYear;
        while (nextChild()) {
            if (at(u"Документ")) {
                readDocument(version, senderYear);
            } else if (at(u"СвРекв")) {
                // 2-НДФЛ 5.04 names the year once for all its documents.
                if (!attribute(u"ОтчетГод").isNull())
                    senderYear = year();
                skipElement();
            } else {
                skipElement();
            }
        }
    }

    int year() const { return number(u"ОтчетГод", 4, 1990, 2100, QStringLiteral("не год")); }

    void readDocument(const QString &version, std::optional<int> fileYear)
    {
        const QStringView knd = trimmed(attribute(u"КНД"));
        if (!knd.isNull() && knd != Ndfl2Knd && knd != Ndfl6Knd)
            refuseHere(
                QStringLiteral("это не справка о доходах, а документ КНД %1").arg(shortened(knd)));
        std::optional<int> taxYear = fileYear;
        if (!attribute(u"ОтчетГод").isNull() || !fileYear)
            taxYear = year();
        const QString sign = trimmed(attribute(u"Признак")).toString();

        // 2-НДФЛ 5.04: the document is the statement.
        TIncomeStatement own;
        own.Form = TStatementForm::Ndfl2;
        const bool documentIsStatement = !attribute(u"НомСпр").isNull();
        if (documentIsStatement)
            readNumbers(own);
        bool ownPerson = false;

        TDocument document{version, *taxYear, sign, {}, false, {}};
        TDocument *const outer = std::exchange(m_document, &document);
        while (nextChild()) {
            if (at(u"СвНА") || at(u"СвНП")) {
                once(document.EmployerSeen);
                readEmployer(document.Employer);
                for (TIncomeStatement &statement : document.Pending)
                    take(std::move(statement));
                document.Pending.clear();
            } else if (at(u"НДФЛ-2")) {
                TIncomeStatement statement;
                statement.Form = TStatementForm::Ndfl2;
                readStatement(statement);
                emit(std::move(statement));
            } else if (at(u"НДФЛ6.2")) {
                m_sawCalculation = true;
                readCalculation();
            } else if (documentIsStatement && at(u"ПолучДох")) {
                once(ownPerson);
                readPerson(own.Person);
            } else if (documentIsStatement && at(u"СведДох")) {
                own.Sections.append(readSection());
            } else {
                skipElement();
            }
        }
        if (documentIsStatement) {
            if (!ownPerson)
                refuseHere(QStringLiteral("нет элемента «ПолучДох» о получателе дохода"));
            emit(std::move(own));
        }
        if (!document.Pending.empty())
            refuseHere(QStringLiteral("нет сведений о налоговом агенте (элемента «СвНА» или "
                                      "«СвНП»)"));
        m_document = outer;
    }

    // A statement of the document read: handed on once the document has
    // named its tax agent, which the format names before its statements.
    void emit(TIncomeStatement &&statement)
    {
        statement.FormatVersion = m_document->Version;
        statement.TaxYear = m_document->TaxYear;
        if (statement.Form == TStatementForm::Ndfl2)
            statement.Sign = m_document->Sign;
        if (m_document->EmployerSeen) {
            take(std::move(statement));
            return;
        }
        if (qsizetype(m_document->Pending.size()) >= MaxStatementsBeforeAgent)
            refuseHere(QStringLiteral("больше %1 справок до сведений о налоговом агенте "
                                      "(элемента «СвНА» или «СвНП»), которые идут первыми")
                           .arg(MaxStatementsBeforeAgent));
        m_document->Pending.push_back(std::move(statement));
    }

    void take(TIncomeStatement &&statement)
    {
        statement.Employer = m_document->Employer;
        ++m_count;
        m_take(std::move(statement));
    }

    void readCalculation()
    {
        while (nextChild()) {
            if (at(u"СправДох")) {
                TIncomeStatement statement;
                statement.Form = TStatementForm::Ndfl6;
                readStatement(statement);
                emit(std::move(statement));
            } else {
                skipElement();
            }
        }
    }

    void readEmployer(TStatementEmployer &employer)
    {
        employer.Oktmo = trimmed(attribute(u"ОКТМО")).toString();
        bool seen = false;
        while (nextChild()) {
            if (at(u"СвНАЮЛ") || at(u"НПЮЛ")) {
                once(seen);
                employer.Name = text(u"НаимОрг", true);
                employer.Inn = inn(u"ИННЮЛ", 10, true);
                employer.Kpp = trimmed(required(u"КПП")).toString();
                skipElement();
            } else if (at(u"СвНАФЛ") || at(u"НПФЛ")) {
                once(seen);
                employer.Inn = inn(u"ИННФЛ", 12, true);
                while (nextChild()) {
                    if (at(u"ФИО")) {
                        TStatementPerson name;
                        readName(name);
                        employer.Name = QStringList{name.Surname, name.Name, name.Patronymic}
                                            .join(u' ')
                                            .trimmed();
                    } else {
                        skipElement();
                    }
                }
            } else {
                skipElement();
            }
        }
        if (!seen)
            refuseHere(QStringLiteral("нет сведений о налоговом агенте (организации или "
                                      "физическом лице)"));
    }

    void readNumbers(TIncomeStatement &statement)
    {
        const QStringView numberText = trimmed(required(u"НомСпр"));
        if (!isDigits(numberText) || numberText.size() > 10)
            refuseAttribute(u"НомСпр", numberText, QStringLiteral("не номер справки"));
        statement.Number = numberText.toString();
        statement.CorrectionNumber =
            number(u"НомКорр", 2, 0, TIncomeStatement::CancellingCorrection,
                   QStringLiteral("не номер корректировки от 00 до 99"));
    }

    void readStatement(TIncomeStatement &statement)
    {
        readNumbers(statement);
        bool person = false;
        while (nextChild()) {
            if (at(u"ПолучДох")) {
                once(person);
                readPerson(statement.Person);
            } else if (at(u"СведДох")) {
                statement.Sections.append(readSection());
            } else {
                skipElement();
            }
        }
        if (!person)
            refuseHere(QStringLiteral("нет элемента «ПолучДох» о получателе дохода"));
    }

    void readName(TStatementPerson &person)
    {
        person.Surname = text(u"Фамилия", true);
        person.Name = text(u"Имя", true);
        person.Patronymic = text(u"Отчество", false);
        skipElement();
    }

    void readPerson(TStatementPerson &person)
    {
        person.Inn = inn(u"ИННФЛ", 12, false);
        person.Status = trimmed(required(u"Статус")).toString();
        person.BirthDate = date(u"ДатаРожд", true);
        person.Citizenship = trimmed(required(u"Гражд")).toString();
        bool name = false;
        while (nextChild()) {
            if (at(u"ФИО")) {
                once(name);
                readName(person);
            } else if (at(u"УдЛичнФЛ")) {
                person.IdDocumentCode = trimmed(attribute(u"КодУдЛичн")).toString();
                person.IdDocumentNumber = text(u"СерНомДок", false);
                skipElement();
            } else {
                skipElement();
            }
        }
        if (!name)
            refuseHere(QStringLiteral("нет элемента «ФИО» получателя дохода"));
    }

    TStatementDeduction deduction()
    {
        TStatementDeduction result{trimmed(required(u"КодВычет")).toString(), kopecks(u"СумВычет")};
        skipElement();
        return result;
    }

    TStatementNotice notice()
    {
        TStatementNotice result;
        result.Element = m_xml.name().toString();
        result.KindCode = trimmed(attribute(u"КодВидУвед")).toString();
        result.Number = text(u"НомерУвед", true);
        result.Date = date(u"ДатаУвед", true);
        const QStringView office = attribute(u"НОУвед");
        result.TaxOffice = trimmed(office.isNull() ? attribute(u"ИФНСУвед") : office).toString();
        skipElement();
        return result;
    }

    TStatementRateSection readSection()
    {
        TStatementRateSection section;
        section.RatePercent = number(u"Ставка", 2, 0, 99, QStringLiteral("не ставка в процентах"));
        section.BudgetCode = trimmed(attribute(u"КБК")).toString();
        bool totals = false;
        bool notWithheld = false;
        while (nextChild()) {
            if (at(u"ДохВыч")) {
                while (nextChild()) {
                    if (at(u"СвСумДох"))
                        section.Incomes.append(income());
                    else
                        skipElement();
                }
            } else if (at(u"НалВычССИ")) {
                while (nextChild()) {
                    if (at(u"ПредВычССИ"))
                        section.Deductions.append(deduction());
                    else if (m_xml.name().startsWith(u"Увед"))
                        section.Notices.append(notice());
                    else
                        skipElement();
                }
            } else if (at(u"СумИтНалПер")) {
                once(totals);
                readTotals(section, notWithheld);
            } else if (at(u"СумДохНеУд")) {
                once(notWithheld);
                readNotWithheld(section.Totals);
            } else {
                skipElement();
            }
        }
        return section;
    }

    TStatementIncome income()
    {
        TStatementIncome result;
        result.Month = number(u"Месяц", 2, 1, 12, QStringLiteral("не месяц от 01 до 12"));
        result.Code = trimmed(required(u"КодДоход")).toString();
        result.AmountKopecks = kopecks(u"СумДоход");
        while (nextChild()) {
            if (at(u"СвСумВыч"))
                result.Deductions.append(deduction());
            else
                skipElement();
        }
        return result;
    }

    void readTotals(TStatementRateSection &section, bool &notWithheld)
    {
        TStatementTotals &totals = section.Totals;
        totals.TotalIncomeKopecks = kopecks(u"СумДохОбщ");
        totals.TaxBaseKopecks = kopecks(u"НалБаза");
        totals.TaxComputedRoubles = requiredRoubles(u"НалИсчисл");
        totals.FixedAdvancePaymentsRoubles = optionalRoubles(u"АвансПлатФикс");
        totals.ProfitTaxCreditedRoubles = optionalRoubles(u"СумНалПрибЗач");
        totals.ForeignTaxCreditedRoubles = optionalRoubles(u"СумНалИнГос");
        totals.WithheldRoubles = requiredRoubles(u"НалУдерж");
        totals.TransferredRoubles = optionalRoubles(u"НалПеречисл");
        totals.OverWithheldRoubles = optionalRoubles(u"НалУдержЛиш");
        totals.NotWithheldRoubles = optionalRoubles(u"НалНеУдерж");
        while (nextChild()) {
            if (m_xml.name().startsWith(u"Увед")) {
                section.Notices.append(notice());
            } else if (at(u"СумДохНеУд")) {
                once(notWithheld);
                readNotWithheld(totals);
            } else {
                skipElement();
            }
        }
    }

    void readNotWithheld(TStatementTotals &totals)
    {
        totals.IncomeNotWithheldKopecks = optionalKopecks(u"СумДохНеУдерж");
        totals.TaxNotWithheldRoubles = optionalRoubles(u"СумНеУдНал");
        skipElement();
    }

    // What a Документ gives each of its statements.
    struct TDocument {
        QString Version;
        int TaxYear = 0;
        QString Sign;
        TStatementEmployer Employer;
        bool EmployerSeen = false;
        std::vector<TIncomeStatement> Pending;
    };

    TByteSource &m_rest;
    QXmlStreamReader m_xml;
    // The attributes of the latest start element, kept so that looking one
    // up copies nothing.
    QXmlStreamAttributes m_attributes;
    const QString &m_fileName;
    TMarkupGuard m_guard;
    const TStatementTake &m_take;
    qint64 m_read = 0;
    int m_depth = 0;
    bool m_sawCalculation = false;
    // The 2-НДФЛ format 5.06, whose schema allows no negative amount.
    bool m_nonNegative = false;
    TDocument *m_document = nullptr;
    qint64 m_count = 0;
};

} // namespace

void ReadStatementXml(const QByteArray &head, TByteSource &rest, const QString &fileName,
                      const TStatementTake &take)
{
    TStatementXmlReader(rest, fileName, take).Read(head);
}
