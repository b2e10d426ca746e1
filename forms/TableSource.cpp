// SPDX-License-Identifier: MIT

#include "forms/TableSource.h"

QString TableSourceText(TTableSource source, const QString &fileName)
{
    switch (source) {
    case TTableSource::YearFile:
        return QStringLiteral("файла сведений о годе %1").arg(fileName);
    case TTableSource::Statement:
        return QStringLiteral("справки о доходах %1").arg(fileName);
    case TTableSource::SalaryFile:
    case TTableSource::Typed:
        break;
    }
    return QStringLiteral("файла %1").arg(fileName);
}
