// SPDX-License-Identifier: MIT

#include "tax/law/Settlement.h"

TReturner OverWithheldReturner(bool ofResidentStatus)
{
    return ofResidentStatus ? TReturner::TaxOffice : TReturner::Employer;
}

const char *ReturnerKey(TReturner returner)
{
    return returner == TReturner::TaxOffice ? "tax_office" : "employer";
}

QString ReturnerLaw(TReturner returner)
{
    return returner == TReturner::TaxOffice ? QStringLiteral("НК РФ ст. 231 п. 1.1")
                                            : QStringLiteral("НК РФ ст. 231 п. 1");
}

QDate NoticeDueDate(int taxYear)
{
    // НК РФ ст. 228 п. 6: on the tax office's notice, not later than 1
    // December of the year after the tax period.
    return QDate(taxYear + 1, 12, 1);
}

QString NoticeLaw()
{
    return QStringLiteral("НК РФ ст. 228 п. 6: по налоговому уведомлению не позднее 1 декабря "
                          "года, следующего за истекшим налоговым периодом");
}
