// SPDX-License-Identifier: MIT

#include "cli/DeclarationReport.h"

#include "cli/OutputText.h"
#include "income/IncomeStatement.h"
#include "platform/AppText.h"
#include "platform/FileDescriptor.h"
#include "tax/common/Conversions.h"
#include "tax/law/YearFile.h"
#include "tax/refund/RefundIncomes.h"
#include "tax/refund/RefundText.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

[[noreturn]] void usage(const QString &message)
{
    throw EUsageError(message);
}

class TWriter final {
public:
    std::string out;

    void text(const QString &value) { AppendUtf8(out, value); }
    void line(const QString &value)
    {
        AppendUtf8(out, value);
        out += '\n';
    }
    void lines(const QStringList &values)
    {
        for (const QString &value : values)
            line(value);
    }
};

} // namespace

std::string DeclarationText(const QString &name, const TDeclaration &declaration,
                            const TRefundRecord &record, const QString &separator)
{
    TWriter w;
    w.line(RefundHeadingText(name, declaration, record));
    for (const TRefundYearRecord &year : record.Years) {
        w.lines(RefundYearLines(declaration, year, separator));
        const TDeclarationSheets sheets = DeclarationSheets(declaration, year, separator);
        w.line(QStringLiteral("  ") + sheets.Heading);
        for (const TSheetLine &line : sheets.Lines)
            w.line(QStringLiteral("    ") + SheetLineText(line));
    }
    w.lines(RefundPlanLines(record, separator));
    return std::move(w.out);
}

std::string DeclarationCsv(const TRefundRecord &record, const QString &separator)
{
    TWriter w;
    const auto money = [&](TKopecks kopecks) { return MoneyWithKopecksText(kopecks, separator); };
    w.out += "year;status;record;name;claimed;allowed;cause;rule;main;northern;lapsed;carried;"
             "base_before;base_after;tax_before;tax_after;withheld;refund\r\n";
    const auto field = [&](const QString &value) {
        w.out += ';';
        if (value.contains(u';') || value.contains(u'"')) {
            QString quoted = value;
            quoted.replace(u'"', QStringLiteral("\"\""));
            w.text(u'"' + quoted + u'"');
        } else {
            w.text(value);
        }
    };
    for (const TRefundYearRecord &year : record.Years) {
        const QString status = year.Status == TYearStatus::Claimable ? QStringLiteral("claimable")
                               : year.Status == TYearStatus::Closed  ? QStringLiteral("closed")
                                                                     : QStringLiteral("not_yet");
        for (const TRefundBaseRecord &base : year.Bases) {
            AppendNumber(w.out, year.Year);
            field(status);
            field(QStringLiteral("base"));
            field(QLatin1StringView(RefundBaseName(base.Base)));
            for (int i = 0; i < 8; ++i)
                w.out += ';';
            for (const TKopecks value : {base.BaseBefore, base.BaseAfter, base.TaxBefore,
                                         base.TaxAfter, base.Withheld, base.Refund})
                field(money(value));
            w.out += "\r\n";
        }
        for (const TDeductionDecision &d : year.Decisions) {
            AppendNumber(w.out, year.Year);
            field(status);
            field(QLatin1StringView(DeductionGroupName(d.Group)));
            field(d.What);
            field(money(d.Claimed));
            field(money(d.Allowed));
            field(QLatin1StringView(LimitCauseName(d.Cause)));
            field(d.Rule.Rule);
            for (const TKopecks value : {d.Main, d.Northern, d.Lapsed, d.Carried})
                field(money(value));
            for (int i = 0; i < 6; ++i)
                w.out += ';';
            w.out += "\r\n";
        }
    }
    return std::move(w.out);
}

