// SPDX-License-Identifier: MIT

#include "platform/gui/FileDialogs.h"

#include <QFileDialog>

QStringList QtNameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            // On Windows "*.*" also matches names without a dot.
            if (pattern == QLatin1StringView("*.*"))
                pattern = QStringLiteral("*");
        }
        const QString shown = QLatin1StringView("(") + patterns.join(u' ') + u')';
        // Qt takes the patterns from the parentheses; a description that
        // already shows them is kept as the user would read it.
        filters.append(description.endsWith(shown) ? description : description + u' ' + shown);
    }
    return filters;
}

void ApplyNameFilters(QFileDialog &dialog, const QString &filter)
{
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
}

bool RunFileDialog(QWidget *owner, TFileDialogAnswer &answer,
                   const std::function<void(QFileDialog &)> &configure, QStringList &fileNames)
{
    if (answer.Pending) {
        answer.Pending = false;
        if (answer.FileNames.isEmpty())
            return false;
        fileNames = answer.FileNames;
        return true;
    }
    QFileDialog dialog(owner);
    configure(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileNames = dialog.selectedFiles();
    return true;
}
