// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"
#include "tax/law/LawRules.h"
#include "tax/refund/RefundEngine.h"
#include "tax/refund/RefundRules.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The declaration file, format "monthtax-declaration/1": the years a
// taxpayer claims, their incomes, the expenses and the homes, as JSON (its
// schema is tax/refund/declaration-file.schema.json).

// A declaration file that cannot be used: the message names the file and the
// field ("expenses[3].amount") and what is wrong. Nothing of it is used.
class EDeclarationFileError final : public EAppError {
public:
    using EAppError::EAppError;
};

inline constexpr int MaxDeclarationYears = 18;
inline constexpr int MaxDeclarationIncomes = 1000; // a year
inline constexpr int MaxDeclarationExpenses = 1000;
inline constexpr int MaxDeclarationObjects = 20;

struct TDeclaration {
    TRefundInput Input;
    QDate FilingDate; // null: not given (the day of the computation)

    friend bool operator==(const TDeclaration &, const TDeclaration &) = default;
};

// Reads a declaration file's text: years the rules cover, rising and each
// once; every amount to the kopeck, none negative; every expense of a year
// the file gives; no home whose right arose after the last year. Throws
// EDeclarationFileError naming fileName.
TDeclaration ParseDeclarationFile(const QByteArray &json, const QString &fileName,
                                  const TLawRules &lawRules, const TRefundRules &refundRules);

// Reads a declaration file from disk (at most 4 MB). Throws
// EDeclarationFileError, or EInOutError where the file cannot be read.
TDeclaration ReadDeclarationFile(const QString &path, const TLawRules &lawRules,
                                 const TRefundRules &refundRules);

// The declaration as a file that ParseDeclarationFile reads back to the same
// declaration; amounts as strings with two decimals; the format first.
QByteArray DeclarationFileBytes(const TDeclaration &declaration);

// Whether the first bytes of a file are a declaration file's: a JSON object
// whose format, within its first 256 bytes, is this one's (as written).
bool LooksLikeDeclarationFile(const QByteArray &head);

// Writes the file whole or not at all (WriteFileWhole).
void WriteDeclarationFile(const QString &path, const TDeclaration &declaration);
