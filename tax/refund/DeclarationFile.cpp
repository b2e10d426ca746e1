// SPDX-License-Identifier: MIT

#include "tax/refund/DeclarationFile.h"

#include "platform/WholeFile.h"
#include "tax/common/Conversions.h"
#include "tax/law/YearFile.h"
#include "tax/refund/JsonFieldReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace {

constexpr char Format[] = "monthtax-declaration/1";
constexpr qint64 MaxShare = 1'000'000;

constexpr std::array<const char *, 6> RelationWords = {"self",  "spouse", "parent",
                                                       "child", "ward",   "sibling"};
constexpr std::array<const char *, 3> BaseWords = {"main", "northern", "deposit_interest"};
constexpr std::array<const char *, 2> CarerWords = {"parent", "guardian"};
// TPropertyKind from House on.
constexpr std::array<const char *, 7> PropertyKindWords = {
    "house", "flat", "room", "share", "land_for_house", "land_under_house", "house_with_land"};
constexpr int MaxDeclarationChildren = 20;

class TDeclarationReader final : TJsonFieldReader<EDeclarationFileError> {
public:
    TDeclarationReader(const QString &fileName, const TLawRules &law, const TRefundRules &rules)
        : TJsonFieldReader(QStringLiteral("Декларация %1").arg(quoted(fileName))), m_law(law),
          m_rules(rules)
    {}

    TDeclaration read(const QByteArray &json)
    {
        parse(json);
        onlyKeys(0, QString(), {"format", "person", "filing_date", "years", "expenses", "objects"});
        const int format = m_json.Member(0, "format");
        if (format < 0 || kind(format) != TKind::String ||
            m_json.Node(format).Raw != QByteArrayView(Format))
            fail(QStringLiteral("format"), QStringLiteral("ожидается «%1», а не %2")
                                               .arg(QLatin1StringView(Format), describe(format)));
        TDeclaration declaration;
        readPerson(m_json.Member(0, "person"), declaration.Input);
        const int filing = m_json.Member(0, "filing_date");
        if (filing >= 0)
            declaration.FilingDate = date(filing, QStringLiteral("filing_date"));
        readYears(m_json.Member(0, "years"), declaration.Input);
        readExpenses(m_json.Member(0, "expenses"), declaration.Input);
        readObjects(m_json.Member(0, "objects"), declaration.Input);
        return declaration;
    }

private:
    static QString item(const char *array, int index)
    {
        return QStringLiteral("%1[%2]").arg(QLatin1StringView(array)).arg(index);
    }

    // The elements of an optional array of at most `most`.
    std::vector<int> array(int node, const QString &field, int most) const
    {
        if (node < 0)
            return {};
        if (kind(node) != TKind::Array)
            fail(field, QStringLiteral("ожидается массив, а не %1").arg(describe(node)));
        if (m_json.Node(node).Count > most)
            fail(field,
                 QStringLiteral("больше %1 записей (%2)").arg(most).arg(m_json.Node(node).Count));
        return m_json.Children(node);
    }

    int integer(int node, const QString &field, int low, int high, const char16_t *what) const
    {
        const std::optional<qint64> number = whole(node, low, high);
        if (!number)
            fail(field, QStringLiteral("%1 должен быть целым числом от %2 до %3, а не %4")
                            .arg(QString::fromUtf16(what), QString::number(low),
                                 QString::number(high), describe(node)));
        return int(*number);
    }

    QString text(int node, const QString &field, int most = 1000) const
    {
        if (node < 0)
            return {};
        if (kind(node) != TKind::String)
            fail(field, QStringLiteral("ожидается строка, а не %1").arg(describe(node)));
        const QString value = m_json.Text(node);
        if (value.size() > most)
            fail(field, QStringLiteral("строка длиннее %1 знаков").arg(most));
        return value;
    }

