// SPDX-License-Identifier: MIT

#include "forms/Unit10.h"

#include "forms/DeclarationPdf.h"
#include "forms/Edition.h"
#include "forms/GridControls.h"
#include "forms/StatementInput.h"
#include "forms/Windows.h"
#include "forms/YearChartDrawer.h"
#include "forms/YearDetails.h"
#include "forms/YearInput.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/PdfDocument.h"
#include "platform/gui/Placement.h"
#include "platform/gui/SaveDialog.h"
#include "tax/common/Conversions.h"
#include "tax/law/LawRules.h"
#include "tax/law/LawYearCalculation.h"
#include "tax/refund/RefundIncomes.h"
#include "tax/refund/RefundPicture.h"
#include "tax/refund/RefundRules.h"
#include "tax/refund/RefundText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <functional>

TForm10 *Form10 = nullptr;

Q_DECLARE_METATYPE(TRefundIncome)
Q_DECLARE_METATYPE(TRefundExpense)
Q_DECLARE_METATYPE(TRefundObject)

namespace {

const QString IncomesPlace = QStringLiteral("Доходы");
const QString ExpensesPlace = QStringLiteral("Расходы");
const QString ObjectsPlace = QStringLiteral("Жилье");
// A row's whole entry, with what its cells do not show, in its first cell.
constexpr int WholeEntryRole = Qt::UserRole + 1;
// Amounts as the rest of the windows show them.
const QString Separator = QStringLiteral(",");

int firstYear()
{
    return std::max(WindowRules().FirstYear, BuiltInRefundRules().FirstYear);
}

int lastYear()
{
    return std::min(WindowRules().LastYear, BuiltInRefundRules().LastYear);
}

QString rowPlace(const QString &grid, int row)
{
    return QStringLiteral("%1, строка %2").arg(grid).arg(row + 1);
}

QString cellText(const QTableWidget &grid, int row, int column)
{
    return CellData(grid, row, column, Qt::DisplayRole).toString().trimmed();
}

QTableWidgetItem *choiceItem(const QString &text, const QVariant &value)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, value);
    item->setToolTip(text);
    return item;
}

QTableWidgetItem *textItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

QTableWidgetItem *amountItem(TKopecks kopecks)
{
    auto *item = new QTableWidgetItem(MoneyText(kopecks, Separator));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString yearsText(const std::vector<std::pair<int, int>> &runs)
{
    QStringList parts;
    for (const auto &[from, to] : runs)
        parts << (from == to ? QString::number(from) : QStringLiteral("%1–%2").arg(from).arg(to));
    return parts.join(QStringLiteral(", "));
}

// The readers of the cells: each adds its fault naming the place and the
// column, and gives what it could read.
class TCellReader final {
public:
    TCellReader(const QTableWidget &grid, QStringList &faults) : m_grid(grid), m_faults(faults) {}

    QString place;

    void fault(const QString &text) { m_faults << QStringLiteral("%1: %2").arg(place, text); }

    int year(int row, int column, const char *what, bool optional = false)
    {
        const QString text = cellText(m_grid, row, column);
        if (text.isEmpty() && optional)
            return 0;
        bool number = false;
        const int value = text.toInt(&number);
        if (!number || value < firstYear() || value > lastYear()) {
            fault(QStringLiteral("%1 должен быть от %2 до %3, а не «%4»")
                      .arg(QString::fromUtf8(what))
                      .arg(firstYear())
                      .arg(lastYear())
                      .arg(text.left(20)));
            return 0;
        }
        return value;
    }

    TKopecks amount(const QString &text, const QString &what, bool optional = false)
    {
        if (text.isEmpty()) {
            if (!optional)
                fault(QStringLiteral("не указано: %1").arg(what));
            return 0;
        }
        const std::optional<TKopecks> kopecks = ParseRoublesText(text);
        if (!kopecks)
            fault(QStringLiteral("%1: «%2» — не сумма в рублях и копейках (например, 150000 или "
                                 "47781,58)")
                      .arg(what, text.left(40)));
        else if (*kopecks < 0)
            fault(QStringLiteral("%1: сумма не может быть отрицательной").arg(what));
        return kopecks.value_or(0) < 0 ? 0 : kopecks.value_or(0);
    }

    TKopecks amount(int row, int column, const QString &what, bool optional = false)
    {
        return amount(cellText(m_grid, row, column), what, optional);
    }

private:
    const QTableWidget &m_grid;
    QStringList &m_faults;
};

// "2024: 120000; 2025: 80000,50" — an amount by year.
std::map<int, TKopecks> amountsByYear(TCellReader &reader, const QString &text, const QString &what)
{
    std::map<int, TKopecks> amounts;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(u':');
        bool number = false;
        const int year = pair.size() == 2 ? pair[0].trimmed().toInt(&number) : 0;
        if (!number || year < firstYear() || year > lastYear()) {
            reader.fault(QStringLiteral("%1: «%2» — ожидается «ГОД: СУММА» через точку с запятой, "
                                        "год от %3 до %4")
                             .arg(what, part.trimmed().left(40))
                             .arg(firstYear())
                             .arg(lastYear()));
            continue;
        }
        amounts[year] += reader.amount(pair[1].trimmed(), what);
    }
    return amounts;
}

QString amountsByYearText(const std::map<int, TKopecks> &amounts)
{
    QStringList parts;
    for (const auto &[year, kopecks] : amounts)
        parts << QStringLiteral("%1: %2").arg(year).arg(MoneyText(kopecks, Separator));
    return parts.join(QStringLiteral("; "));
}

TChoiceDelegate::TChoices kindChoices(int year)
{
    TChoiceDelegate::TChoices choices;
    for (int kind = 0; kind < ExpenseKindCount; ++kind)
        if (year == 0 || ExpenseKindInLaw(BuiltInRefundRules(), TExpenseKind(kind), year))
            choices.emplace_back(ExpenseKindText(TExpenseKind(kind)), kind);
    return choices;
}

