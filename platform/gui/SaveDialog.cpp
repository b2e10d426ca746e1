#include "platform/gui/SaveDialog.h"

#include "platform/gui/OpenDialog.h"

#include <QFileDialog>
#include <QWidget>

namespace {

struct TNextResult {
    bool pending = false;
    std::optional<QString> fileName;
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
    if (next.pending) {
        next.pending = false;
        if (!next.fileName)
            return false;
        FileName = *next.fileName;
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
}

void TSaveDialog::SetNextResult(std::optional<QString> fileName)
{
    nextResult() = {true, std::move(fileName)};
}
