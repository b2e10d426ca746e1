// SPDX-License-Identifier: MIT

#include "tax/law/YearFile.h"

#include "platform/JsonKeys.h"
#include "platform/WholeFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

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

QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return quoted(value.toString());
    case QJsonValue::Array:
        return QStringLiteral("массив");
    case QJsonValue::Object:
        return QStringLiteral("объект");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("ничего");
}

// Reads one file; every fault ends the reading with a message naming the file
// and the field.
class TYearReader final {
public:
    TYearReader(const QString &fileName, const TLawRules &rules)
        : m_fileName(fileName), m_rules(rules)
    {}

    [[noreturn]] void fail(const QString &field, const QString &what) const
    {
        if (field.isEmpty())
            throw EYearFileError(QStringLiteral("Файл года %1: %2").arg(quoted(m_fileName), what));
        throw EYearFileError(
            QStringLiteral("Файл года %1: %2: %3").arg(quoted(m_fileName), field, what));
    }

    TTaxpayerYear read(const QByteArray &json) const
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError)
            fail({}, QStringLiteral("это не JSON (%1, символ %2)")
                         .arg(error.errorString())
                         .arg(error.offset));
        if (!document.isObject())
            fail({}, QStringLiteral("это не объект JSON"));
        if (const std::optional<TRepeatedJsonKey> repeated = FirstRepeatedJsonKey(json))
            fail(fieldOfPath(repeated->Path),
                 QStringLiteral("поле %1 повторяется").arg(quoted(repeated->Key)));
        const QJsonObject root = document.object();
        onlyKeys(root, {},
                 {"format", "year", "employment", "resident", "statuses", "children", "incomes"});
        if (root.value(QStringLiteral("format")) != QLatin1StringView(Format))
            fail(QStringLiteral("format"),
                 QStringLiteral("ожидается «%1», а не %2")
                     .arg(QLatin1StringView(Format),
                          jsonText(root.value(QStringLiteral("format")))));

        TTaxpayerYear year;
        const QJsonValue yearValue = root.value(QStringLiteral("year"));
        year.Year = integer(yearValue, QStringLiteral("year"), EarliestRuleYear, LatestRuleYear,
                            QStringLiteral("год"));
        if (!CoversYear(m_rules, year.Year))
            fail(QStringLiteral("year"), QStringLiteral("правила охватывают %1-%2 годы, а не %3")
                                             .arg(m_rules.FirstYear)
                                             .arg(m_rules.LastYear)
                                             .arg(year.Year));
        m_law = ResolveLawYear(m_rules, year.Year);
        readEmployment(root.value(QStringLiteral("employment")), year);
        readResident(root.value(QStringLiteral("resident")), year);
        readStatuses(root.value(QStringLiteral("statuses")), year);
        readChildren(root.value(QStringLiteral("children")), year);
        readIncomes(root.value(QStringLiteral("incomes")), year);
        return year;
    }

