// SPDX-License-Identifier: MIT

#include "platform/gui/SaveDialog.h"

#include "platform/gui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

namespace {

TFileDialogAnswer &nextAnswer()
{
    static TFileDialogAnswer instance;
    return instance;
}

} // namespace

TSaveDialog::TSaveDialog(QWidget *owner) : QObject(owner) {}

bool TSaveDialog::Execute()
{
    QStringList chosen;
    if (!RunFileDialog(
            qobject_cast<QWidget *>(parent()), nextAnswer(),
            [this](QFileDialog &dialog) { Configure(dialog); }, chosen))
        return false;
    FileName = chosen.constFirst();
    return true;
}

void TSaveDialog::Configure(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDefaultSuffix(DefaultExt);
    ApplyNameFilters(dialog, Filter);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
}

void TSaveDialog::SetNextResult(std::optional<QString> fileName)
{
    nextAnswer() = {true, fileName ? QStringList{*fileName} : QStringList{}};
}

QString SavedText(const QString &fileName)
{
    return QStringLiteral("Сохранено в файл %1").arg(QDir::toNativeSeparators(fileName));
}

void ReportSavedInStatusLine(const QString &fileName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(window)) {
            main->statusBar()->showMessage(SavedText(fileName));
            return;
        }
    }
}

void ShowSaved(QLabel &line, const QString &fileName)
{
    const QString text = SavedText(fileName);
    line.setText(line.fontMetrics().elidedText(text, Qt::ElideMiddle, line.width()));
    line.setToolTip(text);
}
