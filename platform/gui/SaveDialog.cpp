// SPDX-License-Identifier: MIT

#include "platform/gui/SaveDialog.h"

#include "platform/Errors.h"
#include "platform/gui/FileFilters.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QWidget>

namespace {

struct TNextResult {
    bool Pending = false;
    std::optional<QString> FileName;
};

TNextResult &nextResult()
{
    static TNextResult instance;
    return instance;
}

} // namespace

TSaveDialog::TSaveDialog(QWidget *owner) : QObject(owner) {}

bool TSaveDialog::Execute()
{
    TNextResult &next = nextResult();
    if (next.Pending) {
        next.Pending = false;
        if (!next.FileName)
            return false;
        FileName = *next.FileName;
        return true;
    }

    QFileDialog dialog(qobject_cast<QWidget *>(parent()));
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

void TSaveDialog::Configure(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDefaultSuffix(DefaultExt);
    const QStringList filters = QtNameFilters(Filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
}

void TSaveDialog::SetNextResult(std::optional<QString> fileName)
{
    nextResult() = {true, std::move(fileName)};
}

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
