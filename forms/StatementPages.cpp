// SPDX-License-Identifier: MIT

#include "forms/StatementPages.h"

#include "forms/Windows.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Placement.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/TextGrid.h"
#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/law/LawRules.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int PageWidth = 704;

const QString NothingShown =
    QStringLiteral("Страница заполняется из справок о доходах: меню «Ввод данных из справки о "
                   "доходах».");

QLabel *placeHeading(QWidget &page, const char *name, int height)
{
    auto *label = PlaceControl<QLabel>(page, name, {8, 8, PageWidth, height});
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(NothingShown);
    return label;
}

QTableWidget *placeGrid(QWidget &page, const char *name, const QRect &geometry)
{
    auto *grid = PlaceControl<QTableWidget>(page, name, geometry);
    SetUpTextGrid(*grid);
    return grid;
}

QPlainTextEdit *placeMemo(QWidget &page, const char *name, const QRect &geometry)
{
    auto *memo = PlaceControl<QPlainTextEdit>(page, name, geometry);
    memo->setReadOnly(true);
    return memo;
}

QString moneyCell(const std::optional<TKopecks> &kopecks)
{
    return kopecks ? KopecksText(*kopecks) : QStringLiteral("—");
}

} // namespace

TYearAcrossPage::TYearAcrossPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    Label18 = placeHeading(*this, "Label18", 30);
    StringGrid2 = placeGrid(*this, "StringGrid2", {8, 42, PageWidth, 170});
    Label19 = PlaceControl<QLabel>(*this, "Label19", {8, 220, PageWidth, 44});
    Label19->setWordWrap(true);
    Label19->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Memo2 = placeMemo(*this, "Memo2", {8, 270, PageWidth, 248});

    Button2 = PlaceButton(*this, "Button2", QStringLiteral("Копировать"), {496, 526, 97, 25});
    Button2->setToolTip(QStringLiteral("Таблица и пояснения в буфер обмена, для вставки в "
                                       "электронную таблицу"));
    Button3 = PlaceButton(*this, "Button3", QStringLiteral("Сохранить в CSV"), {601, 526, 111, 25});
    Button3->setToolTip(QStringLiteral("Таблица и пояснения в файл CSV"));
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Label21 = PlaceControl<QLabel>(*this, "Label21", {8, 530, 480, 16});

    SaveDialog1 = NewControl<TSaveDialog>(*this, "SaveDialog1");
    SaveDialog1->Filter = QStringLiteral("таблицы CSV (*.csv)|*.csv|все файлы|*.*");
    SaveDialog1->DefaultExt = QStringLiteral("csv");

    ConnectHandler(Button2, &QPushButton::clicked, this, &TYearAcrossPage::Button2Click);
    ConnectHandler(Button3, &QPushButton::clicked, this, &TYearAcrossPage::Button3Click);
}

