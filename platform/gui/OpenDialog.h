// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

// The file-open dialog of a window, set up the way Windows programs describe
// it: a filter of "description|patterns" pairs, the first pair selected, and
// the platform's defaults for everything else. Any name may be typed, whether
// or not such a file exists.
class TOpenDialog final : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget *owner);

    // "файлы (*.txt)|*.txt|все файлы|*.*"
    QString Filter;

    // Whether several files may be chosen at once.
    bool AllowMultiSelect = false;

    // Runs the dialog modal; true with FileName set when the user chose a
    // file, and Files with every file chosen, false when the dialog was
    // cancelled.
    bool Execute();
    QString FileName;
    QStringList Files;

    // Applies the settings to a dialog; Execute shows a dialog set up this way.
    void Configure(QFileDialog &dialog) const;

    // Tests answer the next Execute, of any open dialog, in the user's place:
    // a file name, or std::nullopt for a cancelled dialog.
    static void SetNextResult(std::optional<QString> fileName);
    // The same with several files chosen; none is a cancelled dialog.
    static void SetNextResults(QStringList fileNames);
};