TChoiceDelegate::TChoices propertyKindChoices()
{
    TChoiceDelegate::TChoices choices;
    for (int kind = int(TPropertyKind::House); kind <= int(TPropertyKind::HouseWithLand); ++kind)
        choices.emplace_back(PropertyKindText(TPropertyKind(kind)), kind);
    return choices;
}

TChoiceDelegate::TChoices relationChoices()
{
    TChoiceDelegate::TChoices choices;
    for (const TRelation relation : {TRelation::Self, TRelation::Spouse, TRelation::Parent,
                                     TRelation::Child, TRelation::Ward, TRelation::Sibling})
        choices.emplace_back(RelationText(relation), int(relation));
    return choices;
}

} // namespace

TForm10::TForm10(QWidget *parent) : TNoDefaultButtonDialog(parent)
{
    SetUpToolWindow(*this, "Form10", QStringLiteral("Налоговые вычеты и декларация"),
                    QSize(1000, 520), TWindowSizing::Fixed);
    createTop();
    PageControl1 = PlaceControl<QTabWidget>(*this, "PageControl1", {8, 58, 984, 454});
    createIncomes();
    createExpenses();
    createObjects();
    createResults();

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    ConnectHandler(Button3, &QPushButton::clicked, this, &TForm10::Button3Click);
    ConnectHandler(Button4, &QPushButton::clicked, this, &TForm10::Button4Click);
    ConnectHandler(Button5, &QPushButton::clicked, this, &TForm10::Button5Click);
    ConnectHandler(Button6, &QPushButton::clicked, this, &TForm10::Button6Click);
    ConnectHandler(Button7, &QPushButton::clicked, this, &TForm10::Button7Click);
    ConnectHandler(Button8, &QPushButton::clicked, this, &TForm10::Button8Click);
    ConnectHandler(Button9, &QPushButton::clicked, this, &TForm10::Button9Click);
    ConnectHandler(Button10, &QPushButton::clicked, this, &TForm10::Button10Click);
    ConnectHandler(Button11, &QPushButton::clicked, this, &TForm10::Button11Click);
    for (QTableWidget *grid : {StringGrid1, StringGrid2, StringGrid3})
        ConnectHandler(grid, &QTableWidget::itemChanged, this, &TForm10::controlsChanged);
    // The hint follows the current row and the kind chosen in it.
    ConnectHandler(StringGrid1, &QTableWidget::currentCellChanged, this, &TForm10::showKindHint);
    ConnectHandler(StringGrid1, &QTableWidget::itemChanged, this, &TForm10::showKindHint);
    ConnectHandler(PageControl1, &QTabWidget::currentChanged, this, &TForm10::drawChart);
    ConnectHandler(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm10::controlsChanged);
    ConnectHandler(DateEdit1, &QDateEdit::dateChanged, this, &TForm10::controlsChanged);
    ConnectHandler(CheckBox1, &QCheckBox::toggled, this, &TForm10::controlsChanged);

    ShowDeclaration({}, std::clamp(QDate::currentDate().year() - 1, firstYear(), lastYear()));
    m_savedState = controlsState();
}

// The declaration's file text, with the income year; a text of every cell
// where some cell is not yet a value, so that any typing counts.
QByteArray TForm10::controlsState() const
{
    QStringList faults;
    int incomeYear = 0;
    const std::optional<TDeclaration> declaration = ReadControls(faults, incomeYear);
    QByteArray state = QByteArray::number(incomeYear);
    if (declaration)
        return state + DeclarationFileBytes(*declaration);
    for (const QTableWidget *grid : {StringGrid1, StringGrid2, StringGrid3})
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                state += '\x1f' + CellData(*grid, row, column, Qt::DisplayRole).toString().toUtf8();
    return state;
}

void TForm10::MarkAsFile(const QString &fileName)
{
    m_fileName = fileName;
    m_savedState = controlsState();
}

bool TForm10::HasUnsavedChanges() const
{
    return controlsState() != m_savedState;
}

void TForm10::createTop()
{
    Label1 = PlaceLabel(*this, "Label1", QStringLiteral("Год доходов:"), {8, 10});
    ComboBox1 = PlaceControl<QComboBox>(*this, "ComboBox1", {90, 6, 70, 22});
    for (int year = firstYear(); year <= lastYear(); ++year)
        ComboBox1->addItem(QString::number(year), year);
    ComboBox1->setToolTip(QStringLiteral("Год, за который подается декларация: ее листы "
                                         "заполняются за этот год"));
    Label2 = PlaceLabel(*this, "Label2", QStringLiteral("Дата подачи:"), {176, 10});
    DateEdit1 = PlaceControl<QDateEdit>(*this, "DateEdit1", {256, 6, 100, 22});
    DateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setToolTip(QStringLiteral("Налог возвращается за три года до года подачи "
                                         "(ст. 78 п. 7 НК РФ): дата решает, какие годы еще можно "
                                         "заявить"));
    CheckBox1 = PlaceControl<QCheckBox>(*this, "CheckBox1", {372, 8, 270, 20});
    CheckBox1->setText(QStringLiteral("Пенсионер (перенос вычета на прошлые годы)"));
    CheckBox1->setToolTip(QStringLiteral("Пенсионер переносит остаток имущественного вычета на "
                                         "три года, предшествующие году его образования "
                                         "(ст. 220 п. 10 НК РФ)"));
    Button1 = PlaceButton(*this, "Button1", QStringLiteral("Рассчитать"), {900, 5, 92, 25});
    Label3 = PlaceControl<QLabel>(*this, "Label3", {8, 34, 984, 18});
    QPalette warning = Label3->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    Label3->setPalette(warning);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(DateEdit1);
}