private:
    // "children/1/order" as the messages name it: "children[1].order".
    static QString fieldOfPath(const QString &path)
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

    void onlyKeys(const QJsonObject &object, const QString &field,
                  std::initializer_list<const char *> keys) const
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = std::any_of(keys.begin(), keys.end(), [&](const char *key) {
                return it.key() == QLatin1StringView(key);
            });
            if (!known)
                fail(field.isEmpty() ? it.key().left(80)
                                     : QStringLiteral("%1.%2").arg(field, it.key().left(80)),
                     QStringLiteral("неизвестное поле"));
        }
    }

    int integer(const QJsonValue &value, const QString &field, int low, int high,
                const QString &what) const
    {
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || std::floor(number) != number ||
            number < low || number > high)
            fail(field, QStringLiteral("%1 должен быть целым числом от %2 до %3, а не %4")
                            .arg(what)
                            .arg(low)
                            .arg(high)
                            .arg(jsonText(value)));
        return int(number);
    }

    int month(const QJsonValue &value, const QString &field) const
    {
        return integer(value, field, 1, 12, QStringLiteral("месяц"));
    }

    bool flag(const QJsonValue &value, const QString &field, bool absent) const
    {
        if (value.isUndefined())
            return absent;
        if (!value.isBool())
            fail(field, QStringLiteral("ожидается true или false, а не %1").arg(jsonText(value)));
        return value.toBool();
    }

    // An amount to the kopeck: a JSON number or a string of digits with at
    // most two decimals after a point or a comma. A number is taken as the
    // decimal it was written as: one that is not a whole number of kopecks
    // is refused, so binary fractions never reach a sum.
    TKopecks amount(const QJsonValue &value, const QString &field) const
    {
        const QString refusal =
            QStringLiteral("сумма должна быть числом рублей с не более чем двумя знаками после "
                           "точки, по модулю не больше %1, а не %2")
                .arg(MaxYearAmountKopecks / 100)
                .arg(jsonText(value));
        if (value.isString()) {
            static const QRegularExpression pattern(
                QStringLiteral("^\\s*(-?)(\\d{1,13})(?:[.,](\\d{1,2}))?\\s*$"));
            const QRegularExpressionMatch match = pattern.match(value.toString());
            if (!match.hasMatch())
                fail(field, refusal);
            const QString cents = match.captured(3).leftJustified(2, u'0');
            const TKopecks kopecks = match.captured(2).toLongLong() * 100 + cents.toLongLong();
            if (kopecks > MaxYearAmountKopecks)
                fail(field, refusal);
            return match.captured(1).isEmpty() ? kopecks : -kopecks;
        }
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) ||
            std::fabs(number) * 100 > double(MaxYearAmountKopecks))
            fail(field, refusal);
        // Up to 15 significant digits a decimal and its nearest double name
        // each other, so the kopecks are exact when the number comes back.
        const TKopecks kopecks = std::llround(number * 100);
        if (double(kopecks) / 100 != number)
            fail(field, refusal);
        return kopecks;
    }

    void readEmployment(const QJsonValue &value, TTaxpayerYear &year) const
    {
        const QString field = QStringLiteral("employment");
        if (value.isUndefined())
            return;
        if (!value.isObject())
            fail(field, QStringLiteral("ожидается объект"));
        const QJsonObject object = value.toObject();
        onlyKeys(object, field, {"first_month", "last_month", "previous_income"});
        const QJsonValue first = object.value(QStringLiteral("first_month"));
        const QJsonValue last = object.value(QStringLiteral("last_month"));
        const QJsonValue previous = object.value(QStringLiteral("previous_income"));
        if (!first.isUndefined())
            year.FirstMonth = month(first, field + QStringLiteral(".first_month"));
        if (!last.isUndefined())
            year.LastMonth = month(last, field + QStringLiteral(".last_month"));
        if (year.FirstMonth > year.LastMonth)
            fail(field + QStringLiteral(".last_month"),
                 QStringLiteral("последний месяц (%1) раньше первого (%2)")
                     .arg(year.LastMonth)
                     .arg(year.FirstMonth));
        if (!previous.isUndefined()) {
            year.PreviousIncome = amount(previous, field + QStringLiteral(".previous_income"));
            if (year.PreviousIncome < 0)
                fail(field + QStringLiteral(".previous_income"),
                     QStringLiteral("доход у прежних работодателей не может быть отрицательным"));
        }
    }

    void readResident(const QJsonValue &value, TTaxpayerYear &year) const
    {
        const QString field = QStringLiteral("resident");
        if (value.isUndefined() || value.isBool()) {
            year.ResidentFromMonth = value.toBool(true) ? 1 : NonResidentAllYear;
            return;
        }
        if (!value.isObject())
            fail(field, QStringLiteral("ожидается true, false или {\"from_month\": месяц}, а не %1")
                            .arg(jsonText(value)));
        const QJsonObject object = value.toObject();
        onlyKeys(object, field, {"from_month"});
        year.ResidentFromMonth = month(object.value(QStringLiteral("from_month")),
                                       field + QStringLiteral(".from_month"));
    }

    void readStatuses(const QJsonValue &value, TTaxpayerYear &year) const
    {
        const QString field = QStringLiteral("statuses");
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(field, QStringLiteral("ожидается массив"));
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString item = QStringLiteral("%1[%2]").arg(field).arg(i);
            const auto found =
                std::find_if(StatusNames.begin(), StatusNames.end(), [&](const TStatusName &name) {
                    return list.at(i) == QLatin1StringView(name.Name);
                });
            if (found == StatusNames.end())
                fail(item, QStringLiteral("ожидается veteran_500 или chernobyl_3000, а не %1")
                               .arg(jsonText(list.at(i))));
            if (year.Has(found->Status))
                fail(item, QStringLiteral("основание указано дважды"));
            year.Statuses.push_back(found->Status);
        }
    }

    void readChildren(const QJsonValue &value, TTaxpayerYear &year) const
    {
        const QString field = QStringLiteral("children");
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(field, QStringLiteral("ожидается массив"));
        const QJsonArray list = value.toArray();
        if (list.size() > MaxYearChildren)
            fail(field, QStringLiteral("детей больше %1").arg(MaxYearChildren));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString item = QStringLiteral("%1[%2]").arg(field).arg(i);
            if (!list.at(i).isObject())
                fail(item, QStringLiteral("ожидается объект"));
            const QJsonObject object = list.at(i).toObject();
            onlyKeys(object, item,
                     {"order", "disabled", "carer", "double", "from_month", "to_month"});
            TYearChild child;
            child.Order =
                integer(object.value(QStringLiteral("order")), item + QStringLiteral(".order"), 1,
                        99, QStringLiteral("порядок рождения"));
            child.Disabled = flag(object.value(QStringLiteral("disabled")),
                                  item + QStringLiteral(".disabled"), false);
            child.Double = flag(object.value(QStringLiteral("double")),
                                item + QStringLiteral(".double"), false);
            const QJsonValue carer = object.value(QStringLiteral("carer"));
            if (carer == QStringLiteral("guardian"))
                child.Carer = TChildCarer::Guardian;
            else if (!carer.isUndefined() && carer != QStringLiteral("parent"))
                fail(item + QStringLiteral(".carer"),
                     QStringLiteral("ожидается parent или guardian, а не %1").arg(jsonText(carer)));
            const QJsonValue from = object.value(QStringLiteral("from_month"));
            const QJsonValue to = object.value(QStringLiteral("to_month"));
            if (!from.isUndefined())
                child.FromMonth = month(from, item + QStringLiteral(".from_month"));
            if (!to.isUndefined())
                child.ToMonth = month(to, item + QStringLiteral(".to_month"));
            if (child.FromMonth > child.ToMonth)
                fail(item + QStringLiteral(".to_month"),
                     QStringLiteral("последний месяц (%1) раньше первого (%2)")
                         .arg(child.ToMonth)
                         .arg(child.FromMonth));
            year.Children.push_back(child);
        }
    }

    void readIncomes(const QJsonValue &value, TTaxpayerYear &year) const
    {
        const QString field = QStringLiteral("incomes");
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(field, QStringLiteral("ожидается массив"));
        const QJsonArray list = value.toArray();
        if (list.size() > MaxYearIncomes)
            fail(field, QStringLiteral("выплат больше %1").arg(MaxYearIncomes));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString item = QStringLiteral("%1[%2]").arg(field).arg(i);
            if (!list.at(i).isObject())
                fail(item, QStringLiteral("ожидается объект"));
            const QJsonObject object = list.at(i).toObject();
            onlyKeys(object, item, {"month", "code", "amount", "child"});
            TYearIncome income;
            income.Month =
                month(object.value(QStringLiteral("month")), item + QStringLiteral(".month"));
            const QJsonValue code = object.value(QStringLiteral("code"));
            if (!code.isString() || m_law->IncomeCode(code.toString()) == nullptr)
                fail(item + QStringLiteral(".code"),
                     QStringLiteral("код дохода %1 не применяется в %2 году (--rules называет "
                                    "коды)")
                         .arg(jsonText(code))
                         .arg(year.Year));
            income.Code = code.toString();
            income.Amount =
                amount(object.value(QStringLiteral("amount")), item + QStringLiteral(".amount"));
            const QJsonValue child = object.value(QStringLiteral("child"));
            if (!child.isUndefined())
                income.Child = integer(child, item + QStringLiteral(".child"), 1, 99,
                                       QStringLiteral("номер ребенка"));
            year.Incomes.push_back(income);
        }
    }

    QString m_fileName;
    const TLawRules &m_rules;
    mutable std::optional<TLawYear> m_law;
};

QString amountText(TKopecks kopecks)
{
    const TKopecks whole = kopecks / 100;
    const TKopecks cents = (kopecks < 0 ? -kopecks : kopecks) % 100;
    return QStringLiteral("%1%2.%3")
        .arg(kopecks < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(cents, 2, 10, QChar(u'0'));
}

} // namespace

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
                .arg(amountText(year.PreviousIncome));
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
                     amountText(income.Amount));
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
