// SPDX-License-Identifier: MIT

#include "platform/gui/OpenDialog.h"

#include "platform/gui/FileFilters.h"

#include <QFileDialog>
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

TOpenDialog::TOpenDialog(QWidget *owner) : QObject(owner) {}

bool TOpenDialog::Execute()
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

QStringList TOpenDialog::NameFilters() const
{
    return QtNameFilters(Filter);
}

void TOpenDialog::Configure(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
}

void TOpenDialog::SetNextResult(std::optional<QString> fileName)
{
    nextResult() = {true, std::move(fileName)};
}
