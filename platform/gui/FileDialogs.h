// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// A filter of "description|patterns" pairs in Qt's form, one entry per
// choice: "все файлы|*.*" gives "все файлы (*)".
QStringList QtNameFilters(const QString &filter);

// Gives a dialog the filter's choices with the first one selected.
void ApplyNameFilters(QFileDialog &dialog, const QString &filter);

// A test's answer to the next run of a kind of file dialog, given in the
// user's place: the files chosen (one unless several may be), none for a
// cancelled dialog.
struct TFileDialogAnswer {
    bool Pending = false;
    QStringList FileNames;
};

// Runs a modal file dialog set up by configure, or takes the pending answer
// in its place; true with fileNames set, the first one first, when the user
// chose files.
bool RunFileDialog(QWidget *owner, TFileDialogAnswer &answer,
                   const std::function<void(QFileDialog &)> &configure, QStringList &fileNames);
