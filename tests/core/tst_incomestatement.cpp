// SPDX-License-Identifier: MIT

// The reader of statements of incomes and tax: each format version from a
// small hand-made file, the encodings, the personal account's fragment and
// ZIP, corrections, exact amounts, and hostile files each refused whole with
// a message that names the file and the element at fault.

#include "income/IncomeStatement.h"
#include "platform/Errors.h"
#include "tests/support/StatementFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString dataFile(const QString &name)
{
    return QStringLiteral(MONTHTAX_TEST_DATA "/statement/") + name;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message a read gives; empty when it succeeded.
QString readError(const QByteArray &bytes, const QString &name = QStringLiteral("hostile.xml"))
{
    try {
        ReadIncomeStatementBytes(bytes, name);
        return {};
    } catch (const EStatementError &error) {
        return error.Message();
    }
}

QString fileError(const QString &fileName)
{
    try {
        ReadIncomeStatements(fileName);
        return {};
    } catch (const EStatementError &error) {
        return error.Message();
    }
}

using TEntries = QList<QPair<QString, QByteArray>>;

la_ssize_t appendToArray(archive *, void *array, const void *data, size_t size)
{
    static_cast<QByteArray *>(array)->append(static_cast<const char *>(data), qsizetype(size));
    return la_ssize_t(size);
}

// A ZIP archive of the entries, deflated; encrypted with a password when asked.
QByteArray zipOf(const TEntries &entries, bool encrypted = false)
{
    QByteArray zip;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    if (encrypted) {
        archive_write_set_options(writer, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(writer, "secret");
    }
    archive_write_open(writer, &zip, nullptr, appendToArray, nullptr);
    for (const auto &[name, bytes] : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return zip;
}

// One 6-НДФЛ statement, small enough to break one piece at a time.
const QString &minimalXml()
{
    static const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Файл ВерсФорм=\"5.03\">\n"
        "<Документ КНД=\"1151100\" ОтчетГод=\"2023\">\n"
        "<СвНП ОКТМО=\"45382000\">\n"
        "<НПЮЛ НаимОрг=\"ООО «Тест»\" ИННЮЛ=\"7701123589\" КПП=\"770101001\"/>\n"
        "</СвНП>\n"
        "<НДФЛ6.2>\n"
        "<СправДох НомСпр=\"1\" НомКорр=\"00\">\n"
        "<ПолучДох ИННФЛ=\"770123456703\" Статус=\"1\" ДатаРожд=\"03.04.1985\" Гражд=\"643\">\n"
        "<ФИО Фамилия=\"Снегирёва\" Имя=\"Алёна\"/>\n"
        "</ПолучДох>\n"
        "<СведДох Ставка=\"13\">\n"
        "<ДохВыч>\n"
        "<СвСумДох Месяц=\"01\" КодДоход=\"2000\" СумДоход=\"100.00\"/>\n"
        "</ДохВыч>\n"
        "<СумИтНалПер СумДохОбщ=\"100.00\" НалБаза=\"100.00\" НалИсчисл=\"13\" "
        "НалУдерж=\"13\"/>\n"
        "</СведДох>\n"
        "</СправДох>\n"
        "</НДФЛ6.2>\n"
        "</Документ>\n"
        "</Файл>\n");
    return xml;
}

QByteArray minimalWith(const QString &from, const QString &to)
{
    QString xml = minimalXml();
    if (!xml.contains(from))
        qFatal("the minimal statement has no \"%s\"", qPrintable(from));
    return xml.replace(from, to).toUtf8();
}

// A statement for the corrections table from "ИНН|surname|birth date|КПП|year|sign|
// correction|number".
TIncomeStatement statementOf(const QString &line)
{
    const QStringList field = line.split(u'|');
    TIncomeStatement statement;
    statement.Person.Inn = field[0];
    statement.Person.Surname = field[1];
    statement.Person.Name = QStringLiteral("Алёна");
    statement.Person.BirthDate = QDate::fromString(field[2], QStringLiteral("dd.MM.yyyy"));
    statement.Employer.Inn = QStringLiteral("7701123589");
    statement.Employer.Kpp = field[3];
    statement.Employer.Oktmo = QStringLiteral("45382000");
    statement.TaxYear = field[4].toInt();
    statement.Sign = field[5];
    statement.CorrectionNumber = field[6].toInt();
    statement.Number = field[7];
    return statement;
}

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// A row of the corrections table: the person's part, the correction and the number.
QString entry(const QString &who, int correction, int number)
{
    return QStringLiteral("%1%2|%3").arg(who).arg(correction).arg(number);
}

QString replaced(QString text, const char *from, const char *to)
{
    return text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
}

QStringList numbersOf(const QList<TIncomeStatement> &statements)
{
    QStringList numbers;
    for (const TIncomeStatement &statement : statements)
        numbers << QStringLiteral("%1/%2").arg(statement.Number).arg(statement.CorrectionNumber);
    return numbers;
}

TIncomeStatement single(const QByteArray &bytes)
{
    const QList<TIncomeStatement> statements = ReadIncomeStatementBytes(bytes, QStringLiteral("x"));
    if (statements.size() != 1)
        qFatal("%lld statements", qlonglong(statements.size()));
    return statements.front();
}

} // namespace

class TestIncomeStatement final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // ---- the formats -------------------------------------------------------------

    // Every version from its own file: what tells the versions apart comes
    // through, read by name whatever the order of the elements.
    void versions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("sixNdfl");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("budgetCode");
        QTest::addColumn<bool>("transferred");
        QTest::addColumn<bool>("foreignTax");

        const bool two = false;
        const bool six = true;
        const QString noCode;
        const QString code13 = QStringLiteral("18210102010011000110");
        QTest::newRow("2-НДФЛ 5.04") << "ndfl2-5.04.xml" << two << "5.04" << 2016 << 2
                                     << "Снегирёва" << noCode << true << false;
        QTest::newRow("2-НДФЛ 5.06") << "ndfl2-5.06.xml" << two << "5.06" << 2019 << 2
                                     << "Снегирёва" << noCode << true << false;
        QTest::newRow("6-НДФЛ 5.01") << "ndfl6-5.01.xml" << six << "5.01" << 2021 << 1 << "Лаптева"
                                     << noCode << true << false;
        QTest::newRow("6-НДФЛ 5.02") << "ndfl6-5.02.xml" << six << "5.02" << 2021 << 1 << "Лаптева"
                                     << noCode << true << false;
        QTest::newRow("6-НДФЛ 5.03") << "ndfl6-5.03.xml" << six << "5.03" << 2023 << 3 << "Громов"
                                     << code13 << false << false;
        QTest::newRow("6-НДФЛ 5.04") << "ndfl6-5.04.xml" << six << "5.04" << 2024 << 1 << "Белкин"
                                     << code13 << false << true;
        QTest::newRow("6-НДФЛ 5.05, UTF-8") << "ndfl6-5.05-utf8.xml" << six << "5.05" << 2025 << 1
                                            << "Ершов" << code13 << false << true;
        QTest::newRow("personal account")
            << "account-2023.xml" << two << "" << 2023 << 1 << "Осипова" << noCode << false << true;
    }

    void versions()
    {
        QFETCH(QString, file);
        QFETCH(bool, sixNdfl);
        QFETCH(QString, version);
        QFETCH(int, year);
        QFETCH(int, count);
        QFETCH(QString, surname);
        QFETCH(QString, budgetCode);
        QFETCH(bool, transferred);
        QFETCH(bool, foreignTax);

        const QList<TIncomeStatement> statements = ReadIncomeStatements(dataFile(file));
        QCOMPARE(statements.size(), count);
        for (const TIncomeStatement &statement : statements) {
            QCOMPARE(statement.Form, sixNdfl ? TStatementForm::Ndfl6 : TStatementForm::Ndfl2);
            QCOMPARE(statement.FormatVersion, version);
            QCOMPARE(statement.TaxYear, year);
            QCOMPARE(statement.Employer.Inn, QStringLiteral("7701123589"));
            QCOMPARE(statement.Employer.Kpp, QStringLiteral("770101001"));
            QCOMPARE(statement.Employer.Name, QStringLiteral("ООО «Северный ветер»"));
            QCOMPARE(statement.Employer.Oktmo, QStringLiteral("45382000"));
        }
        const TIncomeStatement &first = statements.front();
        QCOMPARE(first.Person.Surname, surname);
        QVERIFY(!first.Sections.isEmpty());
        const TStatementRateSection &section = first.Sections.front();
        QCOMPARE(section.RatePercent, 13);
        QCOMPARE(section.BudgetCode, budgetCode);
        QVERIFY(!section.Incomes.isEmpty());
        QVERIFY(section.Totals.TotalIncomeKopecks && section.Totals.TaxBaseKopecks &&
                section.Totals.TaxComputedRoubles && section.Totals.WithheldRoubles);
        QCOMPARE(section.Totals.TransferredRoubles.has_value(), transferred);
        QCOMPARE(section.Totals.ForeignTaxCreditedRoubles.has_value(), foreignTax);
        // The months add up to the total the file states: no amount lost or
        // rounded on the way.
        qint64 sum = 0;
        for (const TStatementIncome &income : section.Incomes)
            sum += income.AmountKopecks;
        QCOMPARE(sum, *section.Totals.TotalIncomeKopecks);
    }

    // An employer's 6-НДФЛ of several people, several rates and recalculated
    // (negative) incomes, its sections in both orders.
    void employerCalculation()
    {
        const QList<TIncomeStatement> statements =
            ReadIncomeStatements(dataFile(QStringLiteral("ndfl6-5.03.xml")));
        QCOMPARE(statements.size(), 3);

        const TIncomeStatement &gromov = statements[0];
        QCOMPARE(gromov.Number, QStringLiteral("1"));
        QCOMPARE(gromov.CorrectionNumber, 0);
        QCOMPARE(gromov.Sign, QString());
        QCOMPARE(gromov.Person.Inn, QStringLiteral("770555123405"));
        QCOMPARE(gromov.Person.Name, QStringLiteral("Тихон"));
        QCOMPARE(gromov.Person.Patronymic, QStringLiteral("Савельевич"));
        QCOMPARE(gromov.Person.BirthDate, QDate(1968, 2, 1));
        QCOMPARE(gromov.Person.Citizenship, QStringLiteral("643"));
        QCOMPARE(gromov.Person.Status, QStringLiteral("1"));
        QCOMPARE(gromov.Person.IdDocumentCode, QStringLiteral("21"));
        QCOMPARE(gromov.Person.IdDocumentNumber, QStringLiteral("45 13 777888"));
        QCOMPARE(gromov.Sections.size(), 2);

        const TStatementRateSection &at13 = gromov.Sections[0];
        QCOMPARE(at13.Incomes.size(), 3);
        QCOMPARE(at13.Incomes[1].Month, 2);
        QCOMPARE(at13.Incomes[1].Code, QStringLiteral("2000"));
        QCOMPARE(at13.Incomes[1].AmountKopecks, Q_INT64_C(-1500037));
        QCOMPARE(at13.Incomes[2].AmountKopecks, Q_INT64_C(456500037));
        QCOMPARE(at13.Deductions.size(), 1);
        QCOMPARE(at13.Deductions[0].Code, QStringLiteral("126"));
        QCOMPARE(at13.Deductions[0].AmountKopecks, Q_INT64_C(140000));
        QCOMPARE(at13.Totals.TaxBaseKopecks, Q_INT64_C(499860000));
        QCOMPARE(at13.Totals.TaxComputedRoubles, Q_INT64_C(649818));
        QCOMPARE(at13.Totals.ProfitTaxCreditedRoubles, Q_INT64_C(0));
        QCOMPARE(at13.Totals.OverWithheldRoubles, Q_INT64_C(0));
        QVERIFY(!at13.Totals.NotWithheldRoubles);

        const TStatementRateSection &at15 = gromov.Sections[1];
        QCOMPARE(at15.RatePercent, 15);
        QCOMPARE(at15.BudgetCode, QStringLiteral("18210102080011000110"));
        QCOMPARE(at15.Incomes[1].Month, 12);
        QCOMPARE(at15.Incomes[1].AmountKopecks, Q_INT64_C(-63));
        QCOMPARE(at15.Totals.TotalIncomeKopecks, Q_INT64_C(99999937));
        QCOMPARE(at15.Totals.TaxComputedRoubles, Q_INT64_C(150000));
        QCOMPARE(at15.Totals.WithheldRoubles, Q_INT64_C(149000));

        // A foreigner without a Russian ИНН at 30 %.
        const TIncomeStatement &tursunov = statements[2];
        QCOMPARE(tursunov.Number, QStringLiteral("3"));
        QCOMPARE(tursunov.Person.Inn, QString());
        QCOMPARE(tursunov.Person.Patronymic, QString());
        QCOMPARE(tursunov.Person.Status, QStringLiteral("3"));
        QCOMPARE(tursunov.Person.Citizenship, QStringLiteral("860"));
        QCOMPARE(tursunov.Sections[0].RatePercent, 30);
    }

    // 2-НДФЛ: deductions of an income, notices by element (5.04) and by
    // kind code (5.06), the sign, and a document per statement.
    void separateStatements()
    {
        const QList<TIncomeStatement> old =
            ReadIncomeStatements(dataFile(QStringLiteral("ndfl2-5.04.xml")));
        const TIncomeStatement &alena = old[0];
        QCOMPARE(alena.Sign, QStringLiteral("1"));
        QCOMPARE(alena.Person.Surname, QStringLiteral("Снегирёва"));
        const TStatementRateSection &section = alena.Sections.front();
        QCOMPARE(section.Incomes[2].Code, QStringLiteral("2720"));
        QCOMPARE(section.Incomes[2].Deductions.size(), 1);
        QCOMPARE(section.Incomes[2].Deductions[0].Code, QStringLiteral("501"));
        QCOMPARE(section.Incomes[2].Deductions[0].AmountKopecks, Q_INT64_C(400000));
        QCOMPARE(section.Incomes[3].AmountKopecks, Q_INT64_C(5250050));
        QCOMPARE(section.Notices.size(), 1);
        QCOMPARE(section.Notices[0].Element, QStringLiteral("УведИмущВыч"));
        QCOMPARE(section.Notices[0].KindCode, QString());
        QCOMPARE(section.Notices[0].Number, QStringLiteral("1234"));
        QCOMPARE(section.Notices[0].Date, QDate(2016, 3, 10));
        QCOMPARE(section.Notices[0].TaxOffice, QStringLiteral("7701"));
        QCOMPARE(section.Totals.TransferredRoubles, Q_INT64_C(19357));
        QCOMPARE(section.Totals.NotWithheldRoubles, Q_INT64_C(0));
        QCOMPARE(old[1].Number, QStringLiteral("2"));
        QCOMPARE(old[1].Sections.size(), 2);
        QCOMPARE(old[1].Sections[1].RatePercent, 35);

        const QList<TIncomeStatement> later =
            ReadIncomeStatements(dataFile(QStringLiteral("ndfl2-5.06.xml")));
        const TStatementNotice &notice = later[0].Sections[0].Notices.front();
        QCOMPARE(notice.Element, QStringLiteral("УведВыч"));
        QCOMPARE(notice.KindCode, QStringLiteral("2"));
        QCOMPARE(notice.TaxOffice, QStringLiteral("7701"));
        QCOMPARE(later[1].Person.Inn, QString());
        QCOMPARE(later[1].Person.IdDocumentNumber, QStringLiteral("MP1234567"));
    }

    // A tax agent that is a person: its ИНН and name.
    void agentThatIsAPerson()
    {
        const TIncomeStatement statement = single(minimalWith(
            QStringLiteral("<НПЮЛ НаимОрг=\"ООО «Тест»\" ИННЮЛ=\"7701123589\" КПП=\"770101001\"/>"),
            QStringLiteral("<НПФЛ ИННФЛ=\"500357913553\"><ФИО Фамилия=\"Лаптева\" Имя=\"Дарья\" "
                           "Отчество=\"Олеговна\"/></НПФЛ>")));
        QCOMPARE(statement.Employer.Inn, QStringLiteral("500357913553"));
        QCOMPARE(statement.Employer.Kpp, QString());
        QCOMPARE(statement.Employer.Name, QStringLiteral("Лаптева Дарья Олеговна"));
        QCOMPARE(statement.Employer.Oktmo, QStringLiteral("45382000"));
    }

    // The same statement in either code page reads the same; bytes that do
    // not fit the declared one are refused.
    void encodings()
    {
        const QByteArray utf8 = fileBytes(dataFile(QStringLiteral("ndfl6-5.05-utf8.xml")));
        QString text = QString::fromUtf8(utf8);
        text.replace(QStringLiteral("encoding=\"UTF-8\""),
                     QStringLiteral("encoding=\"windows-1251\""));
        const QByteArray cp1251 = QStringEncoder("windows-1251").encode(text);
        QVERIFY(cp1251 != utf8);
        const TIncomeStatement fromUtf8 = single(utf8);
        const TIncomeStatement fromCp1251 = single(cp1251);
        QCOMPARE(fromCp1251.Person.Surname, fromUtf8.Person.Surname);
        QCOMPARE(fromCp1251.Employer.Name, QStringLiteral("ООО «Северный ветер»"));
        QCOMPARE(fromCp1251.Sections[1].Incomes[2].AmountKopecks,
                 fromUtf8.Sections[1].Incomes[2].AmountKopecks);

        QVERIFY(readError(QByteArray(cp1251).replace("windows-1251", "UTF-8"))
                    .contains(QStringLiteral("не в той кодировке")));
    }

    // What the personal account gives: the XML from Документ down, alone or in
    // a ZIP with its PDF and signature, read the same; the PDF alone is refused.
    void personalAccount()
    {
        const QList<TIncomeStatement> alone =
            ReadIncomeStatements(dataFile(QStringLiteral("account-2023.xml")));
        const QList<TIncomeStatement> zipped =
            ReadIncomeStatements(dataFile(QStringLiteral("account-2023.zip")));
        QCOMPARE(zipped.size(), 1);
        QCOMPARE(zipped[0].Person.Inn, alone[0].Person.Inn);
        QCOMPARE(zipped[0].Sections[0].Incomes[0].AmountKopecks, Q_INT64_C(2400000));
        QCOMPARE(zipped[0].Sections[0].Totals.WithheldRoubles, Q_INT64_C(3120));

        // Told apart by content: a ZIP named .xml is still a ZIP.
        const QString renamed = m_dir.filePath(QStringLiteral("spravka.xml"));
        QVERIFY(QFile::copy(dataFile(QStringLiteral("account-2023.zip")), renamed));
        QCOMPARE(ReadIncomeStatements(renamed).size(), 1);

        const QByteArray pdf("%PDF-1.4\n%made up\n");
        const QString message = readError(pdf, QStringLiteral("spravka.pdf"));
        QVERIFY2(message.startsWith(QStringLiteral("Файл «spravka.pdf» не прочитан: это PDF")),
                 qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("Загрузите XML-файл")));
        QVERIFY(readError(zipOf({{QStringLiteral("spravka.pdf"), pdf}}))
                    .contains(QStringLiteral("в архиве нет XML-файла справки, только PDF")));
    }

    // ---- corrections ---------------------------------------------------------

    void corrections_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("inForce");

        const QString a = QStringLiteral("770123456703|Снегирёва|03.04.1985|770101001|2023||");
        const QString b = QStringLiteral("770246801371|Ершов|21.11.1990|770101001|2023||");
        QTest::newRow("correction replaces the first")
            << QStringList{entry(a, 0, 1), entry(b, 0, 2), entry(a, 1, 1)}
            << strings({"1/1", "2/0"});
        QTest::newRow("higher number wins whatever the order")
            << QStringList{entry(a, 2, 1), entry(a, 1, 1), entry(a, 0, 1)} << strings({"1/2"});
        QTest::newRow("cancelling removes")
            << QStringList{entry(a, 0, 1), entry(b, 0, 2), entry(a, 99, 1)} << strings({"2/0"});
        QTest::newRow("cancelling wins over a correction after it")
            << QStringList{entry(a, 99, 1), entry(a, 3, 1)} << QStringList();
        QTest::newRow("equal numbers: the later")
            << QStringList{entry(a, 1, 1), entry(a, 1, 9)} << strings({"9/1"});
        QTest::newRow("another branch is another statement")
            << QStringList{entry(a, 0, 1), entry(replaced(a, "770101001", "770102001"), 0, 2)}
            << strings({"1/0", "2/0"});
        QTest::newRow("another year is another statement")
            << QStringList{entry(a, 1, 1), entry(replaced(a, "2023", "2022"), 0, 2)}
            << strings({"1/1", "2/0"});
        QTest::newRow("another sign is another statement")
            << QStringList{entry(a, 0, 1), entry(replaced(a, "2023||", "2023|2|"), 0, 2)}
            << strings({"1/0", "2/0"});
        const QString noInn = QStringLiteral("|Ковалевич|30.09.1979|770101001|2023||");
        QTest::newRow("without ИНН: name and birth date, any case")
            << QStringList{entry(noInn, 0, 3),
                           entry(replaced(noInn, "Ковалевич", "КОВАЛЕВИЧ"), 1, 3)}
            << strings({"3/1"});
        QTest::newRow("without ИНН: another birth date is another person")
            << QStringList{entry(noInn, 0, 3), entry(replaced(noInn, "1979", "1980"), 1, 4)}
            << strings({"3/0", "4/1"});
    }

    void corrections()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, inForce);
        QList<TIncomeStatement> list;
        for (const QString &line : statements)
            list << statementOf(line);
        QCOMPARE(numbersOf(StatementsInForce(list)), inForce);
    }

    // A correcting file read after the first: the correction replaces the
    // original and the cancelled statement goes.
    void correctionFiles()
    {
        const QList<TIncomeStatement> all =
            ReadIncomeStatements(dataFile(QStringLiteral("ndfl2-5.06.xml"))) +
            ReadIncomeStatements(dataFile(QStringLiteral("ndfl2-5.06-correction.xml")));
        QCOMPARE(numbersOf(all), strings({"1/0", "2/0", "1/1", "2/99"}));
        QVERIFY(all[3].Sections.isEmpty() && all[3].Cancels());
        const QList<TIncomeStatement> inForce = StatementsInForce(all);
        QCOMPARE(numbersOf(inForce), strings({"1/1"}));
        QCOMPARE(inForce[0].Sections[0].Totals.TotalIncomeKopecks, Q_INT64_C(12000000));
    }

    // ---- amounts -----------------------------------------------------------------

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("kopecks");

        QTest::newRow("zero") << "0" << true << Q_INT64_C(0);
        QTest::newRow("whole roubles") << "24000" << true << Q_INT64_C(2400000);
        QTest::newRow("one decimal") << "115115.6" << true << Q_INT64_C(11511560);
        QTest::newRow("kopecks") << "364710.95" << true << Q_INT64_C(36471095);
        QTest::newRow("negative") << "-88207.83" << true << Q_INT64_C(-8820783);
        QTest::newRow("negative kopecks only") << "-0.63" << true << Q_INT64_C(-63);
        QTest::newRow("plus sign") << "+2.00" << true << Q_INT64_C(200);
        QTest::newRow("no whole part") << ".5" << true << Q_INT64_C(50);
        QTest::newRow("trailing zeros past kopecks") << "1.500" << true << Q_INT64_C(150);
        QTest::newRow("white space around") << " 12.00 " << true << Q_INT64_C(1200);
        QTest::newRow("widest: 0.1 is no binary fraction")
            << "9999999999999999.10" << true << Q_INT64_C(999999999999999910);
        QTest::newRow("comma") << "12,50" << false << Q_INT64_C(0);
        QTest::newRow("fraction of a kopeck") << "1.505" << false << Q_INT64_C(0);
        QTest::newRow("exponent") << "1e3" << false << Q_INT64_C(0);
        QTest::newRow("empty") << "" << false << Q_INT64_C(0);
        QTest::newRow("sign alone") << "-" << false << Q_INT64_C(0);
        QTest::newRow("point alone") << "." << false << Q_INT64_C(0);
        QTest::newRow("too many digits") << "99999999999999999" << false << Q_INT64_C(0);
        QTest::newRow("space inside") << "12 000.00" << false << Q_INT64_C(0);
        QTest::newRow("Arabic-Indic digits") << "١٢" << false << Q_INT64_C(0);
    }

    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, kopecks);
        const QByteArray bytes = minimalWith(QStringLiteral("СумДоход=\"100.00\""),
                                             QStringLiteral("СумДоход=\"%1\"").arg(text));
        if (!valid) {
            QCOMPARE(
                readError(bytes),
                QStringLiteral("Файл «hostile.xml» не прочитан: строка 14, элемент «СвСумДох», "
                               "атрибут «СумДоход»: «%1» — не сумма в рублях с копейками "
                               "через точку")
                    .arg(text));
        } else {
            QCOMPARE(single(bytes).Sections[0].Incomes[0].AmountKopecks, kopecks);
        }
    }

    // ---- hostile and broken files ---------------------------------------------

    // Each broken piece of an otherwise good statement, and what is said of it.
    void brokenStatements_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");

        QTest::newRow("no amount") << " СумДоход=\"100.00\""
                                   << ""
                                   << "строка 14, элемент «СвСумДох»: нет обязательного атрибута "
                                      "«СумДоход»";
        QTest::newRow("month 13") << "Месяц=\"01\""
                                  << "Месяц=\"13\""
                                  << "строка 14, элемент «СвСумДох», атрибут «Месяц»: «13» — не "
                                     "месяц от 01 до 12";
        QTest::newRow("no such date") << "ДатаРожд=\"03.04.1985\""
                                      << "ДатаРожд=\"30.02.1985\""
                                      << "строка 9, элемент «ПолучДох», атрибут «ДатаРожд»: "
                                         "«30.02.1985» — не дата в виде ДД.ММ.ГГГГ";
        QTest::newRow("short ИНН") << "ИННФЛ=\"770123456703\""
                                   << "ИННФЛ=\"77012345670\""
                                   << "строка 9, элемент «ПолучДох», атрибут «ИННФЛ»: "
                                      "«77012345670» — не ИНН из 12 цифр";
        QTest::newRow("tax in kopecks") << "НалИсчисл=\"13\""
                                        << "НалИсчисл=\"13.50\""
                                        << "строка 16, элемент «СумИтНалПер», атрибут "
                                           "«НалИсчисл»: «13.50» — не целое число рублей";
        QTest::newRow("no withheld tax")
            << " НалУдерж=\"13\""
            << ""
            << "строка 16, элемент «СумИтНалПер»: нет обязательного атрибута «НалУдерж»";
        QTest::newRow("correction 100") << "НомКорр=\"00\""
                                        << "НомКорр=\"100\""
                                        << "строка 8, элемент «СправДох», атрибут «НомКорр»: "
                                           "«100» — не номер корректировки от 00 до 99";
        QTest::newRow("no person")
            << "<ПолучДох ИННФЛ=\"770123456703\" Статус=\"1\" ДатаРожд=\"03.04.1985\" "
               "Гражд=\"643\">\n<ФИО Фамилия=\"Снегирёва\" Имя=\"Алёна\"/>\n</ПолучДох>\n"
            << ""
            << "строка 15, элемент «СправДох»: нет элемента «ПолучДох» о получателе дохода";
        QTest::newRow("no name") << "<ФИО Фамилия=\"Снегирёва\" Имя=\"Алёна\"/>\n"
                                 << ""
                                 << "строка 10, элемент «ПолучДох»: нет элемента «ФИО» "
                                    "получателя дохода";
        QTest::newRow("no employer")
            << "<НПЮЛ НаимОрг=\"ООО «Тест»\" ИННЮЛ=\"7701123589\" КПП=\"770101001\"/>\n"
            << ""
            << "строка 5, элемент «СвНП»: нет сведений о налоговом агенте (организации или "
               "физическом лице)";
        QTest::newRow("totals twice")
            << "</СведДох>"
            << "<СумИтНалПер СумДохОбщ=\"1\" НалБаза=\"1\" НалИсчисл=\"0\" НалУдерж=\"0\"/>"
               "</СведДох>"
            << "строка 17, элемент «СумИтНалПер»: элемент повторяется";
        QTest::newRow("no year") << " ОтчетГод=\"2023\""
                                 << ""
                                 << "строка 3, элемент «Документ»: нет обязательного атрибута "
                                    "«ОтчетГод»";
        QTest::newRow("another form") << "КНД=\"1151100\""
                                      << "КНД=\"1110018\""
                                      << "строка 3, элемент «Документ»: это не справка о "
                                         "доходах, а документ КНД 1110018";
        const QString &xml = minimalXml();
        const qsizetype statement = xml.indexOf(QStringLiteral("<СправДох"));
        const QString end = QStringLiteral("</СправДох>\n");
        QTest::newRow("a quarter's 6-НДФЛ")
            << xml.mid(statement, xml.indexOf(end) + end.size() - statement) << ""
            << "в расчете 6-НДФЛ нет справок о доходах: они есть "
               "только в расчете за год";
        QTest::newRow("another root") << "<Файл ВерсФорм=\"5.03\">\n<Документ"
                                      << "<html>\n<Документ"
                                      << "это не справка о доходах: документ XML начинается с "
                                         "элемента «html»";
        QTest::newRow("tags that do not match") << "</ДохВыч>"
                                                << "</ДохВычет>"
                                                << "строка 15: ошибка в разметке XML";
        QTest::newRow("cut short") << "</СправДох>\n</НДФЛ6.2>\n</Документ>\n</Файл>\n"
                                   << ""
                                   << "ошибка в разметке XML";
        QTest::newRow("a second root") << "</Файл>\n"
                                       << "</Файл>\n<Файл/>\n"
                                       << "строка 22: ошибка в разметке XML";
        QTest::newRow("an undeclared entity") << "ООО «Тест»"
                                              << "&lt;&test;"
                                              << "строка 5: ошибка в разметке XML";
        QTest::newRow("a DTD with entities")
            << "<Файл ВерсФорм"
            << "<!DOCTYPE Файл [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n"
               "<Файл ВерсФорм"
            << "строка 2: объявление DOCTYPE в справке не допускается";
        QTest::newRow("koi8-r") << "encoding=\"UTF-8\""
                                << "encoding=\"koi8-r\""
                                << "кодировка «koi8-r» не поддерживается: справка бывает в "
                                   "windows-1251 или UTF-8";
        QTest::newRow("an unknown encoding") << "encoding=\"UTF-8\""
                                             << "encoding='x-bogus'"
                                             << "кодировка «x-bogus» не поддерживается";
        QTest::newRow("a huge attribute")
            << "Имя=\"Алёна\"" << QStringLiteral("Имя=\"%1\"").arg(QString(5000, u'А'))
            << "строка 10, элемент «ФИО»: значение атрибута «Имя» длиннее 2000 символов";
        QTest::newRow("a huge text")
            << "<ДохВыч>" << QStringLiteral("<ДохВыч>") + QString(100'000, u'x')
            << "строка 14: текст длиннее 4096 символов";
        QTest::newRow("deep nesting")
            << "<ДохВыч>"
            << QStringLiteral("<ДохВыч>") + QStringLiteral("<a>").repeated(40) +
                   QStringLiteral("</a>").repeated(40)
            << "элементы вложены глубже 32 уровней";
    }

    void brokenStatements()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const QString error = readError(minimalWith(from, to));
        QVERIFY2(error.startsWith(QStringLiteral("Файл «hostile.xml» не прочитан: ")),
                 qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Bytes that are no statement at all.
    void foreignBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty") << QByteArray() << "файл пуст";
        QTest::newRow("white space") << QByteArray(" \r\n\t") << "файл пуст";
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01",
                                              7)
                                << "это не XML и не архив ZIP";
        QTest::newRow("a signature")
            << QByteArray("\x30\x82\x01\x00\x06\x09", 6) << "это не XML и не архив ZIP";
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0?\0", 6) << "кодировка UTF-16";
        const QString xml = minimalXml();
        QTest::newRow("UTF-16 without a byte-order mark")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(xml))
            << "кодировка UTF-16";
        QTest::newRow("UTF-16 big-endian")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
                              .encode(u"\n  "_s + xml))
            << "кодировка UTF-16";
        QTest::newRow("windows-1251 undeclared")
            << QByteArray(
                   QStringEncoder("windows-1251").encode(QString(minimalXml()).remove(0, 39)))
            << "не в той кодировке";
        QTest::newRow("a broken ZIP")
            << QByteArray("PK\x03\x04garbage", 11) << "архив ZIP: архив поврежден";
    }

    void foreignBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString error = readError(bytes);
        QVERIFY2(error.startsWith(QStringLiteral("Файл «hostile.xml» не прочитан: ")) &&
                     error.contains(message),
                 qPrintable(error));
    }

    // Markup the format never has, refused with its line before the parser
    // spends time or memory on it.
    void hostileMarkup_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");

        QString attributes;
        for (int i = 0; i < 100'000; ++i)
            attributes += QStringLiteral(" a%1=\"\"").arg(i);
        QTest::newRow("100 000 attributes")
            << "<ФИО " << u"<ФИО"_s + attributes + u' '
            << "строка 10: у элемента больше 64 атрибутов, а в справке таких нет";
        QTest::newRow("a start tag of 100 000 bytes")
            << "<ФИО " << QStringLiteral("<ФИО a=\"%1\" ").arg(QString(100'000, u'x'))
            << "строка 10: тег длиннее 16384 байт";
        QTest::newRow("an end tag of 100 000 bytes")
            << "</ДохВыч>" << QStringLiteral("</ДохВыч%1>").arg(QString(100'000, u' '))
            << "строка 15: тег длиннее 16384 байт";
        QTest::newRow("2 MB of white space between elements")
            << "</ДохВыч>" << QString(2 << 20, u' ') + u"</ДохВыч>"_s
            << "строка 15: текст между тегами длиннее 1 МБ";
        QTest::newRow("a comment of 2 MB")
            << "<ДохВыч>" << QStringLiteral("<ДохВыч><!--%1-->").arg(QString(2 << 20, u'x'))
            << "строка 13: комментарий длиннее 1 МБ";
        QTest::newRow("a CDATA section of 2 MB")
            << "<ДохВыч>" << QStringLiteral("<ДохВыч><![CDATA[%1]]>").arg(QString(2 << 20, u'x'))
            << "строка 13: раздел CDATA длиннее 1 МБ";
        QTest::newRow("a DOCTYPE of 2 MB")
            << "<Файл ВерсФорм"
            << QStringLiteral("<!DOCTYPE Файл [%1]>\n<Файл ВерсФорм").arg(QString(2 << 20, u' '))
            << "строка 2: объявление DOCTYPE в справке не допускается";
    }

    void hostileMarkup()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const QString error = readError(minimalWith(from, to));
        QVERIFY2(error.startsWith(QStringLiteral("Файл «hostile.xml» не прочитан: ") + message),
                 qPrintable(error));
    }

    // The 2-НДФЛ of 5.06 allows no negative amount where its schema says
    // minInclusive 0; 6-НДФЛ takes a recalculation's minus (generatedCalculation).
    void negativeAmounts_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");

        QTest::newRow("income") << "СумДоход=\"60000.00\""
                                << "СумДоход=\"-60000.00\""
                                << "строка 22, элемент «СвСумДох», атрибут «СумДоход»: "
                                   "«-60000.00» — отрицательная сумма";
        QTest::newRow("deduction")
            << "СумВычет=\"16800.00\""
            << "СумВычет=\"-16800.00\""
            << "строка 18, элемент «ПредВычССИ», атрибут «СумВычет»: «-16800.00» — "
               "отрицательная сумма";
        QTest::newRow("base") << "НалБаза=\"109200.00\""
                              << "НалБаза=\"-1.00\""
                              << "строка 16, элемент «СумИтНалПер», атрибут «НалБаза»: «-1.00»";
    }

    void negativeAmounts()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QString xml = QStringDecoder("windows-1251")
                          .decode(fileBytes(dataFile(QStringLiteral("ndfl2-5.06.xml"))));
        QVERIFY(xml.contains(from));
        xml.replace(xml.indexOf(from), from.size(), to);
        const QString error = readError(QStringEncoder("windows-1251").encode(xml));
        QVERIFY2(error.startsWith(QStringLiteral("Файл «hostile.xml» не прочитан: ") + message),
                 qPrintable(error));
    }

    // Each statement is handed on as soon as it is read, the file never held
    // whole: a fault after two statements comes after both.
    void statementsOneAtATime()
    {
        QString broken = employerStatement(2);
        broken.insert(broken.indexOf(u"СумДоход=\""_s) + 10, u'x');
        const QByteArray bytes =
            QStringEncoder("windows-1251")
                .encode(employerCalculationHead() + employerStatement(0) + employerStatement(1) +
                        broken + employerCalculationTail());
        const QString name = m_dir.filePath(QStringLiteral("three.xml"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QStringList taken;
        try {
            ReadIncomeStatementStream(
                name, [&taken](TIncomeStatement &&statement) { taken << statement.Number; },
                QStringLiteral("shown.xml"));
            QFAIL("the third statement was read");
        } catch (const EStatementError &error) {
            QVERIFY2(error.Message().startsWith(QStringLiteral("Файл «shown.xml» не прочитан: ")),
                     qPrintable(error.Message()));
        }
        QCOMPARE(taken, QStringList({u"1"_s, u"2"_s}));
    }

    // Archives that would unpack without end, hide their content or carry a
    // broken statement: refused whole, naming the archive and the entry.
    void hostileArchives_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("message");

        const QByteArray good = minimalXml().toUtf8();
        QTest::newRow("a ZIP bomb")
            << zipOf({{QStringLiteral("bomb.xml"), QByteArray(8 << 20, ' ')}})
            << "файлы сжаты больше чем в 250 раз";
        // The same with the sizes its headers declare set small, so that only
        // what comes out tells it.
        QByteArray lying = zipOf({{QStringLiteral("bomb.xml"), QByteArray(8 << 20, ' ')}});
        for (const QByteArray &signature : {QByteArray("PK\x01\x02"), QByteArray("PK\x03\x04")}) {
            const qsizetype header = lying.indexOf(signature);
            const qsizetype sizeAt = header + (signature[2] == '\x01' ? 24 : 22);
            lying.replace(sizeAt, 4, QByteArray("\x00\x10\x00\x00", 4));
        }
        QTest::newRow("a ZIP bomb that declares 4 KiB") << lying << "архив ZIP: ";
        TEntries many;
        for (int i = 0; i < 65; ++i)
            many.append({QStringLiteral("%1.p7s").arg(i), QByteArray("x")});
        QTest::newRow("too many entries") << zipOf(many) << "в архиве больше 64 файлов";
        QTest::newRow("encrypted") << zipOf({{QStringLiteral("spravka.xml"), good}}, true)
                                   << "файл «spravka.xml» зашифрован";
        QTest::newRow("only a signature")
            << zipOf({{QStringLiteral("spravka.xml.p7s"), QByteArray("0\x82")}})
            << "в архиве ZIP нет XML-файла справки";
        QTest::newRow("a broken statement beside a good one")
            << zipOf({{QStringLiteral("good.xml"), good},
                      {QStringLiteral("bad.xml"), minimalWith(QStringLiteral("Месяц=\"01\""),
                                                              QStringLiteral("Месяц=\"00\""))}})
            << "Файл «hostile.xml: bad.xml» не прочитан: строка 14, элемент «СвСумДох», "
               "атрибут «Месяц»: «00»";
    }

    void hostileArchives()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, message);
        const QString error = readError(zip);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // A good archive of two statements reads both.
    void archiveOfSeveral()
    {
        const QByteArray zip = zipOf(
            {{QStringLiteral("a.xml"), fileBytes(dataFile(QStringLiteral("ndfl6-5.03.xml")))},
             {QStringLiteral("b.xml"), fileBytes(dataFile(QStringLiteral("ndfl6-5.04.xml")))}});
        QCOMPARE(ReadIncomeStatementBytes(zip, QStringLiteral("two.zip")).size(), 4);
    }

    // Names that are no regular file are refused at once, without reading.
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");

        const QString fifo = m_dir.filePath(QStringLiteral("fifo.xml"));
        QVERIFY2(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0, std::strerror(errno));
        QTest::newRow("a pipe without a writer")
            << fifo << QStringLiteral("«%1» — не обычный файл, а канал").arg(fifo);
        QTest::newRow("a device") << "/dev/zero"
                                  << "«/dev/zero» — не обычный файл, а устройство";
        QTest::newRow("a folder") << m_dir.path()
                                  << QStringLiteral("«%1» — папка, а не файл").arg(m_dir.path());
        const QString missing = m_dir.filePath(QStringLiteral("missing.xml"));
        QTest::newRow("missing") << missing << QStringLiteral("файл «%1» не найден").arg(missing);
        // Sparse: the size is there without the disk it would take.
        const QString huge = m_dir.filePath(QStringLiteral("huge.xml"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20));
        QTest::newRow("too big") << huge
                                 << QStringLiteral("Файл «%1» не прочитан: файл больше 256 МБ — "
                                                   "это не справка")
                                        .arg(huge);
    }

    void notRegularFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        QCOMPARE(fileError(fileName), message);
    }

    // The benchmark's generator makes what the reader reads, person for person.
    void generatedCalculation()
    {
        const QList<TIncomeStatement> statements =
            ReadIncomeStatementBytes(::employerCalculation(20), QStringLiteral("bench.xml"));
        QCOMPARE(statements.size(), 20);
        QCOMPARE(statements[19].Number, QStringLiteral("20"));
        QCOMPARE(statements[19].Sections.size(), 2);
        QCOMPARE(statements[19].Sections[1].Incomes[1].AmountKopecks, Q_INT64_C(-2000050));
        QCOMPARE(statements[0].Person.Inn, personInn(0));
        QCOMPARE(StatementsInForce(statements).size(), 20);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestIncomeStatement)
#include "tst_incomestatement.moc"
