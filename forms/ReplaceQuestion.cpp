// SPDX-License-Identifier: MIT

#include "forms/ReplaceQuestion.h"

#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "platform/gui/MessageBox.h"

#include <QFileInfo>

bool FileMayReplaceWork(const QString &fileName)
{
    if (!OtherWindowsMade() || !IncomeTable().HasUnsavedAmounts())
        return true;
    return AskYesNo(QStringLiteral("В таблице доходов есть ваши суммы, не сохраненные в файл.\n"
                                   "Заменить их данными файла «%1»?")
                        .arg(QFileInfo(fileName).fileName())) == TQuestionAnswer::Yes;
}
