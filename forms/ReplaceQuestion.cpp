// SPDX-License-Identifier: MIT

#include "forms/ReplaceQuestion.h"

#include "forms/Unit1.h"
#include "platform/gui/MessageBox.h"

#include <QFileInfo>

bool FileMayReplaceWork(const QString &fileName)
{
    if (!Form1 || !Form1->HasUnsavedAmounts())
        return true;
    return AskYesNo(QStringLiteral("В таблице доходов есть ваши суммы, не сохраненные в файл.\n"
                                   "Заменить их данными файла «%1»?")
                        .arg(QFileInfo(fileName).fileName())) == TQuestionAnswer::Yes;
}
