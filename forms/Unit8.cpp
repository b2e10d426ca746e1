// SPDX-License-Identifier: MIT

#include "forms/Unit8.h"

#include "forms/AmountKeys.h"
#include "forms/YearInput.h"
#include "income/IncomeTable.h"
#include "platform/Errors.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/TextGrid.h"
#include "platform/gui/WindowFrame.h"
#include "tax/common/Conversions.h"
#include "tax/explain/YearDescription.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TForm8 *Form8 = nullptr;

namespace {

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
    // The pages keep the 720 x 558 the monthly check was laid out in; the
    // window grows by the tab bar and the page frame.
    SetUpToolWindow(*this, "Form8", QStringLiteral("Сверка с удержанным налогом"), QSize(724, 584),
                    TWindowSizing::Fixed);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    frame->addWidget(PageControl1);

    createComparisonPage();
    TabSheet2 = new TYearAcrossPage;
    PageControl1->addTab(TabSheet2, QStringLiteral("Год у нескольких работодателей"));
    TabSheet3 = new TStatementCheckPage;
    PageControl1->addTab(TabSheet3, QStringLiteral("Справка о доходах"));
    PageControl1->setCurrentWidget(TabSheet1);
    // The tab bar would take the first focus; the window opens in January's field.
    Edit[0]->setFocus();
}

void TForm8::ShowStatementCheck(const QString &fileName, const TIncomeStatement &statement,
                                const TStatementCheck &check)
{
    TabSheet3->ShowStatementCheck(fileName, statement, check);
    TabSheet2->Clear(QStringLiteral("Открыта одна справка: она проверена на странице «Справка о "
                                    "доходах». Год у нескольких работодателей складывается из "
                                    "справок одного человека, выбранных вместе."));
    m_statementInput = CurrentYearInput();
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm8::ShowYearAcross(const TYearAcrossEmployers &year, const QStringList &employerVerdicts)
{
    TabSheet2->ShowYearAcross(year, employerVerdicts);
    TabSheet3->Clear(QStringLiteral("Справки человека, чей год открыт, проверены каждая по "
                                    "отдельности на странице «Год у нескольких работодателей»."));
    m_statementInput.reset();
    PageControl1->setCurrentWidget(TabSheet2);
}

void TForm8::createComparisonPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Сверка по месяцам"));
    QWidget &page = *TabSheet1;

    Label1 = PlaceControl<QLabel>(page, "Label1", {8, 8, 176, 30});
    Label1->setText(QStringLiteral("Удержано по расчетному листку, руб.:"));
    Label1->setWordWrap(true);

    for (int month = 1; month <= 12; ++month) {
        const std::size_t m = std::size_t(month - 1);
        const int y = 44 + (month - 1) * 26;
        MonthLabel[m] = PlaceLabel(page, QStringLiteral("Label%1").arg(month + 3),
                                   TIncomeTable::MonthCaption(month), {8, y + 3});
        Edit[m] =
            PlaceControl<QLineEdit>(page, QStringLiteral("Edit%1").arg(month), {86, y, 96, 21});
        Edit[m]->setAlignment(Qt::AlignRight);
        Edit[m]->installEventFilter(this);
        MonthLabel[m]->setBuddy(Edit[m]);
    }

    Label2 = PlaceControl<QLabel>(page, "Label2", {8, 358, 176, 30});
    Label2->setText(QStringLiteral("Пустое поле - сумма неизвестна."));
    Label2->setWordWrap(true);

    Button1 = PlaceButton(page, "Button1", QStringLiteral("Сверить"), {86, 392, 96, 25});
    Button1->setDefault(true);

    StringGrid1 = PlaceControl<QTableWidget>(page, "StringGrid1", {196, 8, 516, 330});
    StringGrid1->setRowCount(12);
    StringGrid1->setColumnCount(4);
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

    Label3 = PlaceControl<QLabel>(page, "Label3", {196, 344, 516, 30});
    Label3->setWordWrap(true);

    Label17 = PlaceControl<QLabel>(page, "Label17", {8, 426, 704, 34});
    Label17->setWordWrap(true);
    Label17->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1 = PlaceControl<QPlainTextEdit>(page, "Memo1", {8, 466, 704, 84});
    Memo1->setReadOnly(true);

    Label16 = PlaceControl<QLabel>(page, "Label16", {196, 380, 516, 40});
    Label16->setWordWrap(true);
    Label16->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
}