namespace {

// The money fields of the record's JSON, each with its key.
template <typename T> struct TMoneyField {
    const char *Key;
    TKopecks T::*Member;
};
constexpr std::array<TMoneyField<TRefundYearRecord>, 6> YearMoney = {{
    {"refund", &TRefundYearRecord::Refund},
    {"to_pay", &TRefundYearRecord::ToPay},
    {"lost", &TRefundYearRecord::Lost},
    {"lapsed", &TRefundYearRecord::Lapsed},
    {"property_in", &TRefundYearRecord::PropertyIn},
    {"property_out", &TRefundYearRecord::PropertyOut},
}};
constexpr std::array<TMoneyField<TRefundBaseRecord>, 10> BaseMoney = {{
    {"income", &TRefundBaseRecord::Income},
    {"given_by_agents", &TRefundBaseRecord::GivenByAgents},
    {"base_before", &TRefundBaseRecord::BaseBefore},
    {"deductions", &TRefundBaseRecord::Deductions},
    {"base_after", &TRefundBaseRecord::BaseAfter},
    {"tax_before", &TRefundBaseRecord::TaxBefore},
    {"tax_after", &TRefundBaseRecord::TaxAfter},
    {"withheld", &TRefundBaseRecord::Withheld},
    {"refund", &TRefundBaseRecord::Refund},
    {"to_pay", &TRefundBaseRecord::ToPay},
}};
constexpr std::array<TMoneyField<TDeductionDecision>, 6> DecisionMoney = {{
    {"claimed", &TDeductionDecision::Claimed},
    {"allowed", &TDeductionDecision::Allowed},
    {"main", &TDeductionDecision::Main},
    {"northern", &TDeductionDecision::Northern},
    {"lapsed", &TDeductionDecision::Lapsed},
    {"carried", &TDeductionDecision::Carried},
}};

} // namespace

std::string DeclarationJson(const QString &name, const TDeclaration &declaration,
                            const TRefundRecord &record)
{
    Q_UNUSED(declaration);
    std::string out;
    const auto money = [&](const char *key, TKopecks value, bool comma = true) {
        out += '"';
        out += key;
        out += "\": ";
        AppendMoney(out, value);
        if (value % 100 == 0)
            out += ".00";
        if (comma)
            out += ", ";
    };
    const auto string = [&](const char *key, const QString &value, bool comma = true) {
        out += '"';
        out += key;
        out += "\": ";
        AppendJsonString(out, value);
        if (comma)
            out += ", ";
    };
    const auto number = [&](const char *key, qint64 value) {
        out += '"';
        out += key;
        out += "\": ";
        AppendNumber(out, value);
        out += ", ";
    };
    const auto rule = [&](const TRefundCite &cite) {
        out += "\"rule\": {";
        string("name", cite.Rule);
        string("value", cite.Value);
        string("law", cite.Law);
        string("source", cite.Source, false);
        out += '}';
    };
    out += "{";
    string("declaration", name);
    string("filing_date", record.FilingDate.toString(Qt::ISODate));
    money("refund", record.Refund);
    money("lost", record.Lost);
    out += "\"years\": [";
    for (std::size_t y = 0; y < record.Years.size(); ++y) {
        const TRefundYearRecord &year = record.Years[y];
        out += y == 0 ? "\n  {" : ",\n  {";
        number("year", year.Year);
        string("status", year.Status == TYearStatus::Claimable ? QStringLiteral("claimable")
                         : year.Status == TYearStatus::Closed  ? QStringLiteral("closed")
                                                               : QStringLiteral("not_yet"));
        string("window_closes", year.WindowCloses.toString(Qt::ISODate));
        for (const auto &field : YearMoney)
            money(field.Key, year.*field.Member);
        out += "\"bases\": [";
        for (std::size_t b = 0; b < year.Bases.size(); ++b) {
            const TRefundBaseRecord &base = year.Bases[b];
            out += b == 0 ? "{" : ", {";
            string("base", QLatin1StringView(RefundBaseName(base.Base)));
            out += base.Reducible ? "\"reducible\": true, " : "\"reducible\": false, ";
            for (const auto &field : BaseMoney)
                money(field.Key, base.*field.Member);
            rule(base.Rule);
            out += '}';
        }
        out += "], \"decisions\": [";
        for (std::size_t i = 0; i < year.Decisions.size(); ++i) {
            const TDeductionDecision &d = year.Decisions[i];
            out += i == 0 ? "\n    {" : ",\n    {";
            string("group", QLatin1StringView(DeductionGroupName(d.Group)));
            string("what", d.What);
            number("expense", d.Expense);
            number("object", d.Object);
            number("carried_from", d.CarriedFrom);
            string("cause", QLatin1StringView(LimitCauseName(d.Cause)));
            for (const auto &field : DecisionMoney)
                money(field.Key, d.*field.Member);
            rule(d.Rule);
            out += '}';
        }
        out += "]}";
    }
    out += "\n]}\n";
    return out;
}