void TForm10::createIncomes()
{
    TabSheet1 = NewControl<QWidget>(*PageControl1, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("Доходы"));
    PlaceWrappedLabel(*TabSheet1, "Label5",
                      QStringLiteral("Доходы, облагаемые по ставкам 13 и 15 %, по каждому году и "
                                     "источнику выплаты, как в справке о доходах: общая сумма "
                                     "дохода и удержанный налог, руб."),
                      {6, 6}, 966);
    StringGrid3 = NewInputGrid(*TabSheet1, "StringGrid3", {6, 40, 966, 340},
                               {QStringLiteral("Год"), QStringLiteral("Источник выплаты"),
                                QStringLiteral("ИНН"), QStringLiteral("Доход, руб."),
                                QStringLiteral("Удержано, руб."), QStringLiteral("Откуда")},
                               {50, 230, 100, 110, 110});
    StringGrid3->horizontalHeaderItem(IncomeFrom)
        ->setToolTip(
            QStringLiteral("Откуда взят доход: введен здесь, прочитан из файла декларации, "
                           "взят из справки о доходах или из расчета программы"));
    Button2 =
        PlaceButton(*TabSheet1, "Button2", QStringLiteral("Добавить доход"), {6, 388, 130, 25});
    Button3 =
        PlaceButton(*TabSheet1, "Button3", QStringLiteral("Удалить доход"), {142, 388, 130, 25});
    Button10 = PlaceButton(*TabSheet1, "Button10", QStringLiteral("Доходы из справок"),
                           {670, 388, 148, 25});
    Button10->setVisible(Edition::ReadsStatements());
    Button11 = PlaceButton(*TabSheet1, "Button11", QStringLiteral("Доходы из расчета"),
                           {824, 388, 148, 25});
    Button11->setToolTip(QStringLiteral(
        "Доходы и налог года, рассчитанного в программе по таблице доходов, основаниям вычетов "
        "и сведениям о годе: за год, выбранный в окне налогового периода, или за год "
        "декларации"));
    StatementsReadChanged();
}

void TForm10::createExpenses()
{
    TabSheet2 = NewControl<QWidget>(*PageControl1, "TabSheet2");
    PageControl1->addTab(TabSheet2, QStringLiteral("Расходы"));
    PlaceWrappedLabel(*TabSheet2, "Label6",
                      QStringLiteral("Расходы, дающие право на социальные и инвестиционные "
                                     "вычеты: год оплаты, вид (из видов закона этого года), кому "
                                     "и сумма, руб.; для ребенка — его имя в «Чьи»."),
                      {6, 6}, 966);
    StringGrid1 =
        NewInputGrid(*TabSheet2, "StringGrid1", {6, 40, 966, 320},
                     {QStringLiteral("Год"), QStringLiteral("Вид расходов"), QStringLiteral("Кому"),
                      QStringLiteral("Чьи (имя)"), QStringLiteral("Сумма, руб.")},
                     {50, 330, 110, 120});
    m_kinds = new TChoiceDelegate(StringGrid1, kindChoices(0));
    m_kinds->ChoicesFor = [this](const QModelIndex &index) {
        bool number = false;
        const int year = cellText(*StringGrid1, index.row(), ExpenseYear).toInt(&number);
        return kindChoices(number && year >= firstYear() && year <= lastYear() ? year : 0);
    };
    m_kinds->TooltipOf = [](const QVariant &kind) {
        return ExpenseKindHint(TExpenseKind(kind.toInt()));
    };
    StringGrid1->setItemDelegateForColumn(ExpenseKind, m_kinds);
    StringGrid1->setItemDelegateForColumn(ExpenseFor,
                                          new TChoiceDelegate(StringGrid1, relationChoices()));
    Label4 = PlaceControl<QLabel>(*TabSheet2, "Label4", {6, 364, 966, 18});
    Button4 =
        PlaceButton(*TabSheet2, "Button4", QStringLiteral("Добавить расход"), {6, 388, 130, 25});
    Button5 =
        PlaceButton(*TabSheet2, "Button5", QStringLiteral("Удалить расход"), {142, 388, 130, 25});
}

