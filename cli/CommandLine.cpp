// SPDX-License-Identifier: MIT

#include "cli/CommandLine.h"

#include "income/SalaryFile.h"
#include "tax/common/Conversions.h"
#include "tax/own/ExtendedPrecision.h"

#include <QFile>
#include <QStringView>

#include <cstring>
#include <optional>
#include <string_view>

namespace {

[[noreturn]] void usage(const QString &message)
{
    throw EUsageError(message);
}

// A whole number from `low` to `high` named by `what`, or a usage error.
int wholeNumber(std::string_view value, int low, int high, const QString &what)
{
    int number = 0;
    const bool digits =
        !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == value.npos;
    for (const char digit : value)
        number = number * 10 + (digit - '0');
    if (!digits || number < low || number > high)
        usage(QStringLiteral("%1 должно быть целым числом от %2 до %3, а не «%4»")
                  .arg(what)
                  .arg(low)
                  .arg(high)
                  .arg(QString::fromUtf8(value)));
    return number;
}

TReportFormat reportFormat(std::string_view value)
{
    if (value == "text")
        return TReportFormat::Text;
    if (value == "csv")
        return TReportFormat::Csv;
    if (value == "json")
        return TReportFormat::Json;
    usage(QStringLiteral("неизвестный формат «%1» (text, csv или json)")
              .arg(QString::fromUtf8(value)));
}

int taxYear(std::string_view value)
{
    int year = 0;
    const bool digits =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == value.npos;
    for (const char digit : value)
        year = year * 10 + (digit - '0');
    if (!digits)
        usage(QStringLiteral("год должен быть числом, например 2025, а не «%1»")
                  .arg(QString::fromUtf8(value)));
    return year;
}

QString decimalSeparator(std::string_view value)
{
    const QString separator = QString::fromUtf8(value);
    const bool oneCharacter =
        separator.size() == 1 || (separator.size() == 2 && separator.front().isHighSurrogate() &&
                                  separator.back().isLowSurrogate());
    if (!oneCharacter || separator.front().isSpace())
        usage(QStringLiteral("десятичный разделитель должен быть одним видимым символом, а не «%1»")
                  .arg(separator));
    return separator;
}

} // namespace