TDeclaration CommandLineDeclaration(const TCommandLine &command, const TLawRules &lawRules,
                                    const TRefundRules &refundRules)
{
    TDeclaration declaration;
    if (command.Declaration != nullptr)
        declaration =
            ReadDeclarationFile(QFile::decodeName(command.Declaration), lawRules, refundRules);
    TRefundInput &input = declaration.Input;
    input.Pensioner = input.Pensioner || command.Pensioner;
    if (command.FilingDate != nullptr) {
        const QString text = QString::fromUtf8(command.FilingDate);
        declaration.FilingDate = QDate::fromString(text, Qt::ISODate);
        if (text.size() != 10 || !declaration.FilingDate.isValid())
            usage(QStringLiteral("дата подачи должна быть вида 2025-03-01, а не «%1»").arg(text));
    }
    const int firstYear = std::max(lawRules.FirstYear, refundRules.FirstYear);
    const int lastYear = std::min(lawRules.LastYear, refundRules.LastYear);
    const auto yearOf = [&](int year, const char *option,
                            const QString &value) -> TRefundYearInput & {
        if (year < firstYear || year > lastYear)
            usage(QStringLiteral("%1 «%2»: год должен быть от %3 до %4")
                      .arg(QLatin1StringView(option), value)
                      .arg(firstYear)
                      .arg(lastYear));
        for (TRefundYearInput &y : input.Years)
            if (y.Year == year)
                return y;
        TRefundYearInput added;
        added.Year = year;
        input.Years.push_back(added);
        std::sort(
            input.Years.begin(), input.Years.end(),
            [](const TRefundYearInput &a, const TRefundYearInput &b) { return a.Year < b.Year; });
        for (TRefundYearInput &y : input.Years)
            if (y.Year == year)
                return y;
        Q_UNREACHABLE();
    };
    // "ГОД:…:СУММА…" split and its amounts read as the declaration file reads them.
    const auto parts = [&](const char *option, const char *value, int least, int most) {
        const QString text = QString::fromUtf8(value);
        const QStringList list = text.split(u':');
        if (list.size() < least || list.size() > most)
            usage(QStringLiteral("%1 «%2»: ожидается %3")
                      .arg(QLatin1StringView(option), text,
                           QString::fromUtf8(
                               std::string_view(option) == "--expense" ? "ГОД:ВИД:СУММА[:КОМУ]"
                               : std::string_view(option) == "--income" ? "ГОД:СУММА[:УДЕРЖАНО]"
                                                                        : "ГОД:СТОИМОСТЬ")));
        return list;
    };
    const auto amount = [&](const char *option, const QString &text) {
        const std::optional<TKopecks> kopecks = JsonKopecks(text.toLatin1(), true);
        if (!kopecks || *kopecks < 0)
            usage(QStringLiteral("%1: «%2» - не сумма в рублях и копейках")
                      .arg(QLatin1StringView(option), text));
        return *kopecks;
    };
    for (const char *value : command.Incomes) {
        const QStringList list = parts("--income", value, 2, 3);
        TRefundYearInput &year = yearOf(list[0].toInt(), "--income", QString::fromUtf8(value));
        TRefundIncome income;
        income.Income = amount("--income", list[1]);
        const TRateScale &scale = std::get<TRateScale>(
            lawRules.Parameter(TLawParameter::RateScale).EntryOn(year.Year)->Value);
        income.TaxWithheld = list.size() > 2 ? amount("--income", list[2])
                                             : RoundedTax(scale.TaxExact(income.Income));
        year.Incomes.push_back(income);
    }
    // Справки of the declaration's person: their incomes at the resident's rates.
    for (const char *file : command.Files) {
        const QString fileName = QFile::decodeName(file);
        const QList<TIncomeStatement> statements = ReadIncomeStatements(fileName);
        for (const qsizetype index : StatementsInForceIndexes(statements)) {
            const TIncomeStatement &statement = statements[index];
            if (!input.Inn.isEmpty() && !statement.Person.Inn.isEmpty() &&
                statement.Person.Inn != input.Inn)
                throw EDeclarationFileError(
                    QStringLiteral("%1: справка № %2 другого человека (ИНН %3, в декларации %4)")
                        .arg(fileName, statement.Number, statement.Person.Inn, input.Inn));
            TRefundYearInput &year = yearOf(statement.TaxYear, "справка", fileName);
            const TRefundIncomes incomes = RefundIncomesOfStatement(
                statement, ResolveLawYear(lawRules, statement.TaxYear), lawRules);
            year.Incomes.insert(year.Incomes.end(), incomes.Incomes.begin(), incomes.Incomes.end());
            year.ChildrenGiven += incomes.ChildrenGiven;
        }
    }
    for (const char *value : command.Expenses) {
        const QStringList list = parts("--expense", value, 3, 4);
        TRefundExpense expense;
        expense.Year = yearOf(list[0].toInt(), "--expense", QString::fromUtf8(value)).Year;
        if (!ExpenseKindOf(list[1], expense.Kind))
            usage(QStringLiteral("--expense «%1»: неизвестный вид расходов «%2»")
                      .arg(QString::fromUtf8(value), list[1]));
        expense.Amount = amount("--expense", list[2]);
        if (list.size() > 3)
            expense.Whom = list[3];
        if (expense.Kind == TExpenseKind::EducationChild)
            expense.For = TRelation::Child;
        input.Expenses.push_back(expense);
    }
    for (const char *value : command.Homes) {
        const QStringList list = parts("--home", value, 2, 2);
        TRefundObject home;
        home.RightYear = yearOf(list[0].toInt(), "--home", QString::fromUtf8(value)).Year;
        home.Cost = amount("--home", list[1]);
        input.Objects.push_back(home);
    }
    if (input.Years.empty())
        usage(QStringLiteral("в декларации нет ни одного года"));
    if (!declaration.FilingDate.isValid())
        declaration.FilingDate = QDate::currentDate();
    return declaration;
}

