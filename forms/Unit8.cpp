// SPDX-License-Identifier: MIT

#include "forms/Unit8.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit7.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/WindowFrame.h"
#include "tax/Conversions.h"
#include "tax/LawRules.h"
#include "tax/LawYearCalculation.h"
#include "tax/Reconciliation.h"
#include "tax/TaxCalculation.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

TForm8 *Form8 = nullptr;

namespace {

// The month marked as the first that parts: bold on a light yellow.
const QColor FirstMonthColour(255, 236, 160);

bool isAcceptedText(const QString &text)
{
    for (const QChar character : text) {
        if (!TIncomeTable::IsAcceptedKey(character.unicode()))
            return false;
    }
    return true;
}

QTableWidgetItem *cell(const QString &text, bool rightAligned)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (rightAligned)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString amountOrNothing(const std::optional<qint64> &amount)
{
    return amount ? QString::number(*amount) : QString();
}

} // namespace

TForm8::TForm8(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form8", QStringLiteral("Сверка с удержанным налогом"), QSize(720, 518),
                    TWindowSizing::Fixed);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Удержано по расчетному листку, руб.:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 176, 30);
    Label1->setWordWrap(true);

    for (int month = 1; month <= 12; ++month) {
        const std::size_t m = std::size_t(month - 1);
        const int y = 44 + (month - 1) * 26;
        MonthLabel[m] = new QLabel(TIncomeTable::MonthCaption(month), this);
        MonthLabel[m]->setObjectName(QStringLiteral("Label%1").arg(month + 3));
        MonthLabel[m]->move(8, y + 3);
        MonthLabel[m]->adjustSize();
        Edit[m] = new QLineEdit(this);
        Edit[m]->setObjectName(QStringLiteral("Edit%1").arg(month));
        Edit[m]->setGeometry(86, y, 96, 21);
        Edit[m]->setAlignment(Qt::AlignRight);
        Edit[m]->installEventFilter(this);
        MonthLabel[m]->setBuddy(Edit[m]);
    }

    Label2 = new QLabel(QStringLiteral("Пустое поле - сумма неизвестна."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 358, 176, 30);
    Label2->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Сверить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(86, 392, 96, 25);
    Button1->setDefault(true);

    StringGrid1 = new QTableWidget(12, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(196, 8, 516, 330);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Месяц"), QStringLiteral("Расчет"),
                                            QStringLiteral("Удержано"), QStringLiteral("Разница")});
    StringGrid1->verticalHeader()->hide();
    // Twelve rows to be seen at once, without scrolling.
    StringGrid1->verticalHeader()->setMinimumSectionSize(20);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < 12; ++row)
        StringGrid1->setItem(row, 0, cell(TIncomeTable::MonthCaption(row + 1), false));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(196, 344, 516, 30);
    Label3->setWordWrap(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 426, 704, 84);

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
}

void TForm8::Button1Click()
{
    TWithheldAmounts withheld;
    for (std::size_t m = 0; m < 12; ++m) {
        if (!Edit[m]->text().isEmpty())
            withheld[m] = ParseAmount(Edit[m]->text());
    }

    const TIncomeTable &table = Form1->Table;
    const TDeductionBasis basis = Form4->Basis();
    const std::optional<int> year = Form7->Period().LawYear;
    std::optional<TLawYear> law;
    if (year)
        law = ResolveLawYear(BuiltInRules(), *year);
    const TReconciliation reconciliation =
        *ReconcileTable(table, basis, law, LocaleDecimalSeparator(), withheld).Reconciliation;
    Label3->setText(year ? QStringLiteral("Расчет по закону %1 года: налог с начала года по шкале "
                                          "за вычетом удержанного в прошлых месяцах.")
                               .arg(*year)
                         : QStringLiteral("Расчет по формулам программы: налог каждого месяца "
                                          "округлен до полных рублей для сверки."));

    for (int row = 0; row < 12; ++row) {
        const TReconciliationMonth &month = reconciliation.Months[std::size_t(row)];
        StringGrid1->setItem(row, 1, cell(QString::number(month.Computed), true));
        StringGrid1->setItem(row, 2, cell(amountOrNothing(month.Withheld), true));
        StringGrid1->setItem(row, 3, cell(amountOrNothing(month.Difference), true));
        const bool first = reconciliation.FirstMonth == row + 1;
        for (int column = 0; column < 4; ++column) {
            QTableWidgetItem *item = StringGrid1->item(row, column);
            QFont font = item->font();
            font.setBold(first);
            item->setFont(font);
            item->setBackground(first ? QBrush(FirstMonthColour) : QBrush());
            item->setToolTip(first ? QStringLiteral("Первый месяц расхождения") : QString());
        }
    }
    Memo1->setPlainText(reconciliation.Explanation);
}

bool TForm8::eventFilter(QObject *watched, QEvent *event)
{
    // The fields take what the entry grid takes: digits and Backspace.
    const bool field = std::find(Edit.begin(), Edit.end(), watched) != Edit.end();
    if (field && event->type() == QEvent::InputMethod) {
        auto &input = *static_cast<QInputMethodEvent *>(event);
        if (!isAcceptedText(input.commitString()))
            input.setCommitString(QString());
    } else if (field && event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        const bool chord = (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        if (!chord && !key.text().isEmpty() && key.text().front().isPrint() &&
            !isAcceptedText(key.text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