TCommandLine ParseCommandLine(int argc, const char *const *argv)
{
    TCommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            line.Files.push_back(argv[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        std::string_view name = arg;
        std::optional<std::string_view> attached;
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            name = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        const auto value = [&]() -> std::string_view {
            if (attached)
                return *attached;
            if (i + 1 >= argc)
                usage(QStringLiteral("у параметра %1 нет значения").arg(QString::fromUtf8(name)));
            return argv[++i];
        };
        const auto flag = [&](bool &target) {
            if (attached)
                usage(QStringLiteral("параметр %1 не принимает значения")
                          .arg(QString::fromUtf8(name)));
            target = true;
        };

        if (name == "--children")
            line.Basis.ChildrenCount =
                TChildrenCount(wholeNumber(value(), 0, MaxChildren, QStringLiteral("число детей")));
        else if (name == "--decimal-separator")
            line.DecimalSeparator = decimalSeparator(value());
        else if (name == "--format")
            line.Format = reportFormat(value());
        else if (name == "--year")
            line.Year = taxYear(value());
        else if (name == "--rules-file")
            line.RulesFiles.push_back(value().data());
        else if (name == "--withheld-file")
            line.WithheldFile = value().data();
        else if (name == "--export-year") {
            line.ExportYearDir = value().data();
            if (*line.ExportYearDir == '\0')
                usage(QStringLiteral("у параметра --export-year пустой каталог"));
        } else if (name == "--declaration")
            line.Declaration = value().data();
        else if (name == "--expense")
            line.Expenses.push_back(value().data());
        else if (name == "--income")
            line.Incomes.push_back(value().data());
        else if (name == "--home")
            line.Homes.push_back(value().data());
        else if (name == "--filing-date")
            line.FilingDate = value().data();
        else if (name == "--pensioner")
            flag(line.Pensioner);
        else if (name == "--only-differing")
            flag(line.OnlyDiffering);
        else if (name == "--rules")
            flag(line.ListRules);
        else if (name == "--disabled-child") {
            // The first child unless a number follows the equals sign.
            line.Basis.ChildDisability = true;
            if (attached)
                line.Basis.DisabledChild = wholeNumber(*attached, 1, MaxChildren,
                                                       QStringLiteral("номер ребенка-инвалида"));
        } else if (name == "--parent-refusal")
            flag(line.Basis.ParentRefusal);
        else if (name == "--veteran")
            flag(line.Basis.VeteranOrHero);
        else if (name == "--chernobyl")
            flag(line.Basis.ChernobylLiquidator);
        else if (name == "--help" || name == "-h")
            flag(line.Help);
        else if (name == "--version")
            flag(line.Version);
        else
            usage(QStringLiteral("неизвестный параметр %1").arg(QString::fromUtf8(name)));
    }
    if (line.Files.empty() && !line.Help && !line.Version && !line.ListRules &&
        !line.DeclarationMode())
        usage(QStringLiteral("не указан ни один файл зарплаты"));
    if (line.Basis.ChildDisability && line.Basis.DisabledChild > line.Basis.Children() &&
        line.Basis.Children() > 0)
        usage(QStringLiteral("ребенка-инвалида № %1 нет: детей %2")
                  .arg(line.Basis.DisabledChild)
                  .arg(line.Basis.Children()));
    return line;
}

QString HelpText()
{
    return QStringLiteral(
               "Использование: monthtax-cli [ПАРАМЕТРЫ] ФАЙЛ...\n"
               "Рассчитывает НДФЛ по месяцам для каждого файла зарплаты, файла года\n"
               "или справки о доходах\n"
               "и выводит результаты. Вместо имени файла «-» читает стандартный ввод.\n"
               "Файл года (JSON, monthtax-year/1) сам задает год, детей, основания,\n"
               "месяцы работы и коды доходов: параметры ниже к нему не применяются.\n"
               "\n"
               "Основания для стандартных вычетов:\n"
               "  --children N             число детей до 18 лет, от 0 до %4; по закону\n"
               "                           года это дети 1-й, 2-й, ... N-й по рождению\n"
               "                           (без параметра число не выбрано)\n"
               "  --disabled-child[=K]     ребенок-инвалид: первый или K-й\n"
               "  --parent-refusal         единственный родитель или отказ второго родителя\n"
               "                           от вычета: вычеты на детей вдвое\n"
               "  --veteran                вычет 500 руб. (пп. 2 п. 1 ст. 218 НК РФ): Герои\n"
               "                           СССР и РФ, участники ВОВ, блокадники, инвалиды\n"
               "                           с детства и I, II групп и другие\n"
               "  --chernobyl              вычет 3000 руб. (пп. 1 п. 1 ст. 218 НК РФ):\n"
               "                           пострадавшие от катастрофы на ЧАЭС и ее\n"
               "                           ликвидаторы, инвалиды ВОВ и другие\n"
               "\n"
               "Налоговый год по закону этого года (по умолчанию расчет по формулам\n"
               "программы: %3 %, каждый месяц отдельно):\n"
               "  --year ГГГГ              удержание работодателя нарастающим итогом\n"
               "                           по правилам года\n"
               "  --rules                  правила каждого года: значения и источники\n"
               "  --rules-file ФАЙЛ        дополнительные годы или поправки в формате\n"
               "                           встроенного файла правил\n"
               "\n"
               "Сверка с расчетным листком:\n"
               "  --withheld-file ФАЙЛ     удержанный налог по месяцам: 12 строк по сумме\n"
               "                           в рублях, пустая строка - неизвестно; к каждому\n"
               "                           месяцу добавляются удержанное и разница, к файлу -\n"
               "                           первый расходящийся месяц и причина\n"
               "\n"
               "Справки о доходах (XML или архив ZIP из личного кабинета; 6-НДФЛ\n"
               "и 2-НДФЛ) распознаются по содержимому: для каждой справки выводятся\n"
               "расчет по месяцам по закону ее года и проверка цифр работодателя,\n"
               "для человека с несколькими справками за год - год по всем работодателям.\n"
               "Основания вычетов берутся из справки, параметры выше к ней не применяются.\n"
               "  --only-differing         только справки, цифры которых расходятся\n"
               "                           с расчетом, и годы, по которым есть доплата\n"
               "  --export-year КАТАЛОГ    записать год каждой справки файлом года\n"
               "\n"
               "Возврат налога по декларации (3-НДФЛ): социальные, инвестиционные,\n"
               "имущественные вычеты и ГТО по закону каждого года; ФАЙЛ... - справки\n"
               "о доходах, чьи доходы входят в декларацию:\n"
               "  --declaration ФАЙЛ       файл декларации (JSON, monthtax-declaration/1)\n"
               "  --expense ГОД:ВИД:СУММА[:КОМУ]  расход без файла, например\n"
               "                           2024:treatment:150000 или\n"
               "                           2024:education_child:110000:Маша\n"
               "  --income ГОД:СУММА[:УДЕРЖАНО]  доход по ставке 13 % без справки\n"
               "                           (удержанное по умолчанию - налог по шкале)\n"
               "  --home ГОД:СТОИМОСТЬ     жилье: год возникновения права и стоимость\n"
               "  --filing-date ГГГГ-ММ-ДД  дата подачи (по умолчанию сегодня): какие\n"
               "                           годы еще можно вернуть (п. 7 ст. 78 НК РФ)\n"
               "  --pensioner              пенсионер: перенос остатка имущественного\n"
               "                           вычета на прошлые годы\n"
               "\n"
               "Вывод:\n"
               "  --decimal-separator C    десятичный разделитель сумм налога\n"
               "                           (по умолчанию из настроек языка: «%1»)\n"
               "  --format text|csv|json   таблица (по умолчанию), CSV по RFC 4180\n"
               "                           со строками через CR LF или массив JSON\n"
               "  --help                   эта справка\n"
               "  --version                версия программы\n"
               "\n"
               "Файл зарплаты: 84 строки по одной сумме, сначала 12 месяцев оклада, затем\n"
               "премии, подарка, материальной помощи, оплаты лекарства, путевки\n"
               "в санаторий и единовременной материальной помощи. Файлы читаются\n"
               "в кодировке %2 (8-битная кодировка из настроек языка, если они ее\n"
               "называют, иначе windows-1251).\n"
               "\n"
               "Ошибка в файле выводится в стандартный поток ошибок, остальные файлы\n"
               "обрабатываются. Код возврата: 0 - все файлы рассчитаны, 1 - в каком-то\n"
               "файле ошибка, 2 - неверная командная строка.\n")
        .arg(LocaleDecimalSeparator(), QString::fromLatin1(SalaryFileCodePage()))
        .arg(OwnRatePercent)
        .arg(MaxChildren);
}

TLawRules CommandLineRules(const TCommandLine &line)
{
    TLawRules rules = BuiltInRules();
    for (const char *file : line.RulesFiles) {
        const QString path = QFile::decodeName(file);
        rules = MergeRules(rules, ReadRulesFile(path), path);
    }
    return rules;
}

TLawYear CommandLineLawYear(const TLawRules &rules, int year)
{
    if (!CoversYear(rules, year))
        usage(MissingRulesText(rules, year));
    return ResolveLawYear(rules, year);
}
