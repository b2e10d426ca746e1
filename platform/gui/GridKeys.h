// SPDX-License-Identifier: MIT

#pragma once

class QAbstractItemView;
class QKeyEvent;
class QObject;

// The keys of a grid among the fields of a window: a grid never keeps the
// focus for good, and a cell editor answers Return and the arrows as a
// spreadsheet's does.

// Moves the focus from the grid to the next (or previous) field of its
// window, a cell being edited committed first.
void LeaveGrid(QAbstractItemView &grid, bool forward);

// Tab and Shift+Tab in a grid whose Tab goes from cell to cell: to the next
// (previous) cell, leaving the grid after its last cell (before its first);
// Ctrl+Tab and Ctrl+Shift+Tab leave it at once. False for other keys.
bool GridTabKey(QAbstractItemView &grid, const QKeyEvent &key);

// A key in the cell editor `editor` of `grid`: Return commits and goes one
// row down, closing the editor on the last row; Left and Right at the ends
// of a text (at once in a list) go to the cell beside. False for the keys
// left to the editor.
bool GridEditorKey(QAbstractItemView &grid, QObject *editor, const QKeyEvent &key);

// Commits the text of `editor` and closes it.
void CloseGridEditor(QAbstractItemView &grid, QObject *editor);
