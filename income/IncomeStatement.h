// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a statement of incomes and tax of one person (справка о доходах и
// суммах налога физического лица) says, as the tax service's XML gives it:
// nothing is computed or checked against anything else. Money is exact:
// kopecks where the format has roubles and kopecks, whole roubles where it
// has whole roubles (the names say which). The comments give the format's
// element and attribute names.
//
// Read are the employer's calculation 6-НДФЛ, whose appendix holds one
// statement per person (КНД 1151100, versions 5.01 to 5.05, tax years from
// 2021), and the older separate 2-НДФЛ (КНД 1151078, versions 5.04 and 5.06,
// tax years up to 2020), whole files or the fragment from Документ down that
// the taxpayer's personal account hands out.

enum class TStatementForm {
    Ndfl2, // 2-НДФЛ: Документ per statement (5.04) or НДФЛ-2 elements
    Ndfl6, // 6-НДФЛ: СправДох elements of НДФЛ6.2
};

// A deduction: СвСумВыч of an income, or ПредВычССИ of a rate section.
struct TStatementDeduction {
    QString Code;           // КодВычет
    qint64 AmountKopecks{}; // СумВычет
};

// One income of one month: СвСумДох.
struct TStatementIncome {
    int Month{};                           // Месяц, 1 to 12
    QString Code;                          // КодДоход, as written
    qint64 AmountKopecks{};                // СумДоход; negative for a recalculation
    QList<TStatementDeduction> Deductions; // СвСумВыч
};

// A notice of the tax office that gives a right to a deduction or counts the
// fixed advance payments: УведСоцВыч, УведИмущВыч, УведФиксПлат (2-НДФЛ 5.04)
// or УведВыч (later versions, its kind in КодВидУвед).
struct TStatementNotice {
    QString Element;   // the element's name, as it says the kind in 5.04
    QString KindCode;  // КодВидУвед, empty where the element names the kind
    QString Number;    // НомерУвед
    QDate Date;        // ДатаУвед
    QString TaxOffice; // ИФНСУвед or НОУвед
};

// The totals of the tax period for one rate: СумИтНалПер. Which attributes a
// statement has depends on the format version; absent ones are empty.
struct TStatementTotals {
    std::optional<qint64> TotalIncomeKopecks;          // СумДохОбщ
    std::optional<qint64> TaxBaseKopecks;              // НалБаза
    std::optional<qint64> TaxComputedRoubles;          // НалИсчисл
    std::optional<qint64> FixedAdvancePaymentsRoubles; // АвансПлатФикс
    std::optional<qint64> ProfitTaxCreditedRoubles;    // СумНалПрибЗач
    std::optional<qint64> ForeignTaxCreditedRoubles;   // СумНалИнГос
    std::optional<qint64> WithheldRoubles;             // НалУдерж
    std::optional<qint64> TransferredRoubles;          // НалПеречисл
    std::optional<qint64> OverWithheldRoubles;         // НалУдержЛиш
    std::optional<qint64> NotWithheldRoubles;          // НалНеУдерж
    // СумДохНеУд: the income the tax was not withheld from, and that tax.
    std::optional<qint64> IncomeNotWithheldKopecks; // СумДохНеУдерж
    std::optional<qint64> TaxNotWithheldRoubles;    // СумНеУдНал
};

// The incomes and tax at one rate: СведДох.
struct TStatementRateSection {
    int RatePercent{};               // Ставка
    QString BudgetCode;              // КБК (6-НДФЛ from 5.03), else empty
    QList<TStatementIncome> Incomes; // ДохВыч/СвСумДох, in file order
    QList<TStatementDeduction> Deductions; // НалВычССИ/ПредВычССИ: standard, social, property
    QList<TStatementNotice> Notices; // notices under НалВычССИ and СумИтНалПер
    TStatementTotals Totals;         // СумИтНалПер
};