void TForm10::createObjects()
{
    TabSheet3 = NewControl<QWidget>(*PageControl1, "TabSheet3");
    PageControl1->addTab(TabSheet3, QStringLiteral("Жилье"));
    PlaceWrappedLabel(
        *TabSheet3, "Label7",
        QStringLiteral("Купленное или построенное жилье: вид, доля, дата возникновения "
                       "права (акт передачи или регистрация), стоимость, проценты "
                       "по кредиту по годам («2024: 120000; 2025: 80000»), что "
                       "использовано ранее и что дали работодатели."),
        {6, 6}, 966);
    StringGrid2 =
        NewInputGrid(*TabSheet3, "StringGrid2", {6, 40, 966, 340},
                     {QStringLiteral("Объект"), QStringLiteral("Вид"), QStringLiteral("Доля"),
                      QStringLiteral("Право возникло"), QStringLiteral("Стоимость, руб."),
                      QStringLiteral("Проценты по годам"), QStringLiteral("Кредит, год"),
                      QStringLiteral("Использовано ранее"), QStringLiteral("Вычет с года"),
                      QStringLiteral("Дали работодатели")},
                     {110, 110, 45, 95, 95, 130, 70, 110, 80});
    StringGrid2->setItemDelegateForColumn(ObjectKind,
                                          new TChoiceDelegate(StringGrid2, propertyKindChoices()));
    StringGrid2->horizontalHeaderItem(ObjectKind)
        ->setToolTip(QStringLiteral("Вид объекта: по нему в листе декларации ставится код "
                                    "наименования объекта"));
    StringGrid2->horizontalHeaderItem(ObjectShare)
        ->setToolTip(QStringLiteral("Своя доля или часть, распределенная между супругами: 1, "
                                    "1/2, 1/3"));
    StringGrid2->horizontalHeaderItem(ObjectRight)
        ->setToolTip(QStringLiteral("Дата акта передачи или регистрации права, ДД.ММ.ГГГГ, или "
                                    "год: по ней выбирается предел вычета"));
    StringGrid2->horizontalHeaderItem(ObjectLoanYear)
        ->setToolTip(QStringLiteral("Год целевого кредита: по кредитам до 2014 г. проценты без "
                                    "предела; пусто — без кредита"));
    StringGrid2->horizontalHeaderItem(ObjectUsedBefore)
        ->setToolTip(QStringLiteral("Вычет на покупку, полученный в годах до первого года "
                                    "декларации"));
    StringGrid2->horizontalHeaderItem(ObjectFirstYear)
        ->setToolTip(QStringLiteral("Год, за который вычет получен впервые; пусто — не "
                                    "получали"));
    StringGrid2->horizontalHeaderItem(ObjectGiven)
        ->setToolTip(QStringLiteral("Вычет, который работодатели дали по уведомлению налогового "
                                    "органа, по годам: «2025: 100000»"));
    Button6 =
        PlaceButton(*TabSheet3, "Button6", QStringLiteral("Добавить объект"), {6, 388, 130, 25});
    Button7 =
        PlaceButton(*TabSheet3, "Button7", QStringLiteral("Удалить объект"), {142, 388, 130, 25});
}

void TForm10::createResults()
{
    TabSheet4 = NewControl<QWidget>(*PageControl1, "TabSheet4");
    PageControl1->addTab(TabSheet4, QStringLiteral("Возврат по годам"));
    Memo1 = PlaceControl<QPlainTextEdit>(*TabSheet4, "Memo1", {6, 6, 966, 376});
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Button9 = PlaceButton(*TabSheet4, "Button9", QStringLiteral("Сохранить отчет в PDF…"),
                          {6, 388, 180, 25});
    Button9->setToolTip(QStringLiteral("Данные, возврат по годам с законами, листы декларации, "
                                       "план по годам и график в одном файле PDF"));
    SaveDialog6 = NewControl<TSaveDialog>(*TabSheet4, "SaveDialog6");
    SaveDialog6->Filter = QStringLiteral("документы PDF (*.pdf)|*.pdf|все файлы|*.*");
    SaveDialog6->DefaultExt = QStringLiteral("pdf");

    TabSheet5 = NewControl<QWidget>(*PageControl1, "TabSheet5");
    PageControl1->addTab(TabSheet5, QStringLiteral("Листы декларации"));
    StringGrid4 = NewInputGrid(*TabSheet5, "StringGrid4", {6, 6, 966, 376},
                               {QStringLiteral("Лист"), QStringLiteral("Показатель"),
                                QStringLiteral("Значение"), QString()},
                               {200, 250, 130});
    StringGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button8 =
        PlaceButton(*TabSheet5, "Button8", QStringLiteral("Копировать листы"), {6, 388, 150, 25});
    Button8->setToolTip(QStringLiteral("Все листы декларации текстом, строка за строкой"));

    // The chart module is loaded when this page is first shown with a
    // refund to draw, never before.
    TabSheet6 = NewControl<QWidget>(*PageControl1, "TabSheet6");
    PageControl1->addTab(TabSheet6, QStringLiteral("График"));
    Label8 = PlaceWrappedLabel(*TabSheet6, "Label8",
                               QStringLiteral("Нажмите «Рассчитать»: здесь появится возврат по "
                                              "годам, остаток имущественного вычета и граница "
                                              "срока возврата."),
                               {6, 6}, 966);
}

void TForm10::drawChart()
{
    if (PageControl1->currentWidget() != TabSheet6)
        return;
    Label8->setVisible(!m_record);
    if (ChartView1)
        ChartView1->setVisible(m_record.has_value());
    if (!m_record)
        return;
    const TYearChartDrawer &drawer = YearChartDrawer();
    if (!ChartView1) {
        ChartView1 = drawer.NewView(TabSheet6);
        ChartView1->setObjectName(QStringLiteral("ChartView1"));
        ChartView1->setGeometry(6, 6, 966, 414);
        ChartView1->show();
    }
    drawer.DrawRefund(*ChartView1, PictureOfRefund(*m_record));
}

void TForm10::appendIncomeRow(const TRefundIncome &income, int year, const QString &from)
{
    const int row = StringGrid3->rowCount();
    StringGrid3->insertRow(row);
    StringGrid3->setItem(row, IncomeYear, textItem(year == 0 ? QString() : QString::number(year)));
    StringGrid3->setItem(row, IncomeAgent, textItem(income.Agent));
    StringGrid3->setItem(row, IncomeInn, textItem(income.AgentInn));
    StringGrid3->setItem(row, IncomeAmount, amountItem(income.Income));
    StringGrid3->setItem(row, IncomeWithheld, amountItem(income.TaxWithheld));
    StringGrid3->setItem(row, IncomeFrom, readOnlyItem(from));
    StringGrid3->item(row, 0)->setData(WholeEntryRole, QVariant::fromValue(income));
}