std::optional<TWithheldAmounts> TForm8::WithheldAmounts() const
{
    TWithheldAmounts withheld;
    bool any = false;
    for (std::size_t m = 0; m < 12; ++m) {
        if (!Edit[m]->text().isEmpty()) {
            withheld[m] = ParseAmount(Edit[m]->text());
            any = true;
        }
    }
    return any ? std::optional(withheld) : std::nullopt;
}

void TForm8::InputsChanged()
{
    const TYearInput now = CurrentYearInput();
    if (m_comparedInput && now != *m_comparedInput)
        clearComparison();
    const std::optional<int> statementYear = TabSheet3->StatementYear();
    if (!m_statementInput || !statementYear || now == *m_statementInput)
        return;
    m_statementInput = now;
    std::optional<TTaxpayerYear> year;
    if (now.Period.LawYear == statementYear) {
        try {
            year = CurrentTaxpayerYear(*statementYear);
        } catch (const EConvertError &) {
            // A cell that is no amount: no year to check against yet.
        }
    }
    TabSheet3->Recheck(year);
}

void TForm8::clearComparison()
{
    m_comparedInput.reset();
    Label3->clear();
    Label17->clear();
    Memo1->clear();
    for (int row = 0; row < 12; ++row) {
        for (int column = 1; column < 4; ++column)
            delete StringGrid1->takeItem(row, column);
        MarkGridRow(*StringGrid1, row, false, {});
    }
}

void TForm8::Button1Click()
{
    clearComparison();
    const TWithheldAmounts withheld = WithheldAmounts().value_or(TWithheldAmounts{});
    const TYearInput input = CurrentYearInput();
    const TYearCalculation year = CalculateCurrentYear();
    const TReconciliation reconciliation = ReconcileYear(year, withheld);
    Label3->setText(year.Law ? QStringLiteral("Расчет по закону %1 года: налог с начала года по "
                                              "шкале за вычетом удержанного в прошлых месяцах.")
                                   .arg(year.Law->Year)
                             : QStringLiteral("Расчет по формулам программы: налог каждого месяца "
                                              "округлен до полных рублей для сверки."));

    for (int row = 0; row < 12; ++row) {
        const TReconciliationMonth &month = reconciliation.Months[std::size_t(row)];
        StringGrid1->setItem(row, 1, cell(QString::number(month.Computed), true));
        StringGrid1->setItem(row, 2, cell(amountOrNothing(month.Withheld), true));
        StringGrid1->setItem(row, 3, cell(amountOrNothing(month.Difference), true));
        MarkGridRow(*StringGrid1, row, reconciliation.FirstMonth == row + 1,
                    QStringLiteral("Первый месяц расхождения"));
    }
    Memo1->setPlainText(ReconciliationSentences(reconciliation).join(u'\n'));
    Label17->setText(reconciliation.Totals.Sentence);
    m_comparedInput = input;
}

bool TForm8::eventFilter(QObject *watched, QEvent *event)
{
    // The fields take what the entry grid takes: digits and Backspace.
    const bool field = std::find(Edit.begin(), Edit.end(), watched) != Edit.end();
    if (field && event->type() == QEvent::InputMethod) {
        auto &input = *static_cast<QInputMethodEvent *>(event);
        if (!TIncomeTable::IsAcceptedText(input.commitString())) {
            SignalRefusedKey(*Label16, input.commitString());
            m_hintField = watched;
            input.setCommitString(QString());
        }
    } else if (field && event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        const bool chord = (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        if (!chord && !key.text().isEmpty() && key.text().front().isPrint()) {
            if (!TIncomeTable::IsAcceptedText(key.text())) {
                SignalRefusedKey(*Label16, key.text());
                m_hintField = watched;
                return true;
            }
            if (watched != m_hintField)
                Label16->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}
