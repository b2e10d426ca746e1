// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's own message: a plain box captioned with the application
// title, no icon, one "OK" button.
void ShowMessage(const QString &text);

// While set, ShowMessage hands the text to the observer instead of opening a box.
void SetMessageObserver(std::function<void(const QString &text)> observer);

// What the user answered to a question box. Closing the box is Cancel where
// it has that button, No where it has not.
enum class TQuestionAnswer { Yes, No, Save, Discard, Cancel };

// A question captioned with the application title: "Да" and "Нет", Enter
// answering "Нет", so that nothing is replaced by a key pressed in passing.
TQuestionAnswer AskYesNo(const QString &text);

// A question that may also be withdrawn: "Да", "Нет" and "Отмена", Enter
// and closing the box answering "Отмена", which leaves everything as it is.
TQuestionAnswer AskYesNoCancel(const QString &text);

// A question before work would be lost: "Сохранить" (what Enter answers),
// "Не сохранять" and "Отмена".
TQuestionAnswer AskSaveDiscardCancel(const QString &text);

// While set, the questions hand their text to the observer, whose answer is
// taken as the user's, instead of opening a box.
void SetQuestionObserver(std::function<TQuestionAnswer(const QString &text)> observer);

// A question whose answer is one of `items`, the first one offered: its
// position, or nullopt when the box was cancelled.
std::optional<qsizetype> AskChoice(const QString &text, const QStringList &items);

// While set, AskChoice hands its text and items to the observer, whose answer
// is taken as the user's, instead of opening a box.
void SetChoiceObserver(
    std::function<std::optional<qsizetype>(const QString &text, const QStringList &items)>
        observer);