void TForm10::takeIncomes(const std::vector<TTakenIncome> &rows,
                          const std::map<int, TKopecks> &childrenGiven)
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (int row = StringGrid3->rowCount() - 1; row >= 0; --row) {
            const QString year = cellText(*StringGrid3, row, IncomeYear);
            const QString inn = cellText(*StringGrid3, row, IncomeInn);
            const QString from = cellText(*StringGrid3, row, IncomeFrom);
            if (std::any_of(rows.begin(), rows.end(), [&](const TTakenIncome &taken) {
                    return taken.From == from && taken.Income.AgentInn == inn &&
                           QString::number(taken.Year) == year;
                }))
                StringGrid3->removeRow(row);
        }
        for (const TTakenIncome &taken : rows)
            appendIncomeRow(taken.Income, taken.Year, taken.From);
    }
    for (const auto &[year, given] : childrenGiven) {
        auto shown = std::find_if(m_shown.Input.Years.begin(), m_shown.Input.Years.end(),
                                  [year](const TRefundYearInput &y) { return y.Year == year; });
        if (shown == m_shown.Input.Years.end()) {
            m_shown.Input.Years.push_back({});
            shown = std::prev(m_shown.Input.Years.end());
            shown->Year = year;
        }
        shown->ChildrenGiven = given;
    }
    PageControl1->setCurrentWidget(TabSheet1);
    controlsChanged();
}

void TForm10::StatementsReadChanged()
{
    const qsizetype count = StatementsRead().Statements().size();
    Button10->setEnabled(count > 0);
    Button10->setToolTip(
        count > 0 ? QStringLiteral("Доходы по ставкам шкалы и удержанный налог из справок о "
                                   "доходах, открытых в программе (справок: %1)")
                        .arg(count)
                  : QStringLiteral("Справки о доходах не открыты: откройте их командой «Ввод "
                                   "данных из справки о доходах»"));
}

void TForm10::appendExpenseRow(const TRefundExpense &expense)
{
    const int row = StringGrid1->rowCount();
    StringGrid1->insertRow(row);
    StringGrid1->setItem(row, ExpenseYear,
                         textItem(expense.Year == 0 ? QString() : QString::number(expense.Year)));
    StringGrid1->setItem(row, ExpenseKind,
                         choiceItem(ExpenseKindText(expense.Kind), int(expense.Kind)));
    StringGrid1->setItem(row, ExpenseFor, choiceItem(RelationText(expense.For), int(expense.For)));
    StringGrid1->setItem(row, ExpenseWhom, textItem(expense.Whom));
    StringGrid1->setItem(row, ExpenseAmount, amountItem(expense.Amount));
    StringGrid1->item(row, 0)->setData(WholeEntryRole, QVariant::fromValue(expense));
}

void TForm10::appendObjectRow(const TRefundObject &object)
{
    const int row = StringGrid2->rowCount();
    StringGrid2->insertRow(row);
    StringGrid2->setItem(row, ObjectName, textItem(object.Name));
    StringGrid2->setItem(row, ObjectKind,
                         object.Kind == TPropertyKind::NotGiven
                             ? textItem(QString())
                             : choiceItem(PropertyKindText(object.Kind), int(object.Kind)));
    StringGrid2->setItem(
        row, ObjectShare,
        textItem(
            object.ShareDenominator == 1
                ? QString::number(object.ShareNumerator)
                : QStringLiteral("%1/%2").arg(object.ShareNumerator).arg(object.ShareDenominator)));
    StringGrid2->setItem(row, ObjectRight,
                         textItem(object.RightDate.isValid()
                                      ? object.RightDate.toString(u"dd.MM.yyyy")
                                  : object.RightYear == 0 ? QString()
                                                          : QString::number(object.RightYear)));
    StringGrid2->setItem(row, ObjectCost, amountItem(object.Cost));
    StringGrid2->setItem(row, ObjectInterest, textItem(amountsByYearText(object.InterestPaid)));
    StringGrid2->setItem(
        row, ObjectLoanYear,
        textItem(object.LoanYear == 0 ? QString() : QString::number(object.LoanYear)));
    StringGrid2->setItem(row, ObjectUsedBefore, amountItem(object.PurchaseUsedBefore));
    StringGrid2->setItem(
        row, ObjectFirstYear,
        textItem(object.FirstYearUsed == 0 ? QString() : QString::number(object.FirstYearUsed)));
    StringGrid2->setItem(row, ObjectGiven, textItem(amountsByYearText(object.GivenByEmployers)));
    StringGrid2->item(row, 0)->setData(WholeEntryRole, QVariant::fromValue(object));
}

void TForm10::ShowDeclaration(const TDeclaration &declaration, int incomeYear, const QString &from)
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findData(incomeYear)));
        DateEdit1->setDate(declaration.FilingDate.isValid() ? declaration.FilingDate
                                                            : QDate::currentDate());
        CheckBox1->setChecked(declaration.Input.Pensioner);
        StringGrid3->setRowCount(0);
        for (const TRefundYearInput &year : declaration.Input.Years)
            for (const TRefundIncome &income : year.Incomes)
                appendIncomeRow(income, year.Year, from);
        StringGrid1->setRowCount(0);
        for (const TRefundExpense &expense : declaration.Input.Expenses)
            appendExpenseRow(expense);
        StringGrid2->setRowCount(0);
        for (const TRefundObject &object : declaration.Input.Objects)
            appendObjectRow(object);
    }
    m_shown = declaration;
    m_record.reset();
    Memo1->clear();
    StringGrid4->setRowCount(0);
    Label3->clear();
    showKindHint();
    drawChart();
}

