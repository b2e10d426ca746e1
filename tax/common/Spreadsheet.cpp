// SPDX-License-Identifier: MIT

#include "tax/common/Spreadsheet.h"

namespace {

QString csvField(const QString &field)
{
    if (!field.contains(u';') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString SpreadsheetTsv(const std::vector<QStringList> &lines)
{
    QString text;
    for (const QStringList &fields : lines)
        text += fields.join(u'\t') + u'\n';
    return text;
}

QByteArray SpreadsheetCsv(const std::vector<QStringList> &lines)
{
    QString text;
    for (const QStringList &fields : lines) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        text += quoted.join(u';') + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
