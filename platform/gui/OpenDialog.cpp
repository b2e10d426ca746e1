// SPDX-License-Identifier: MIT

#include "platform/gui/OpenDialog.h"

#include "platform/gui/FileDialogs.h"

#include <QFileDialog>
#include <QWidget>

namespace {

TFileDialogAnswer &nextAnswer()
{
    static TFileDialogAnswer instance;
    return instance;
}

} // namespace

TOpenDialog::TOpenDialog(QWidget *owner) : QObject(owner) {}

bool TOpenDialog::Execute()
{
    if (!RunFileDialog(
            qobject_cast<QWidget *>(parent()), nextAnswer(),
            [this](QFileDialog &dialog) { Configure(dialog); }, Files))
        return false;
    FileName = Files.constFirst();
    return true;
}

void TOpenDialog::Configure(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Several names can only be chosen among files that are there.
    dialog.setFileMode(AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    ApplyNameFilters(dialog, Filter);
}

void TOpenDialog::SetNextResult(std::optional<QString> fileName)
{
    nextAnswer() = {true, fileName ? QStringList{*fileName} : QStringList{}};
}

void TOpenDialog::SetNextResults(QStringList fileNames)
{
    nextAnswer() = {true, std::move(fileNames)};
}