std::optional<TDeclaration> TForm10::ReadControls(QStringList &faults, int &incomeYear) const
{
    faults.clear();
    // What the window does not show stays as it was read.
    TDeclaration declaration;
    TRefundInput &input = declaration.Input;
    input.Inn = m_shown.Input.Inn;
    input.Resident = m_shown.Input.Resident;
    input.PropertyUsedBefore2014 = m_shown.Input.PropertyUsedBefore2014;
    input.PurchaseUsedElsewhere = m_shown.Input.PurchaseUsedElsewhere;
    incomeYear = ComboBox1->currentData().toInt();
    declaration.FilingDate = DateEdit1->date();
    input.Pensioner = CheckBox1->isChecked();
    std::map<int, std::vector<TRefundIncome>> incomes;
    int first = incomeYear;
    int last = incomeYear;
    const auto seen = [&](int year) {
        if (year == 0)
            return;
        first = std::min(first, year);
        last = std::max(last, year);
    };

    TCellReader incomeCells(*StringGrid3, faults);
    for (int row = 0; row < StringGrid3->rowCount(); ++row) {
        incomeCells.place = rowPlace(IncomesPlace, row);
        const int year = incomeCells.year(row, IncomeYear, "год");
        auto income = CellData(*StringGrid3, row, 0, WholeEntryRole).value<TRefundIncome>();
        income.Agent = cellText(*StringGrid3, row, IncomeAgent);
        income.AgentInn = cellText(*StringGrid3, row, IncomeInn);
        static const QRegularExpression Inn(QStringLiteral("^(\\d{10}|\\d{12})?$"));
        if (!Inn.match(income.AgentInn).hasMatch())
            incomeCells.fault(QStringLiteral("ИНН должен быть из 10 или 12 цифр, а не «%1»")
                                  .arg(income.AgentInn.left(20)));
        income.Income = incomeCells.amount(row, IncomeAmount, QStringLiteral("доход"));
        income.TaxWithheld =
            incomeCells.amount(row, IncomeWithheld, QStringLiteral("удержанный налог"));
        seen(year);
        incomes[year].push_back(income);
    }

    const TRefundRules &rules = BuiltInRefundRules();
    TCellReader expenseCells(*StringGrid1, faults);
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        expenseCells.place = rowPlace(ExpensesPlace, row);
        auto expense = CellData(*StringGrid1, row, 0, WholeEntryRole).value<TRefundExpense>();
        expense.Year = expenseCells.year(row, ExpenseYear, "год оплаты");
        const QVariant kind = CellData(*StringGrid1, row, ExpenseKind, Qt::UserRole);
        if (!kind.isValid()) {
            expenseCells.fault(QStringLiteral("не выбран вид расходов"));
        } else {
            expense.Kind = TExpenseKind(kind.toInt());
            if (expense.Year != 0 && !ExpenseKindInLaw(rules, expense.Kind, expense.Year)) {
                const auto runs = ExpenseKindYears(rules, expense.Kind);
                expenseCells.fault(
                    QStringLiteral("вычета «%1» нет в законе %2 года%3")
                        .arg(ExpenseKindText(expense.Kind))
                        .arg(expense.Year)
                        .arg(runs.empty()
                                 ? QString()
                                 : QStringLiteral(": он есть в %1 гг.").arg(yearsText(runs))));
            }
        }
        const QVariant relation = CellData(*StringGrid1, row, ExpenseFor, Qt::UserRole);
        expense.For = relation.isValid()                             ? TRelation(relation.toInt())
                      : expense.Kind == TExpenseKind::EducationChild ? TRelation::Child
                                                                     : TRelation::Self;
        expense.Whom = cellText(*StringGrid1, row, ExpenseWhom);
        expense.Amount = expenseCells.amount(row, ExpenseAmount, QStringLiteral("сумма"));
        seen(expense.Year);
        input.Expenses.push_back(expense);
    }

    TCellReader objectCells(*StringGrid2, faults);
    for (int row = 0; row < StringGrid2->rowCount(); ++row) {
        objectCells.place = rowPlace(ObjectsPlace, row);
        auto object = CellData(*StringGrid2, row, 0, WholeEntryRole).value<TRefundObject>();
        object.Name = cellText(*StringGrid2, row, ObjectName);
        const QVariant kind = CellData(*StringGrid2, row, ObjectKind, Qt::UserRole);
        object.Kind = kind.isValid() ? TPropertyKind(kind.toInt()) : TPropertyKind::NotGiven;
        const QString share = cellText(*StringGrid2, row, ObjectShare);
        if (!share.isEmpty()) {
            const QStringList parts = share.split(u'/');
            bool numerator = false;
            bool denominator = parts.size() == 1;
            object.ShareNumerator = parts[0].trimmed().toLongLong(&numerator);
            if (parts.size() == 2)
                object.ShareDenominator = parts[1].trimmed().toLongLong(&denominator);
            if (!numerator || !denominator || parts.size() > 2 || object.ShareNumerator < 1 ||
                object.ShareDenominator < 1 || object.ShareNumerator > object.ShareDenominator ||
                object.ShareDenominator > 1000)
                objectCells.fault(
                    QStringLiteral("доля должна быть вида 1, 1/2 или 1/3, не больше 1, а не «%1»")
                        .arg(share.left(20)));
        }
        const QString right = cellText(*StringGrid2, row, ObjectRight);
        object.RightDate = QDate::fromString(right, u"dd.MM.yyyy");
        bool yearOnly = false;
        object.RightYear =
            object.RightDate.isValid() ? object.RightDate.year() : right.toInt(&yearOnly);
        if (!object.RightDate.isValid() && (!yearOnly || right.size() != 4))
            objectCells.fault(QStringLiteral("дата возникновения права должна быть вида "
                                             "15.06.2023 или годом, а не «%1»")
                                  .arg(right.left(20)));
        object.Cost = objectCells.amount(row, ObjectCost, QStringLiteral("стоимость"));
        object.InterestPaid =
            amountsByYear(objectCells, cellText(*StringGrid2, row, ObjectInterest),
                          QStringLiteral("проценты по годам"));
        object.LoanYear = objectCells.year(row, ObjectLoanYear, "год кредита", true);
        if (object.LoanDate.year() != object.LoanYear)
            object.LoanDate = {};
        if (!object.InterestPaid.empty() && object.LoanYear == 0)
            objectCells.fault(QStringLiteral("проценты указаны, а год кредита нет"));
        object.PurchaseUsedBefore =
            objectCells.amount(row, ObjectUsedBefore, QStringLiteral("использовано ранее"), true);
        object.FirstYearUsed = objectCells.year(row, ObjectFirstYear, "год начала вычета", true);
        object.GivenByEmployers =
            amountsByYear(objectCells, cellText(*StringGrid2, row, ObjectGiven),
                          QStringLiteral("вычет от работодателей по годам"));
        input.Objects.push_back(object);
    }
    for (int row = 0; row < StringGrid2->rowCount(); ++row)
        if (input.Objects[std::size_t(row)].RightYear > last && last != 0)
            faults << QStringLiteral("%1: право возникло в %2 году, позже последнего года "
                                     "декларации (%3)")
                          .arg(rowPlace(ObjectsPlace, row))
                          .arg(input.Objects[std::size_t(row)].RightYear)
                          .arg(last);

    // The years given, and those between, so that a balance carries through.
    for (int year = first; year <= last && year != 0; ++year) {
        TRefundYearInput given;
        for (const TRefundYearInput &shown : m_shown.Input.Years)
            if (shown.Year == year)
                given = shown;
        given.Year = year;
        given.Incomes = incomes[year];
        input.Years.push_back(given);
    }
    if (!faults.isEmpty())
        return std::nullopt;
    // What the file would refuse is refused here too, so that every
    // declaration computed can be saved and read back.
    try {
        ParseDeclarationFile(DeclarationFileBytes(declaration), windowTitle(), WindowRules(),
                             rules);
    } catch (const EDeclarationFileError &error) {
        faults << error.Message();
        return std::nullopt;
    }
    return declaration;
}