void TYearAcrossPage::ShowYearAcross(const TYearAcrossEmployers &year,
                                     const QStringList &employerVerdicts)
{
    m_year = year;
    Label18->setText(YearAcrossTitle(year));
    std::vector<QStringList> rows = YearAcrossTable(year);
    const QStringList columns = rows.front();
    rows.erase(rows.begin());
    FillTextGrid(*StringGrid2, columns, rows, PageWidth, 3);
    // The total row stands apart from the employers.
    const int total = StringGrid2->rowCount() - 1;
    for (int column = 0; column < StringGrid2->columnCount(); ++column) {
        QTableWidgetItem *item = StringGrid2->item(total, column);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    Label19->setText(QStringLiteral("%1: %2 %3")
                         .arg(YearTaxCaption(), KopecksRubText(year.YearTax),
                              YearAcrossSettlement(year).join(u' ')));
    QStringList lines;
    if (!employerVerdicts.isEmpty())
        lines << QStringLiteral("Справка каждого работодателя по отдельности:") << employerVerdicts
              << QString();
    Memo2->setPlainText((lines + year.Sentences).join(u'\n'));
    Button2->setEnabled(true);
    Button3->setEnabled(true);
}

void TYearAcrossPage::Clear(const QString &why)
{
    m_year.reset();
    Label18->setText(why);
    StringGrid2->setRowCount(0);
    Label19->clear();
    Memo2->clear();
    Button2->setEnabled(false);
    Button3->setEnabled(false);
}

void TYearAcrossPage::Button2Click()
{
    if (m_year)
        QApplication::clipboard()->setText(YearAcrossTsv(*m_year));
}

void TYearAcrossPage::Button3Click()
{
    if (!m_year)
        return;
    SaveDialog1->FileName = QStringLiteral("НДФЛ за %1 год по работодателям, %2.csv")
                                .arg(m_year->Year)
                                .arg(m_year->Person.Surname);
    if (!SaveDialog1->Execute())
        return;
    const QString &fileName = SaveDialog1->FileName;
    SaveFileInRussian(fileName, [&] { WriteFileWhole(fileName, YearAcrossCsv(*m_year)); });
    ShowSaved(*Label21, fileName);
}

TStatementCheckPage::TStatementCheckPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet3"));
    Label20 = placeHeading(*this, "Label20", 44);
    StringGrid3 = placeGrid(*this, "StringGrid3", {8, 56, PageWidth, 262});
    Memo3 = placeMemo(*this, "Memo3", {8, 326, PageWidth, 224});
}

void TStatementCheckPage::ShowStatementCheck(const QString &fileName,
                                             const TIncomeStatement &statement,
                                             const TStatementCheck &check)
{
    m_fileName = fileName;
    m_statement = statement;
    showCheck(check);
}

std::optional<int> TStatementCheckPage::StatementYear() const
{
    return m_statement ? std::optional(m_statement->TaxYear) : std::nullopt;
}

QString TStatementCheckPage::heading() const
{
    return QStringLiteral("Справка о доходах за %1 год — %2")
        .arg(m_statement->TaxYear)
        .arg(StatementLabel(QFileInfo(m_fileName).fileName(), *m_statement));
}

void TStatementCheckPage::Recheck(const std::optional<TTaxpayerYear> &year)
{
    if (!m_statement)
        return;
    if (year) {
        showCheck(CheckStatementWithYear(*m_statement, *year,
                                         ResolveLawYear(WindowRules(), m_statement->TaxYear),
                                         WindowRules()));
        return;
    }
    Label20->setText(
        heading() + QStringLiteral("\nРасчет на странице сделан до изменения сведений в окнах; он "
                                   "будет сделан заново, когда в «Налоговый период» выбран %1 год, "
                                   "а все суммы таблицы — суммы.")
                        .arg(m_statement->TaxYear));
}

void TStatementCheckPage::Clear(const QString &why)
{
    m_fileName.clear();
    m_statement.reset();
    Label20->setText(why);
    Label20->setToolTip(QString());
    StringGrid3->setRowCount(0);
    Memo3->clear();
}

void TStatementCheckPage::showCheck(const TStatementCheck &check)
{
    Label20->setText(heading());
    Label20->setToolTip(m_fileName);

    const std::vector<TNamedComparison> figures = StatementCheckRows(check);
    std::vector<QStringList> rows;
    for (const auto &[name, figure] : figures)
        rows.push_back({name, moneyCell(figure.Stated), KopecksText(figure.Computed),
                        figure.Stated ? KopecksText(*figure.Stated - figure.Computed) : QString()});
    // The difference says which way it goes: more in the справка is positive.
    FillTextGrid(*StringGrid3,
                 {QStringLiteral("Показатель"), QStringLiteral("По справке"),
                  QStringLiteral("По расчету"), QStringLiteral("Разница (справка − расчет)")},
                 rows, PageWidth);
    for (std::size_t row = 0; row < figures.size(); ++row)
        MarkGridRow(*StringGrid3, int(row), figures[row].Comparison.Differs(),
                    QStringLiteral("Расходится с расчетом"));

    QStringList lines{StatementVerdict(check), check.Explanation};
    lines << StatementCheckNotes(check, u",");
    Memo3->setPlainText(lines.join(u'\n'));
}
