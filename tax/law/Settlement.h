// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>

// Who returns tax withheld above the tax due.
enum class TReturner { Employer, TaxOffice };

// The employer returns what it withheld in excess, on the employee's written
// application (НК РФ ст. 231 п. 1); the tax office returns what comes of the
// status of a resident reached in the year, recomputed after the year
// (ст. 231 п. 1.1). The one place that decides it.
TReturner OverWithheldReturner(bool ofResidentStatus);

// "employer", "tax_office".
const char *ReturnerKey(TReturner returner);

// "НК РФ ст. 231 п. 1", "НК РФ ст. 231 п. 1.1".
QString ReturnerLaw(TReturner returner);

// Tax not withheld by an agent, and the extra the tax office assesses, are
// paid on its notice by 1 December of the year after the tax year (НК РФ
// ст. 228 п. 6).
QDate NoticeDueDate(int taxYear);
QString NoticeLaw();