// The tax agent: СвНА (2-НДФЛ) or СвНП (6-НДФЛ), an organisation or a person.
struct TStatementEmployer {
    QString Inn;   // ИННЮЛ, or ИННФЛ of an agent that is a person
    QString Kpp;   // КПП, empty for a person
    QString Name;  // НаимОрг, or the person's ФИО joined by spaces
    QString Oktmo; // ОКТМО, where present
};

// The person who received the incomes: ПолучДох.
struct TStatementPerson {
    QString Inn;              // ИННФЛ, may be absent
    QString Surname;          // ФИО/Фамилия
    QString Name;             // ФИО/Имя
    QString Patronymic;       // ФИО/Отчество, may be absent
    QDate BirthDate;          // ДатаРожд
    QString Citizenship;      // Гражд, the country code
    QString Status;           // Статус, the taxpayer status code
    QString IdDocumentCode;   // УдЛичнФЛ/КодУдЛичн
    QString IdDocumentNumber; // УдЛичнФЛ/СерНомДок
};

struct TIncomeStatement {
    TStatementForm Form = TStatementForm::Ndfl6;
    QString FormatVersion; // Файл/ВерсФорм; empty for a file that starts at Документ
    int TaxYear{};         // ОтчетГод
    QString Number;        // НомСпр
    int CorrectionNumber{}; // НомКорр: 0 first, 1 to 98 corrections, 99 cancels
    QString Sign;           // Признак of 2-НДФЛ (1, or 2: tax not withheld), else empty
    TStatementEmployer Employer;
    TStatementPerson Person;
    QList<TStatementRateSection> Sections; // СведДох; none in a cancelling statement

    bool Cancels() const { return CorrectionNumber == CancellingCorrection; }

    static constexpr int CancellingCorrection = 99;
};

// What is done with each statement as soon as it is read.
using TStatementTake = std::function<void(TIncomeStatement &&statement)>;

// Reads the statements of a file one at a time: XML, or a ZIP archive holding
// XML (as the personal account gives it, beside a PDF and a signature), told
// apart by content, as a stream, so that memory does not grow with the
// number of statements or the size of the file. Each statement goes to
// `take` as soon as its element ends, before the rest of the file is read:
// a file refused part-way has given its first statements already. Throws
// EStatementError with a Russian message that names the file (`shownName`,
// or the file name where empty) and the place at fault; a PDF is refused
// with a message that asks for the XML, a UTF-16 file as not how справки come.
void ReadIncomeStatementStream(const QString &fileName, const TStatementTake &take,
                               const QString &shownName = {});

// Every statement of a file, read whole or refused whole (see above).
QList<TIncomeStatement> ReadIncomeStatements(const QString &fileName);

// The same for bytes in memory; `fileName` names them in messages.
QList<TIncomeStatement> ReadIncomeStatementBytes(const QByteArray &bytes, const QString &fileName);

// The statements in force: of the statements of one person (by ИНН, or by
// name and birth date where there is none) from one employer (ИНН, КПП and
// ОКТМО: each branch gives its own) for one tax year and of one sign, the one
// with the highest correction number, or none when that one cancels. Of equal
// numbers the later wins. The rest keep the order of their first statement.
QList<TIncomeStatement> StatementsInForce(const QList<TIncomeStatement> &statements);

// The key of the statements that replace one another: the person, the
// employer's branch, the year and the sign.
QString CorrectionKey(const TIncomeStatement &statement);

// The same as the positions of the statements in force in `statements`.
QList<qsizetype> StatementsInForceIndexes(const QList<TIncomeStatement> &statements);

// What tells one person from another: the ИНН, or the name and date of birth
// where there is none. Inline, so that what compares справки needs no reader.
inline QString PersonKey(const TStatementPerson &person)
{
    return person.Inn.isEmpty() ? QStringList{person.Surname, person.Name, person.Patronymic,
                                              person.BirthDate.toString(Qt::ISODate)}
                                      .join(u'\x1f')
                                      .toUpper()
                                : person.Inn;
}

// Whether bytes are for the statement reader rather than a salary or year
// file: XML (UTF-16 too, which the reader refuses), a ZIP archive or a PDF,
// by their first bytes.
bool LooksLikeIncomeStatement(QByteArrayView bytes);