void TForm10::Button1Click()
{
    QStringList faults;
    int incomeYear = 0;
    const std::optional<TDeclaration> declaration = ReadControls(faults, incomeYear);
    if (!declaration) {
        ShowMessage(QStringLiteral("Расчет не выполнен, исправьте:\n%1").arg(faults.join(u'\n')));
        return;
    }
    showResults(*declaration, incomeYear);
    PageControl1->setCurrentWidget(TabSheet4);
}

void TForm10::showResults(const TDeclaration &declaration, int incomeYear)
{
    m_record = ComputeRefund(declaration.Input, declaration.FilingDate, WindowRules(),
                             BuiltInRefundRules());
    m_computed = declaration;
    m_computedYear = incomeYear;
    m_stale = false;
    QStringList lines;
    lines << RefundHeadingText(QStringLiteral("за %1 год").arg(incomeYear), declaration, *m_record);
    for (const TRefundYearRecord &year : m_record->Years)
        lines << RefundYearLines(declaration, year, Separator);
    lines << RefundPlanLines(*m_record, Separator);
    Memo1->setPlainText(lines.join(u'\n'));

    StringGrid4->setRowCount(0);
    m_sheets.reset();
    for (const TRefundYearRecord &year : m_record->Years) {
        if (year.Year != incomeYear)
            continue;
        m_sheets = DeclarationSheets(declaration, year, Separator);
        StringGrid4->setToolTip(m_sheets->Heading);
        for (const TSheetLine &line : m_sheets->Lines) {
            for (const TSheetFigure &figure : line.Figures) {
                const int row = StringGrid4->rowCount();
                StringGrid4->insertRow(row);
                StringGrid4->setItem(row, SheetLine, readOnlyItem(line.Title));
                StringGrid4->item(row, SheetLine)->setToolTip(line.Title);
                StringGrid4->setItem(row, SheetFigure,
                                     readOnlyItem(figure.Note.isEmpty()
                                                      ? figure.Label
                                                      : figure.Label + u' ' + figure.Note));
                StringGrid4->setItem(row, SheetValue, readOnlyItem(figure.Value));
                StringGrid4->item(row, SheetValue)
                    ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                auto *copy = new QToolButton(StringGrid4);
                copy->setObjectName(QStringLiteral("CopyFigure%1").arg(row + 1));
                copy->setText(QStringLiteral("Копировать"));
                copy->setToolTip(QStringLiteral("Скопировать «%1»").arg(figure.Value));
                const QString value = figure.Value;
                connect(copy, &QToolButton::clicked, this,
                        [value] { QApplication::clipboard()->setText(value); });
                StringGrid4->setCellWidget(row, SheetCopy, copy);
            }
        }
    }
    Label3->setText(
        QStringLiteral("Рассчитано на %1.").arg(declaration.FilingDate.toString(u"dd.MM.yyyy")));
}

// The report of the last computation, written whole; the inputs it names are
// the ones the figures were computed from.
void TForm10::Button9Click()
{
    if (!m_record || m_stale) {
        ShowMessage(m_record ? QStringLiteral("Данные изменены после расчета: нажмите "
                                              "«Рассчитать», затем сохраните отчет.")
                             : QStringLiteral("Сначала нажмите «Рассчитать»."));
        return;
    }
    SaveDialog6->FileName = QStringLiteral("Вычеты за %1 год.pdf").arg(m_computedYear);
    if (!SaveDialog6->Execute())
        return;
    // The chart a page wide on A4 at 300 dots an inch.
    const TPdfImage chart{
        QStringLiteral("chart.png"),
        YearChartDrawer().RenderRefund(PictureOfRefund(*m_record), QSize(2000, 1250))};
    const QByteArray pdf =
        PdfOfHtml(DeclarationReportHtml(m_computed, m_computedYear, *m_record, chart.Name),
                  QStringLiteral("Налоговые вычеты за %1 год").arg(m_computedYear), {chart});
    const QString &fileName = SaveDialog6->FileName;
    SaveFileInRussian(fileName, [&] { WriteFileWhole(fileName, pdf); });
}