    // Digits only, as many as the field takes (ИНН, КПП, ОКТМО).
    QString digits(int node, const QString &field, std::initializer_list<int> lengths) const
    {
        const QString value = text(node, field, 20);
        if (node < 0)
            return value;
        const bool ok =
            std::any_of(lengths.begin(), lengths.end(), [&](int n) { return value.size() == n; }) &&
            std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!ok) {
            QStringList counts;
            for (const int n : lengths)
                counts << QString::number(n);
            fail(field, QStringLiteral("ожидается %1 цифр, а не %2")
                            .arg(counts.join(QStringLiteral(" или ")), describe(node)));
        }
        return value;
    }

    // An amount to the kopeck, never negative.
    TKopecks amount(int node, const QString &field, bool required = false) const
    {
        if (node < 0 && !required)
            return 0;
        std::optional<TKopecks> kopecks;
        if (node >= 0 && kind(node) == TKind::Number)
            kopecks = JsonKopecks(m_json.Node(node).Raw, false);
        else if (node >= 0 && kind(node) == TKind::String)
            kopecks = JsonKopecks(m_json.Text(node).trimmed().toLatin1(), true);
        if (kopecks && *kopecks < 0)
            fail(field,
                 QStringLiteral("сумма не может быть отрицательной: %1").arg(describe(node)));
        if (!kopecks)
            fail(field, QStringLiteral("сумма должна быть числом рублей с не более чем двумя "
                                       "знаками после точки, не больше %1, а не %2")
                            .arg(MaxYearAmountKopecks / 100)
                            .arg(describe(node)));
        return *kopecks;
    }

    QDate date(int node, const QString &field) const
    {
        const QString value = stringOf(node);
        const QDate parsed = QDate::fromString(value, Qt::ISODate);
        if (value.size() != 10 || !parsed.isValid() || parsed.year() < 2000 || parsed.year() > 2100)
            fail(field,
                 QStringLiteral("ожидается дата вида «2025-03-01», а не %1").arg(describe(node)));
        return parsed;
    }

    int year(int node, const QString &field) const
    {
        const int first = std::max(m_law.FirstYear, m_rules.FirstYear);
        const int last = std::min(m_law.LastYear, m_rules.LastYear);
        return integer(node, field, first, last, u"год");
    }

    template <std::size_t N>
    int word(int node, const QString &field, const std::array<const char *, N> &words,
             int absent) const
    {
        if (node < 0)
            return absent;
        const QString value = stringOf(node);
        for (std::size_t i = 0; i < N; ++i)
            if (value == QLatin1StringView(words[i]))
                return int(i);
        QStringList all;
        for (const char *w : words)
            all << QLatin1StringView(w);
        fail(field, QStringLiteral("ожидается одно из: %1, а не %2")
                        .arg(all.join(QStringLiteral(", ")), describe(node)));
    }

    void readPerson(int node, TRefundInput &input) const
    {
        if (node < 0)
            return;
        const QString field = QStringLiteral("person");
        object(node, field,
               {"inn", "resident", "pensioner", "property_used_before_2014",
                "purchase_used_elsewhere"});
        input.Inn = digits(m_json.Member(node, "inn"), at(field, "inn"), {12});
        input.Resident = flag(m_json.Member(node, "resident"), at(field, "resident"), true);
        input.Pensioner = flag(m_json.Member(node, "pensioner"), at(field, "pensioner"), false);
        input.PropertyUsedBefore2014 = flag(m_json.Member(node, "property_used_before_2014"),
                                            at(field, "property_used_before_2014"), false);
        input.PurchaseUsedElsewhere = amount(m_json.Member(node, "purchase_used_elsewhere"),
                                             at(field, "purchase_used_elsewhere"));
    }

    void readYears(int node, TRefundInput &input) const
    {
        if (node < 0 || kind(node) != TKind::Array || m_json.Node(node).Count == 0)
            fail(QStringLiteral("years"),
                 QStringLiteral("ожидается непустой массив лет, а не %1").arg(describe(node)));
        int index = 0;
        for (const int yearNode : array(node, QStringLiteral("years"), MaxDeclarationYears)) {
            const QString field = item("years", index++);
            object(yearNode, field,
                   {"year", "incomes", "standard_extra", "gto", "children", "first_month",
                    "last_month", "children_given"});
            TRefundYearInput year;
            year.Year = this->year(m_json.Member(yearNode, "year"), at(field, "year"));
            if (std::any_of(input.Years.begin(), input.Years.end(),
                            [&](const TRefundYearInput &y) { return y.Year == year.Year; }))
                fail(at(field, "year"), QStringLiteral("год %1 уже есть").arg(year.Year));
            int incomeIndex = 0;
            for (const int incomeNode : array(m_json.Member(yearNode, "incomes"),
                                              at(field, "incomes"), MaxDeclarationIncomes)) {
                const QString incomeField =
                    QStringLiteral("%1.incomes[%2]").arg(field).arg(incomeIndex++);
                object(incomeNode, incomeField,
                       {"base", "agent", "inn", "kpp", "oktmo", "income", "standard_deductions",
                        "tax_withheld"});
                TRefundIncome income;
                income.Base = TRefundBase(
                    word(m_json.Member(incomeNode, "base"), at(incomeField, "base"), BaseWords, 0));
                income.Agent = text(m_json.Member(incomeNode, "agent"), at(incomeField, "agent"));
                income.AgentInn =
                    digits(m_json.Member(incomeNode, "inn"), at(incomeField, "inn"), {10, 12});
                income.AgentKpp =
                    digits(m_json.Member(incomeNode, "kpp"), at(incomeField, "kpp"), {9});
                income.Oktmo =
                    digits(m_json.Member(incomeNode, "oktmo"), at(incomeField, "oktmo"), {8, 11});
                income.Income =
                    amount(m_json.Member(incomeNode, "income"), at(incomeField, "income"), true);
                income.StandardGiven = amount(m_json.Member(incomeNode, "standard_deductions"),
                                              at(incomeField, "standard_deductions"));
                income.TaxWithheld = amount(m_json.Member(incomeNode, "tax_withheld"),
                                            at(incomeField, "tax_withheld"), true);
                year.Incomes.push_back(std::move(income));
            }
            year.StandardExtra =
                amount(m_json.Member(yearNode, "standard_extra"), at(field, "standard_extra"));
            year.Gto = flag(m_json.Member(yearNode, "gto"), at(field, "gto"), false);
            readChildren(yearNode, field, year);
            input.Years.push_back(std::move(year));
        }
        std::sort(
            input.Years.begin(), input.Years.end(),
            [](const TRefundYearInput &a, const TRefundYearInput &b) { return a.Year < b.Year; });
    }

    int month(int node, const QString &field, int low, int absent) const
    {
        return node < 0 ? absent : integer(node, field, low, 12, u"месяц");
    }

    // The children of a year and the months worked, for the children's
    // deductions the law gives.
    void readChildren(int yearNode, const QString &field, TRefundYearInput &year) const
    {
        year.FirstMonth =
            month(m_json.Member(yearNode, "first_month"), at(field, "first_month"), 1, 1);
        year.LastMonth = month(m_json.Member(yearNode, "last_month"), at(field, "last_month"),
                               year.FirstMonth, 12);
        year.ChildrenGiven =
            amount(m_json.Member(yearNode, "children_given"), at(field, "children_given"));
        int index = 0;
        for (const int childNode : array(m_json.Member(yearNode, "children"), at(field, "children"),
                                         MaxDeclarationChildren)) {
            const QString childField = QStringLiteral("%1.children[%2]").arg(field).arg(index++);
            object(childNode, childField,
                   {"order", "disabled", "carer", "double", "from_month", "to_month"});
            TYearChild child;
            const int order = m_json.Member(childNode, "order");
            if (order < 0)
                fail(at(childField, "order"), QStringLiteral("не указана очередность рождения"));
            child.Order = integer(order, at(childField, "order"), 1, 20, u"номер ребенка");
            child.Disabled =
                flag(m_json.Member(childNode, "disabled"), at(childField, "disabled"), false);
            child.Carer = TChildCarer(
                word(m_json.Member(childNode, "carer"), at(childField, "carer"), CarerWords, 0));
            child.Double =
                flag(m_json.Member(childNode, "double"), at(childField, "double"), false);
            child.FromMonth =
                month(m_json.Member(childNode, "from_month"), at(childField, "from_month"), 1, 1);
            child.ToMonth = month(m_json.Member(childNode, "to_month"), at(childField, "to_month"),
                                  child.FromMonth, 12);
            year.Children.push_back(child);
        }
    }

    bool hasYear(const TRefundInput &input, int year) const
    {
        return std::any_of(input.Years.begin(), input.Years.end(),
                           [&](const TRefundYearInput &y) { return y.Year == year; });
    }

    void readExpenses(int node, TRefundInput &input) const
    {
        int index = 0;
        for (const int expenseNode :
             array(node, QStringLiteral("expenses"), MaxDeclarationExpenses)) {
            const QString field = item("expenses", index++);
            object(expenseNode, field,
                   {"year", "kind", "amount", "for", "whom", "age", "full_time",
                    "other_parent_claimed", "account_opened"});
            TRefundExpense expense;
            expense.Year = year(m_json.Member(expenseNode, "year"), at(field, "year"));
            if (!hasYear(input, expense.Year))
                fail(at(field, "year"),
                     QStringLiteral("года %1 нет среди лет декларации (years)").arg(expense.Year));
            const int kindNode = m_json.Member(expenseNode, "kind");
            if (kindNode < 0 || kind(kindNode) != TKind::String ||
                !ExpenseKindOf(m_json.Text(kindNode), expense.Kind))
                fail(at(field, "kind"),
                     QStringLiteral("неизвестный вид расходов %1").arg(describe(kindNode)));
            expense.Amount =
                amount(m_json.Member(expenseNode, "amount"), at(field, "amount"), true);
            expense.For = TRelation(word(m_json.Member(expenseNode, "for"), at(field, "for"),
                                         RelationWords, defaultRelation(expense.Kind)));
            expense.Whom = text(m_json.Member(expenseNode, "whom"), at(field, "whom"), 200);
            const int age = m_json.Member(expenseNode, "age");
            if (age >= 0)
                expense.Age = integer(age, at(field, "age"), 0, 120, u"возраст");
            expense.FullTime =
                flag(m_json.Member(expenseNode, "full_time"), at(field, "full_time"), true);
            expense.OtherParentClaimed = amount(m_json.Member(expenseNode, "other_parent_claimed"),
                                                at(field, "other_parent_claimed"));
            const int opened = m_json.Member(expenseNode, "account_opened");
            if (opened >= 0)
                expense.AccountOpened = integer(opened, at(field, "account_opened"), 2000, 2100,
                                                u"год заключения договора");
            input.Expenses.push_back(std::move(expense));
        }
    }

    static int defaultRelation(TExpenseKind kind)
    {
        switch (kind) {
        case TExpenseKind::EducationChild:
            return int(TRelation::Child);
        case TExpenseKind::EducationWard:
            return int(TRelation::Ward);
        case TExpenseKind::EducationSibling:
            return int(TRelation::Sibling);
        case TExpenseKind::EducationSpouse:
            return int(TRelation::Spouse);
        default:
            return int(TRelation::Self);
        }
    }

    // "1/2", or 1 for the whole.
    void share(int node, const QString &field, TRefundObject &object) const
    {
        if (node < 0)
            return;
        const QString value = node >= 0 && kind(node) == TKind::String ? m_json.Text(node)
                              : node >= 0 && m_json.Node(node).Raw == QByteArrayView("1")
                                  ? QStringLiteral("1/1")
                                  : QString();
        const QStringList parts = value.split(u'/');
        bool okNumerator = false;
        bool okDenominator = false;
        const qint64 numerator = parts.size() == 2 ? parts[0].toLongLong(&okNumerator) : 0;
        const qint64 denominator = parts.size() == 2 ? parts[1].toLongLong(&okDenominator) : 0;
        if (!okNumerator || !okDenominator || numerator < 1 || denominator < 1 ||
            denominator > MaxShare || numerator > denominator)
            fail(field, QStringLiteral("доля должна быть дробью вида «1/2» не больше 1, а не %1")
                            .arg(describe(node)));
        object.ShareNumerator = numerator;
        object.ShareDenominator = denominator;
    }

    std::map<int, TKopecks> byYear(int node, const QString &field, const TRefundInput &input) const
    {
        std::map<int, TKopecks> amounts;
        int index = 0;
        for (const int entry : array(node, field, MaxDeclarationYears)) {
            const QString entryField = QStringLiteral("%1[%2]").arg(field).arg(index++);
            object(entry, entryField, {"year", "amount"});
            const int year = this->year(m_json.Member(entry, "year"), at(entryField, "year"));
            if (!hasYear(input, year))
                fail(at(entryField, "year"),
                     QStringLiteral("года %1 нет среди лет декларации (years)").arg(year));
            if (amounts.count(year) > 0)
                fail(at(entryField, "year"), QStringLiteral("год %1 уже есть").arg(year));
            amounts[year] = amount(m_json.Member(entry, "amount"), at(entryField, "amount"), true);
        }
        return amounts;
    }

    void readObjects(int node, TRefundInput &input) const
    {
        int index = 0;
        const int lastYear = input.Years.back().Year;
        for (const int objectNode : array(node, QStringLiteral("objects"), MaxDeclarationObjects)) {
            const QString field = item("objects", index++);
            object(objectNode, field,
                   {"name", "kind", "right_date", "loan_date", "cost", "share", "first_year_used",
                    "used_before", "interest_carried_in", "interest_paid", "given_by_employers"});
            TRefundObject home;
            home.Name = text(m_json.Member(objectNode, "name"), at(field, "name"), 500);
            home.Kind = TPropertyKind(
                word(m_json.Member(objectNode, "kind"), at(field, "kind"), PropertyKindWords, -1) +
                1);
            const QDate right =
                date(m_json.Member(objectNode, "right_date"), at(field, "right_date"));
            home.RightYear = right.year();
            home.RightDate = right;
            if (home.RightYear > lastYear)
                fail(at(field, "right_date"),
                     QStringLiteral("право на вычет возникло в %1 году, после последнего года "
                                    "декларации (%2)")
                         .arg(home.RightYear)
                         .arg(lastYear));
            const int loan = m_json.Member(objectNode, "loan_date");
            if (loan >= 0) {
                home.LoanDate = date(loan, at(field, "loan_date"));
                home.LoanYear = home.LoanDate.year();
            }
            home.Cost = amount(m_json.Member(objectNode, "cost"), at(field, "cost"), true);
            share(m_json.Member(objectNode, "share"), at(field, "share"), home);
            const int firstUsed = m_json.Member(objectNode, "first_year_used");
            if (firstUsed >= 0)
                home.FirstYearUsed = integer(firstUsed, at(field, "first_year_used"), 2001, 2100,
                                             u"год первого вычета");
            const int used = m_json.Member(objectNode, "used_before");
            if (used >= 0) {
                const QString usedField = at(field, "used_before");
                object(used, usedField, {"purchase", "interest"});
                home.PurchaseUsedBefore =
                    amount(m_json.Member(used, "purchase"), at(usedField, "purchase"));
                home.InterestUsedBefore =
                    amount(m_json.Member(used, "interest"), at(usedField, "interest"));
            }
            home.InterestCarriedIn = amount(m_json.Member(objectNode, "interest_carried_in"),
                                            at(field, "interest_carried_in"));
            home.InterestPaid = byYear(m_json.Member(objectNode, "interest_paid"),
                                       at(field, "interest_paid"), input);
            home.GivenByEmployers = byYear(m_json.Member(objectNode, "given_by_employers"),
                                           at(field, "given_by_employers"), input);
            input.Objects.push_back(std::move(home));
        }
    }

    const TLawRules &m_law;
    const TRefundRules &m_rules;
};

