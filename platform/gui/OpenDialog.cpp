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
    return RunFileDialog(
        qobject_cast<QWidget *>(parent()), nextAnswer(),
        [this](QFileDialog &dialog) { Configure(dialog); }, FileName);
}

void TOpenDialog::Configure(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    ApplyNameFilters(dialog, Filter);
}

void TOpenDialog::SetNextResult(std::optional<QString> fileName)
{
    nextAnswer() = {true, std::move(fileName)};
}
