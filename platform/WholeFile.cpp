// SPDX-License-Identifier: MIT

#include "platform/WholeFile.h"

#include "platform/Errors.h"

#include <QSaveFile>

void WriteFileWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&path](const QString &reason) {
        throw EInOutError(QStringLiteral("Файл «%1» не сохранен: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}