QString money(TKopecks kopecks)
{
    return MoneyWithKopecksText(kopecks, u".");
}

// A date as given, or 1 January of its year where only the year is known.
QString dateOf(const QDate &date, int year)
{
    return (date.isValid() ? date : QDate(year, 1, 1)).toString(Qt::ISODate);
}

QJsonArray byYearJson(const std::map<int, TKopecks> &amounts)
{
    QJsonArray array;
    for (const auto &[year, amount] : amounts)
        array.append(
            QJsonObject{{QStringLiteral("year"), year}, {QStringLiteral("amount"), money(amount)}});
    return array;
}

} // namespace

TDeclaration ParseDeclarationFile(const QByteArray &json, const QString &fileName,
                                  const TLawRules &lawRules, const TRefundRules &refundRules)
{
    return TDeclarationReader(fileName, lawRules, refundRules).read(json);
}

TDeclaration ReadDeclarationFile(const QString &path, const TLawRules &lawRules,
                                 const TRefundRules &refundRules)
{
    return ParseDeclarationFile(ReadRegularFileWhole(path, 4 * 1024 * 1024), path, lawRules,
                                refundRules);
}

QByteArray DeclarationFileBytes(const TDeclaration &declaration)
{
    const TRefundInput &input = declaration.Input;
    QJsonObject root;
    QJsonObject person{
        {QStringLiteral("resident"), input.Resident},
        {QStringLiteral("pensioner"), input.Pensioner},
        {QStringLiteral("property_used_before_2014"), input.PropertyUsedBefore2014},
        {QStringLiteral("purchase_used_elsewhere"), money(input.PurchaseUsedElsewhere)}};
    if (!input.Inn.isEmpty())
        person[QStringLiteral("inn")] = input.Inn;
    root[QStringLiteral("person")] = person;
    if (declaration.FilingDate.isValid())
        root[QStringLiteral("filing_date")] = declaration.FilingDate.toString(Qt::ISODate);
    QJsonArray years;
    for (const TRefundYearInput &year : input.Years) {
        QJsonArray incomes;
        for (const TRefundIncome &income : year.Incomes) {
            QJsonObject entry{
                {QStringLiteral("base"), QLatin1StringView(BaseWords[std::size_t(income.Base)])},
                {QStringLiteral("agent"), income.Agent},
                {QStringLiteral("income"), money(income.Income)},
                {QStringLiteral("standard_deductions"), money(income.StandardGiven)},
                {QStringLiteral("tax_withheld"), money(income.TaxWithheld)}};
            if (!income.AgentInn.isEmpty())
                entry[QStringLiteral("inn")] = income.AgentInn;
            if (!income.AgentKpp.isEmpty())
                entry[QStringLiteral("kpp")] = income.AgentKpp;
            if (!income.Oktmo.isEmpty())
                entry[QStringLiteral("oktmo")] = income.Oktmo;
            incomes.append(entry);
        }
        QJsonObject entry{{QStringLiteral("year"), year.Year},
                          {QStringLiteral("incomes"), incomes},
                          {QStringLiteral("standard_extra"), money(year.StandardExtra)},
                          {QStringLiteral("gto"), year.Gto}};
        // Only where given, so that a file without children reads as before.
        if (!year.Children.empty() || year.ChildrenGiven > 0 || year.FirstMonth != 1 ||
            year.LastMonth != 12) {
            QJsonArray children;
            for (const TYearChild &child : year.Children)
                children.append(
                    QJsonObject{{QStringLiteral("order"), child.Order},
                                {QStringLiteral("disabled"), child.Disabled},
                                {QStringLiteral("carer"),
                                 QLatin1StringView(CarerWords[std::size_t(child.Carer)])},
                                {QStringLiteral("double"), child.Double},
                                {QStringLiteral("from_month"), child.FromMonth},
                                {QStringLiteral("to_month"), child.ToMonth}});
            entry[QStringLiteral("children")] = children;
            entry[QStringLiteral("first_month")] = year.FirstMonth;
            entry[QStringLiteral("last_month")] = year.LastMonth;
            entry[QStringLiteral("children_given")] = money(year.ChildrenGiven);
        }
        years.append(entry);
    }
    root[QStringLiteral("years")] = years;
    QJsonArray expenses;
    for (const TRefundExpense &expense : input.Expenses) {
        QJsonObject entry{
            {QStringLiteral("year"), expense.Year},
            {QStringLiteral("kind"), QLatin1StringView(ExpenseKindName(expense.Kind))},
            {QStringLiteral("amount"), money(expense.Amount)},
            {QStringLiteral("for"), QLatin1StringView(RelationWords[std::size_t(expense.For)])},
            {QStringLiteral("whom"), expense.Whom},
            {QStringLiteral("full_time"), expense.FullTime},
            {QStringLiteral("other_parent_claimed"), money(expense.OtherParentClaimed)}};
        if (expense.Age >= 0)
            entry[QStringLiteral("age")] = expense.Age;
        if (expense.AccountOpened > 0)
            entry[QStringLiteral("account_opened")] = expense.AccountOpened;
        expenses.append(entry);
    }
    root[QStringLiteral("expenses")] = expenses;
    QJsonArray objects;
    for (const TRefundObject &object : input.Objects) {
        QJsonObject entry{
            {QStringLiteral("name"), object.Name},
            {QStringLiteral("right_date"), dateOf(object.RightDate, object.RightYear)},
            {QStringLiteral("cost"), money(object.Cost)},
            {QStringLiteral("share"),
             QStringLiteral("%1/%2").arg(object.ShareNumerator).arg(object.ShareDenominator)},
            {QStringLiteral("used_before"),
             QJsonObject{{QStringLiteral("purchase"), money(object.PurchaseUsedBefore)},
                         {QStringLiteral("interest"), money(object.InterestUsedBefore)}}},
            {QStringLiteral("interest_carried_in"), money(object.InterestCarriedIn)},
            {QStringLiteral("interest_paid"), byYearJson(object.InterestPaid)},
            {QStringLiteral("given_by_employers"), byYearJson(object.GivenByEmployers)}};
        if (object.Kind != TPropertyKind::NotGiven)
            entry[QStringLiteral("kind")] =
                QLatin1StringView(PropertyKindWords[std::size_t(object.Kind) - 1]);
        if (object.LoanYear > 0)
            entry[QStringLiteral("loan_date")] = dateOf(object.LoanDate, object.LoanYear);
        if (object.FirstYearUsed > 0)
            entry[QStringLiteral("first_year_used")] = object.FirstYearUsed;
        objects.append(entry);
    }
    root[QStringLiteral("objects")] = objects;
    // The format first, where a file manager and the program look for it
    // (QJsonObject would sort it among the others).
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    bytes.insert(bytes.indexOf('\n') + 1, QByteArray("    \"format\": \"") + Format + "\",\n");
    return bytes;
}

bool LooksLikeDeclarationFile(const QByteArray &head)
{
    return head.trimmed().startsWith('{') &&
           head.left(256).contains(QByteArray("\"") + Format + '"');
}

void WriteDeclarationFile(const QString &path, const TDeclaration &declaration)
{
    WriteFileWhole(path, DeclarationFileBytes(declaration));
}
