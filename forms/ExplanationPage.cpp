// SPDX-License-Identifier: MIT

#include "forms/ExplanationPage.h"

#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/SaveDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int TableWidth = 522;

// A caption broken into lines that fit the column: a header section does not
// wrap by itself.
QString wrapped(const QString &caption, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    for (const QString &word : caption.split(u' ')) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + u' ' + word) <= width)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

} // namespace

TExplanationPage::TExplanationPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));

    // The title changes with every calculation; its room is fixed.
    Label66 = PlaceControl<QLabel>(*this, "Label66", {8, 8, TableWidth, 28});
    Label66->setWordWrap(true);
    Label66->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    StringGrid1 = PlaceControl<QTableWidget>(*this, "StringGrid1", {8, 40, TableWidth, 266});
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setWordWrap(false);
    StringGrid1->installEventFilter(this);

    Label67 = PlaceLabel(*this, "Label67", QStringLiteral("Что изменилось по месяцам:"), {8, 314});
    Memo2 = PlaceControl<QPlainTextEdit>(*this, "Memo2", {8, 330, TableWidth, 168});
    Memo2->setReadOnly(true);

    Button5 = PlaceButton(*this, "Button5", QStringLiteral("Копировать"), {325, 505, 97, 25});
    Button5->setToolTip(QStringLiteral("Таблица в буфер обмена, для вставки в электронную "
                                       "таблицу (Ctrl+C)"));
    Button4 = PlaceButton(*this, "Button4", QStringLiteral("Сохранить…"), {433, 505, 97, 25});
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
    const QStringList &columns = m_explanation.Columns;
    StringGrid1->clear();
    StringGrid1->setColumnCount(int(columns.size()));
    StringGrid1->setRowCount(int(m_explanation.Rows.size()));
    std::vector<QStringList> cells;
    for (const TExplanationRow &row : m_explanation.Rows)
        cells.push_back(ExplanationCells(row));

    // Each column as wide as its longest word or figure, and what is left
    // shared out, so that no caption word is cut.
    constexpr int Padding = 12;
    const QFontMetrics header = StringGrid1->horizontalHeader()->fontMetrics();
    const QFontMetrics body = StringGrid1->fontMetrics();
    std::vector<int> widths;
    int total = 0;
    for (int column = 0; column < columns.size(); ++column) {
        int width = 0;
        for (const QString &word : columns[column].split(u' '))
            width = std::max(width, header.horizontalAdvance(word));
        for (const QStringList &row : cells)
            width = std::max(width, body.horizontalAdvance(row[column]));
        widths.push_back(width + Padding);
        total += width + Padding;
    }
    const int inner = TableWidth - 2 * StringGrid1->frameWidth();
    const int extra = std::max(0, inner - total) / int(columns.size());
    for (int column = 0; column < columns.size(); ++column) {
        const int width = widths[std::size_t(column)] + extra;
        StringGrid1->setColumnWidth(column, width);
        auto *item = new QTableWidgetItem(wrapped(columns[column], header, width - Padding));
        item->setToolTip(columns[column]);
        StringGrid1->setHorizontalHeaderItem(column, item);
    }
    for (int row = 0; row < int(cells.size()); ++row) {
        for (int column = 0; column < cells[std::size_t(row)].size(); ++column) {
            auto *item = new QTableWidgetItem(cells[std::size_t(row)][column]);
            item->setTextAlignment(column == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                               : (Qt::AlignRight | Qt::AlignVCenter));
            StringGrid1->setItem(row, column, item);
        }
    }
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
    WriteFileWhole(SaveDialog2->FileName, ExplanationCsv(m_explanation));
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
