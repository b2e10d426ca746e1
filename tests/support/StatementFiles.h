// SPDX-License-Identifier: MIT

#pragma once

// Statements of incomes made up for tests and benchmarks: an employer's
// calculation 6-НДФЛ (version 5.03, windows-1251) of any number of invented
// people, and a valid personal ИНН for any number.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <array>

// The ИНН of a person made from any ten digits, with its two check digits.
inline QString personInn(qint64 serial)
{
    QString digits = QStringLiteral("77%1").arg(serial % 100'000'000, 8, 10, QChar(u'0'));
    const auto check = [&digits](std::initializer_list<int> weights) {
        int sum = 0;
        int i = 0;
        for (const int weight : weights)
            sum += weight * (digits[i++].unicode() - u'0');
        digits += QChar(u'0' + sum % 11 % 10);
    };
    check({7, 2, 4, 10, 3, 5, 9, 4, 6, 8});
    check({3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8});
    return digits;
}

// Kopecks as the format writes them: roubles, a point and two digits.
inline QString kopecksText(qint64 kopecks)
{
    const QString sign = kopecks < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = kopecks < 0 ? -kopecks : kopecks;
    return QStringLiteral("%1%2.%3")
        .arg(sign)
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

// The parts of an employer's yearly 6-НДФЛ (below), so that a file of any
// size can be written a statement at a time.
inline QString employerCalculationHead()
{
    QString xml;
    xml += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
        "<Файл ИдФайл=\"NO_NDFL6.2_7701_7701_7701123589770101001_20240120_BENCH\" "
        "ВерсПрог=\"Тестовый набор 1.0\" ВерсФорм=\"5.03\">\r\n"
        "<Документ КНД=\"1151100\" ДатаДок=\"20.01.2024\" Период=\"34\" ОтчетГод=\"2023\" "
        "КодНО=\"7701\" НомКорр=\"0\" ПоМесту=\"214\">\r\n"
        "<СвНП ОКТМО=\"45382000\"><НПЮЛ НаимОрг=\"ООО «Северный ветер»\" ИННЮЛ=\"7701123589\" "
        "КПП=\"770101001\"/></СвНП>\r\n"
        "<Подписант ПрПодп=\"1\"><ФИО Фамилия=\"Зорин\" Имя=\"Пётр\" Отчество=\"Ильич\"/>"
        "</Подписант>\r\n<НДФЛ6.2>\r\n");
    return xml;
}

inline QString employerCalculationTail()
{
    return QStringLiteral("</НДФЛ6.2>\r\n</Документ>\r\n</Файл>\r\n");
}

// The statement of invented person number `person` (from 0).
inline QString employerStatement(int person)
{
    static const std::array<const char16_t *, 8> surnames = {
        u"Бобров", u"Ветров", u"Грачёв", u"Донской", u"Ельцов", u"Жаров", u"Зимин", u"Ильин"};
    static const std::array<const char16_t *, 6> names = {u"Аким",    u"Богдан", u"Вадим",
                                                          u"Гавриил", u"Демид",  u"Елисей"};
    static const std::array<const char16_t *, 5> patronymics = {
        u"Аркадьевич", u"Борисович", u"Власович", u"Глебович", u"Данилович"};

    QString xml;
    const qint64 salary = 3'000'000 + qint64(person % 97) * 10'050;
    const qint64 gift = 600'000;
    const qint64 childDeduction = 12 * 140'000;
    const qint64 income = salary * 12 + gift;
    const qint64 base = income - 400'000 - childDeduction;
    const qint64 tax = (base * 13 + 5000) / 10000;
    xml += QStringLiteral("<СправДох НомСпр=\"%1\" НомКорр=\"00\">\r\n"
                          "<ПолучДох ИННФЛ=\"%2\" Статус=\"1\" ДатаРожд=\"%3.%4.%5\" "
                          "Гражд=\"643\">")
               .arg(person + 1)
               .arg(personInn(person))
               .arg(person % 28 + 1, 2, 10, QChar(u'0'))
               .arg(person % 12 + 1, 2, 10, QChar(u'0'))
               .arg(1960 + person % 45);
    xml += QStringLiteral("<ФИО Фамилия=\"%1\" Имя=\"%2\" Отчество=\"%3\"/>"
                          "<УдЛичнФЛ КодУдЛичн=\"21\" СерНомДок=\"45 %4\"/></ПолучДох>\r\n")
               .arg(QString::fromUtf16(surnames[size_t(person) % surnames.size()]),
                    QString::fromUtf16(names[size_t(person / 8) % names.size()]),
                    QString::fromUtf16(patronymics[size_t(person / 48) % patronymics.size()]))
               .arg(person % 1'000'000, 6, 10, QChar(u'0'));
    xml += QStringLiteral("<СведДох Ставка=\"13\" КБК=\"18210102010011000110\">"
                          "<СумИтНалПер СумДохОбщ=\"%1\" НалБаза=\"%2\" НалИсчисл=\"%3\" "
                          "НалУдерж=\"%3\" АвансПлатФикс=\"0\" СумНалПрибЗач=\"0\" "
                          "НалУдержЛиш=\"0\"/>\r\n<ДохВыч>")
               .arg(kopecksText(income), kopecksText(base))
               .arg(tax / 100);
    for (int month = 1; month <= 12; ++month) {
        xml += QStringLiteral("<СвСумДох Месяц=\"%1\" КодДоход=\"2000\" СумДоход=\"%2\"/>")
                   .arg(month, 2, 10, QChar(u'0'))
                   .arg(kopecksText(salary));
    }
    xml += QStringLiteral("<СвСумДох Месяц=\"12\" КодДоход=\"2720\" СумДоход=\"%1\">"
                          "<СвСумВыч КодВычет=\"501\" СумВычет=\"4000.00\"/></СвСумДох>"
                          "</ДохВыч>\r\n<НалВычССИ><ПредВычССИ КодВычет=\"126\" "
                          "СумВычет=\"%2\"/></НалВычССИ></СведДох>\r\n")
               .arg(kopecksText(gift), kopecksText(childDeduction));
    if (person % 10 == 9) {
        xml += QStringLiteral(
            "<СведДох Ставка=\"15\" КБК=\"18210102080011000110\"><ДохВыч>"
            "<СвСумДох Месяц=\"11\" КодДоход=\"2002\" СумДоход=\"120000.00\"/>"
            "<СвСумДох Месяц=\"12\" КодДоход=\"2002\" СумДоход=\"-20000.50\"/></ДохВыч>"
            "<СумИтНалПер СумДохОбщ=\"99999.50\" НалБаза=\"99999.50\" НалИсчисл=\"15000\" "
            "НалУдерж=\"15000\" АвансПлатФикс=\"0\" СумНалПрибЗач=\"0\" НалУдержЛиш=\"0\"/>"
            "</СведДох>\r\n");
    }
    xml += QStringLiteral("</СправДох>\r\n");
    return xml;
}

// An employer's yearly 6-НДФЛ with one statement for each of `people`
// invented people: twelve salaries and a gift a year at 13 %, a child
// deduction, and for every tenth person a second section at 15 % with a
// recalculation that takes income back.
inline QByteArray employerCalculation(int people)
{
    QString xml = employerCalculationHead();
    xml.reserve(qsizetype(people) * 2600 + 1024);
    for (int person = 0; person < people; ++person)
        xml += employerStatement(person);
    xml += employerCalculationTail();
    return QStringEncoder("windows-1251").encode(xml);
}
