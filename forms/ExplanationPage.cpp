// SPDX-License-Identifier: MIT

#include "forms/ExplanationPage.h"

#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/TextGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace {

constexpr int TableWidth = 522;

} // namespace

TExplanationPage::TExplanationPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));

    // The title changes with every calculation; its room is fixed.
    Label66 = PlaceControl<QLabel>(*this, "Label66", {8, 8, TableWidth, 28});
    Label66->setWordWrap(true);
    Label66->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    StringGrid1 = PlaceControl<QTableWidget>(*this, "StringGrid1", {8, 40, TableWidth, 266});
    SetUpTextGrid(*StringGrid1);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->installEventFilter(this);

    Label67 = PlaceLabel(*this, "Label67", QStringLiteral("Что изменилось по месяцам:"), {8, 314});
    Memo2 = PlaceControl<QPlainTextEdit>(*this, "Memo2", {8, 330, TableWidth, 168});
    Memo2->setReadOnly(true);

    Button5 = PlaceButton(*this, "Button5", QStringLiteral("Копировать"), {325, 505, 97, 25});
    Button5->setToolTip(QStringLiteral("Таблица в буфер обмена, для вставки в электронную "
                                       "таблицу (Ctrl+C)"));
    Button4 = PlaceButton(*this, "Button4", QStringLiteral("Сохранить…"), {433, 505, 97, 25});
    Label70 = PlaceControl<QLabel>(*this, "Label70", {8, 511, 310, 16});
    Button4->setToolTip(QStringLiteral("Таблица в файл CSV"));

    SaveDialog2 = NewControl<TSaveDialog>(*this, "SaveDialog2");
    SaveDialog2->Filter = QStringLiteral("таблицы CSV (*.csv)|*.csv|все файлы|*.*");
    SaveDialog2->DefaultExt = QStringLiteral("csv");

    // Ctrl+C anywhere on the page but in the sentences, whose selection it copies.
    auto *copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    ConnectHandler(copy, &QAction::triggered, this, &TExplanationPage::copyPressed);

    ConnectHandler(Button4, &QPushButton::clicked, this, &TExplanationPage::Button4Click);
    ConnectHandler(Button5, &QPushButton::clicked, this, &TExplanationPage::Button5Click);
    Clear();
}

void TExplanationPage::ShowExplanation(TExplanation explanation)
{
    m_explanation = std::move(explanation);
    Label66->setText(m_explanation.Title);
    Memo2->setPlainText(m_explanation.Sentences.join(u'\n'));
    fillTable();
    Button4->setEnabled(true);
    Button5->setEnabled(true);
}

void TExplanationPage::Clear()
{
    m_explanation = {};
    Label66->clear();
    Memo2->clear();
    StringGrid1->clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
    Button4->setEnabled(false);
    Button5->setEnabled(false);
}

void TExplanationPage::fillTable()
{
    std::vector<QStringList> cells;
    for (const TExplanationRow &row : m_explanation.Rows)
        cells.push_back(ExplanationCells(row));
    FillTextGrid(*StringGrid1, m_explanation.Columns, cells, TableWidth);
}

void TExplanationPage::Button4Click()
{
    if (m_explanation.IsEmpty())
        return;
    SaveDialog2->FileName = m_explanation.LawYear
                                ? QStringLiteral("НДФЛ за %1 год.csv").arg(*m_explanation.LawYear)
                                : QStringLiteral("НДФЛ.csv");
    if (!SaveDialog2->Execute())
        return;
    const QString &fileName = SaveDialog2->FileName;
    SaveFileInRussian(fileName, [&] { WriteFileWhole(fileName, ExplanationCsv(m_explanation)); });
    ShowSaved(*Label70, fileName);
}

void TExplanationPage::Button5Click()
{
    if (m_explanation.IsEmpty())
        return;
    QApplication::clipboard()->setText(ExplanationTsv(m_explanation));
}

void TExplanationPage::copyPressed()
{
    // A read-only text box leaves Ctrl+C to the shortcuts.
    if (Memo2->hasFocus())
        Memo2->copy();
    else
        Button5Click();
}

bool TExplanationPage::eventFilter(QObject *watched, QEvent *event)
{
    // The whole table, not the view's one current cell.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        Guarded([this] { Button5Click(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
