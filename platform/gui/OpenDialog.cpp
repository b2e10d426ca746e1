#include "platform/gui/OpenDialog.h"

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
