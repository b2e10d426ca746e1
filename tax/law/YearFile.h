// SPDX-License-Identifier: MIT

#pragma once

#include "platform/Errors.h"
#include "tax/law/LawRules.h"
#include "tax/law/TaxpayerYear.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The year file, format "monthtax-year/1": a taxpayer's year at one employer
// as JSON (its schema is tax/law/year-file.schema.json).

// A year file that cannot be used: the message names the file and the field
// ("children[1].order") and what is wrong. Nothing of a refused file is used.
class EYearFileError final : public EAppError {
public:
    using EAppError::EAppError;
};

// The most the reader takes, so that no sum of a year leaves 64 bits.
inline constexpr int MaxYearIncomes = 10000;
inline constexpr int MaxYearChildren = 50;
inline constexpr qint64 MaxYearAmountKopecks = 10'000'000'000'000; // 100 billion roubles

// An amount as a JSON file writes it: a number as written ("-123.45",
// "1e3"), or with `comma` a string's text that may use a comma ("47781,58").
// Exact kopecks; nullopt for more than two decimals (other than zeros), a
// text that is not a number, or a sum above MaxYearAmountKopecks.
std::optional<TKopecks> JsonKopecks(QByteArrayView text, bool comma);

// Whether bytes are a year file rather than a salary file or a справка: a
// JSON object first.
bool LooksLikeYearFile(const QByteArray &bytes);

// Reads a year file's text. Every income code must be one `rules` know for
// the file's year, which they must cover. Throws EYearFileError naming
// fileName.
TTaxpayerYear ParseYearFile(const QByteArray &json, const QString &fileName,
                            const TLawRules &rules);

// Reads a year file from disk (at most 4 MB) with ParseYearFile. Throws
// EYearFileError, or EInOutError where the file cannot be read.
TTaxpayerYear ReadYearFile(const QString &path, const TLawRules &rules);

// The year as a year file that ParseYearFile reads back to the same year:
// every field written, amounts with two decimals.
QByteArray YearFileBytes(const TTaxpayerYear &year);

// Writes the year file whole or not at all (WriteFileWhole).
void WriteYearFile(const QString &path, const TTaxpayerYear &year);
