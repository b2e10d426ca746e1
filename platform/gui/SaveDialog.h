// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QFileDialog;
class QLabel;
class QWidget;

// The file-save dialog of a window: the same filter form as TOpenDialog, a
// default extension added to a name typed without one, and a question
// before an existing file is replaced.
class TSaveDialog final : public QObject {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget *owner);

    // "файлы (*.txt)|*.txt|все файлы|*.*"
    QString Filter;
    // Without the dot: "txt".
    QString DefaultExt;

    // Runs the dialog modal, offering FileName when set; true with FileName
    // set when the user chose a name, false when the dialog was cancelled.
    bool Execute();
    QString FileName;

    // Applies the settings to a dialog; Execute shows a dialog set up this way.
    void Configure(QFileDialog &dialog) const;

    // Tests answer the next Execute, of any save dialog, in the user's place:
    // the full file name, or std::nullopt for a cancelled dialog.
    static void SetNextResult(std::optional<QString> fileName);
};

// "Сохранено в файл /home/…/отчет.pdf": where a save went, said in a
// window's own line rather than in a box that must be closed.
QString SavedText(const QString &fileName);

// SavedText in the status line of the program's main window.
void ReportSavedInStatusLine(const QString &fileName);

// SavedText in `line`, its middle left out where it is wider than the line,
// the whole text as its tooltip.
void ShowSaved(QLabel &line, const QString &fileName);
