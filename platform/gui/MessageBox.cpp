// SPDX-License-Identifier: MIT

#include "platform/gui/MessageBox.h"

#include "platform/AppText.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

std::function<void(const QString &)> &observer()
{
    static std::function<void(const QString &)> instance;
    return instance;
}

std::function<TQuestionAnswer(const QString &)> &questionObserver()
{
    static std::function<TQuestionAnswer(const QString &)> instance;
    return instance;
}

using TChoiceObserver =
    std::function<std::optional<qsizetype>(const QString &, const QStringList &)>;

TChoiceObserver &choiceObserver()
{
    static TChoiceObserver instance;
    return instance;
}

struct TQuestionButton {
    QString Text;
    QMessageBox::ButtonRole Role;
    TQuestionAnswer Answer;
};

// The buttons in the order they stand; the last one is what closing the box
// answers, the one at `defaultButton` what Enter answers.
TQuestionAnswer ask(const QString &text, const std::vector<TQuestionButton> &buttons,
                    std::size_t defaultButton)
{
    if (questionObserver())
        return questionObserver()(text);
    QMessageBox box(QMessageBox::Question, AppTitle(), text);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton *, TQuestionAnswer>> answers;
    for (const TQuestionButton &button : buttons)
        answers.emplace_back(box.addButton(button.Text, button.Role), button.Answer);
    box.setDefaultButton(qobject_cast<QPushButton *>(answers.at(defaultButton).first));
    box.setEscapeButton(answers.back().first);
    box.exec();
    for (const auto &[button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    return answers.back().second;
}

} // namespace

void ShowMessage(const QString &text)
{
    if (observer()) {
        observer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, AppTitle(), text);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void SetMessageObserver(std::function<void(const QString &text)> newObserver)
{
    observer() = std::move(newObserver);
}

TQuestionAnswer AskYesNo(const QString &text)
{
    return ask(text,
               {{QStringLiteral("Да"), QMessageBox::YesRole, TQuestionAnswer::Yes},
                {QStringLiteral("Нет"), QMessageBox::NoRole, TQuestionAnswer::No}},
               1);
}

TQuestionAnswer AskYesNoCancel(const QString &text)
{
    return ask(text,
               {{QStringLiteral("Да"), QMessageBox::YesRole, TQuestionAnswer::Yes},
                {QStringLiteral("Нет"), QMessageBox::NoRole, TQuestionAnswer::No},
                {QStringLiteral("Отмена"), QMessageBox::RejectRole, TQuestionAnswer::Cancel}},
               2);
}

TQuestionAnswer AskSaveDiscardCancel(const QString &text)
{
    return ask(
        text,
        {{QStringLiteral("Сохранить"), QMessageBox::AcceptRole, TQuestionAnswer::Save},
         {QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole, TQuestionAnswer::Discard},
         {QStringLiteral("Отмена"), QMessageBox::RejectRole, TQuestionAnswer::Cancel}},
        0);
}

void SetQuestionObserver(std::function<TQuestionAnswer(const QString &text)> newObserver)
{
    questionObserver() = std::move(newObserver);
}

std::optional<qsizetype> AskChoice(const QString &text, const QStringList &items)
{
    if (choiceObserver())
        return choiceObserver()(text, items);
    QInputDialog box;
    box.setObjectName(QStringLiteral("ChoiceBox"));
    box.setWindowTitle(AppTitle());
    box.setLabelText(text);
    box.setComboBoxItems(items);
    box.setComboBoxEditable(false);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    const qsizetype chosen = items.indexOf(box.textValue());
    return chosen < 0 ? std::nullopt : std::optional(chosen);
}

void SetChoiceObserver(
    std::function<std::optional<qsizetype>(const QString &text, const QStringList &items)>
        newObserver)
{
    choiceObserver() = std::move(newObserver);
}