int RunDeclaration(const TCommandLine &command)
{
    const auto print = [](int fd, const std::string &text) {
        WriteAll(fd, text.data(), text.size());
    };
    const QString name = command.Declaration != nullptr ? QFile::decodeName(command.Declaration)
                                                        : QStringLiteral("командная строка");
    try {
        const TLawRules rules = CommandLineRules(command);
        const TRefundRules &refundRules = BuiltInRefundRules();
        const TDeclaration declaration = CommandLineDeclaration(command, rules, refundRules);
        const TRefundRecord record =
            ComputeRefund(declaration.Input, declaration.FilingDate, rules, refundRules);
        const QString separator = command.DecimalSeparator.isEmpty() ? LocaleDecimalSeparator()
                                                                     : command.DecimalSeparator;
        switch (command.Format) {
        case TReportFormat::Text:
            print(STDOUT_FILENO, DeclarationText(name, declaration, record, separator));
            break;
        case TReportFormat::Csv:
            print(STDOUT_FILENO, DeclarationCsv(record, separator));
            break;
        case TReportFormat::Json:
            print(STDOUT_FILENO, DeclarationJson(name, declaration, record));
            break;
        }
        return 0;
    } catch (const EUsageError &error) {
        std::string text;
        AppendUtf8(text, QStringLiteral("monthtax-cli: %1\nСправка: monthtax-cli --help\n")
                             .arg(error.Message()));
        print(STDERR_FILENO, text);
        return 2;
    } catch (const EAppError &error) {
        std::string text;
        AppendUtf8(text, WithFullStop(error.Message()) + u'\n');
        print(STDERR_FILENO, text);
        return 1;
    }
}