void TForm10::Button8Click()
{
    if (m_sheets)
        QApplication::clipboard()->setText(DeclarationSheetsText(*m_sheets));
}

void TForm10::controlsChanged()
{
    if (m_filling || !m_record)
        return;
    m_stale = true;
    Label3->setText(QStringLiteral("Данные изменены после расчета: нажмите «Рассчитать»."));
}

void TForm10::showKindHint()
{
    const int row = StringGrid1->currentRow();
    const QVariant kind =
        row < 0 ? QVariant() : CellData(*StringGrid1, row, ExpenseKind, Qt::UserRole);
    Label4->setText(
        kind.isValid()
            ? QStringLiteral("Подтверждают: %1.").arg(ExpenseKindHint(TExpenseKind(kind.toInt())))
            : QString());
}

// A new row, filled by the program, with the cursor on the cell to type first.
void TForm10::addRow(QTableWidget &grid, int column, const std::function<void(int year)> &append)
{
    // The year of the row above, or the declaration's.
    const int rows = grid.rowCount();
    const int year = rows > 0 && &grid != StringGrid2 ? cellText(grid, rows - 1, 0).toInt()
                                                      : ComboBox1->currentData().toInt();
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        append(year);
    }
    grid.setCurrentCell(rows, column);
    controlsChanged();
}

void TForm10::removeRow(QTableWidget &grid)
{
    if (grid.currentRow() >= 0)
        grid.removeRow(grid.currentRow());
    controlsChanged();
}

void TForm10::Button2Click()
{
    addRow(*StringGrid3, IncomeAgent,
           [this](int year) { appendIncomeRow(TRefundIncome(), year, QStringLiteral("введено")); });
}

void TForm10::Button3Click()
{
    removeRow(*StringGrid3);
}

// The справки read into the windows: each section at a rate of its year's
// scales as its agent's income; nothing is taken unless all can be.
void TForm10::Button10Click()
{
    std::vector<TTakenIncome> rows;
    std::map<int, TKopecks> childrenGiven;
    QString inn = m_shown.Input.Inn;
    for (const TIncomeStatement &statement : StatementsRead().Statements()) {
        if (ComboBox1->findData(statement.TaxYear) < 0)
            throw EAppError(QStringLiteral("Справка № %1 за %2 год: вычеты этого года программа "
                                           "не рассчитывает, она рассчитывает %3-%4 годы.")
                                .arg(statement.Number)
                                .arg(statement.TaxYear)
                                .arg(firstYear())
                                .arg(lastYear()));
        if (!inn.isEmpty() && !statement.Person.Inn.isEmpty() && statement.Person.Inn != inn)
            throw EAppError(QStringLiteral("Справка № %1 другого человека (ИНН %2, в декларации "
                                           "%3): доходы не добавлены.")
                                .arg(statement.Number, statement.Person.Inn, inn));
        if (inn.isEmpty())
            inn = statement.Person.Inn;
        const TRefundIncomes incomes = RefundIncomesOfStatement(
            statement, ResolveLawYear(WindowRules(), statement.TaxYear), WindowRules());
        for (const TRefundIncome &income : incomes.Incomes) {
            QString from = QStringLiteral("справка № %1").arg(statement.Number);
            if (income.Base != TRefundBase::Main)
                from += QStringLiteral(", ") + RefundBaseText(income.Base);
            rows.push_back({statement.TaxYear, income, from});
        }
        childrenGiven[statement.TaxYear] += incomes.ChildrenGiven;
    }
    m_shown.Input.Inn = inn;
    takeIncomes(rows, childrenGiven);
}

// The year the program computes from the table, the grounds and the year's
// details, by the law of the year chosen in the tax period window, or of the
// declaration's year under the program's own formulas.
void TForm10::Button11Click()
{
    const int year = ChosenPeriod().LawYear.value_or(ComboBox1->currentData().toInt());
    if (ComboBox1->findData(year) < 0)
        throw EAppError(QStringLiteral("Расчет за %1 год: вычеты этого года программа не "
                                       "рассчитывает, она рассчитывает %2-%3 годы.")
                            .arg(year)
                            .arg(firstYear())
                            .arg(lastYear()));
    const TRefundIncomes incomes = RefundIncomesOfYear(
        ComputeLawYear(CurrentTaxpayerYear(year), ResolveLawYear(WindowRules(), year)));
    if (incomes.Incomes.empty())
        throw EAppError(QStringLiteral("В расчете за %1 год нет дохода, который уменьшают вычеты: "
                                       "таблица доходов пуста или налогоплательщик весь год "
                                       "не резидент.")
                            .arg(year));
    std::vector<TTakenIncome> rows;
    for (const TRefundIncome &income : incomes.Incomes) {
        QString from = QStringLiteral("расчет программы");
        if (income.Base != TRefundBase::Main)
            from += QStringLiteral(", ") + RefundBaseText(income.Base);
        rows.push_back({year, income, from});
    }
    takeIncomes(rows, {{year, incomes.ChildrenGiven}});
}

void TForm10::Button4Click()
{
    addRow(*StringGrid1, ExpenseKind, [this](int year) {
        TRefundExpense expense;
        expense.Year = year;
        appendExpenseRow(expense);
        // The kind is still to choose.
        StringGrid1->setItem(StringGrid1->rowCount() - 1, ExpenseKind, textItem(QString()));
    });
}

void TForm10::Button5Click()
{
    removeRow(*StringGrid1);
}

void TForm10::Button6Click()
{
    addRow(*StringGrid2, ObjectName, [this](int year) {
        TRefundObject object;
        object.RightYear = year;
        appendObjectRow(object);
    });
}

void TForm10::Button7Click()
{
    removeRow(*StringGrid2);
}
