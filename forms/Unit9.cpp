// SPDX-License-Identifier: MIT

#include "forms/Unit9.h"

#include "forms/GridControls.h"
#include "forms/Windows.h"
#include "income/IncomeTable.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"
#include "tax/common/Conversions.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"
#include "tax/law/LawRules.h"
#include "tax/law/YearFile.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>
#include <utility>
#include <vector>

TForm9 *Form9 = nullptr;

namespace {

// A whole number typed with a spin box.
class TNumberDelegate final : public QStyledItemDelegate {
public:
    TNumberDelegate(QObject *parent, int minimum, int maximum)
        : QStyledItemDelegate(parent), m_minimum(minimum), m_maximum(maximum)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *spin = new QSpinBox(parent);
        spin->setRange(m_minimum, m_maximum);
        return spin;
    }

private:
    int m_minimum;
    int m_maximum;
};

QString monthName(int month)
{
    return TIncomeTable::MonthCaption(month);
}

TChoiceDelegate::TChoices monthChoices()
{
    TChoiceDelegate::TChoices choices;
    for (int month = 1; month <= 12; ++month)
        choices.emplace_back(monthName(month), month);
    return choices;
}

// "2012 — Суммы отпускных выплат"; the two kinds without a code by name alone.
QString codeText(const QString &code, const TRuleParameter &parameter)
{
    const bool numeric = !code.isEmpty() && code.front().isDigit();
    return numeric ? QStringLiteral("%1 — %2").arg(code, parameter.Description)
                   : parameter.Description;
}

// The codes in use in the chosen law year, or every code the rules know
// under the own formulas.
TChoiceDelegate::TChoices codeChoices(const std::optional<int> &year)
{
    TChoiceDelegate::TChoices choices;
    for (const auto &[code, parameter] : WindowRules().IncomeCodes) {
        if (year) {
            const TRuleEntry *entry = parameter.EntryOn(*year);
            if (entry == nullptr || std::holds_alternative<TNoValue>(entry->Value))
                continue;
        }
        choices.emplace_back(codeText(code, parameter), code);
    }
    return choices;
}

QTableWidgetItem *choiceItem(const QString &text, const QVariant &value)
{
    auto *item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, value);
    item->setToolTip(text);
    return item;
}

QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString kopecksText(TKopecks kopecks)
{
    return MoneyText(kopecks, u",");
}

bool cellChecked(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// "строка 2" of a grid, as the faults name it.
QString rowPlace(const QString &grid, int row)
{
    return QStringLiteral("%1, строка %2").arg(grid).arg(row + 1);
}

const QString ChildrenPlace = QStringLiteral("Дети");
const QString IncomesPlace = QStringLiteral("Прочие доходы");

// A fault of the shared checks as the window names its place.
QString windowFaultText(const TYearFault &fault)
{
    switch (fault.Part) {
    case TYearPart::Children:
    case TYearPart::Incomes: {
        const QString &grid = fault.Part == TYearPart::Children ? ChildrenPlace : IncomesPlace;
        const QString place = fault.Index >= 0 ? rowPlace(grid, fault.Index) : grid;
        return QStringLiteral("%1: %2").arg(place, fault.What);
    }
    case TYearPart::Employment:
        return QStringLiteral("Работа у этого работодателя: %1").arg(fault.What);
    case TYearPart::PreviousIncome:
        break;
    }
    return fault.What.left(1).toUpper() + fault.What.mid(1);
}

} // namespace

TForm9::TForm9(QWidget *parent) : TNoDefaultButtonDialog(parent)
{
    SetUpToolWindow(*this, "Form9", QStringLiteral("Сведения о годе"), QSize(720, 600),
                    TWindowSizing::Fixed);

    Label1 = PlaceControl<QLabel>(*this, "Label1", {8, 6, 704, 30});
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    createChildren();
    createEmployment();
    createIncomes();

    Label9 = PlaceControl<QLabel>(*this, "Label9", {8, 540, 704, 18});
    Label9->setAlignment(Qt::AlignCenter);
    QPalette warning = Label9->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    Label9->setPalette(warning);
    Button1 = PlaceButton(*this, "Button1", QStringLiteral("Применить"), {315, 566, 89, 25});

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    ConnectHandler(Button3, &QPushButton::clicked, this, &TForm9::Button3Click);
    ConnectHandler(Button4, &QPushButton::clicked, this, &TForm9::Button4Click);
    ConnectHandler(Button5, &QPushButton::clicked, this, &TForm9::Button5Click);
    ConnectHandler(Button6, &QPushButton::clicked, this, &TForm9::Button6Click);
    ConnectHandler(StringGrid1, &QTableWidget::itemChanged, this, &TForm9::childrenEdited);
    ConnectHandler(StringGrid2, &QTableWidget::itemChanged, this, &TForm9::controlsChanged);
    for (QComboBox *combo : {ComboBox1, ComboBox2, ComboBox3})
        ConnectHandler(combo, &QComboBox::currentIndexChanged, this, &TForm9::controlsChanged);
    ConnectHandler(Edit1, &QLineEdit::textChanged, this, &TForm9::controlsChanged);

    ShowDetails(YearDetails->Details());
}

void TForm9::createChildren()
{
    Label2 =
        PlaceLabel(*this, "Label2", QStringLiteral("Дети, на которых положен вычет:"), {8, 40});
    StringGrid1 = NewInputGrid(*this, "StringGrid1", {8, 58, 560, 140},
                               {QStringLiteral("Очередность"), QStringLiteral("Инвалид"),
                                QStringLiteral("Вычет получает"), QStringLiteral("Двойной вычет"),
                                QStringLiteral("С месяца"), QStringLiteral("По месяц")},
                               {85, 60, 100, 95, 90});
    StringGrid1->horizontalHeaderItem(ChildOrder)
        ->setToolTip(QStringLiteral("Очередность рождения: какой по счету ребенок среди всех "
                                    "детей, считая взрослых"));
    StringGrid1->horizontalHeaderItem(ChildDisabled)
        ->setToolTip(QStringLiteral("Ребенок-инвалид до 18 лет или учащийся очной формы "
                                    "инвалид I или II группы до 24 лет"));
    StringGrid1->horizontalHeaderItem(ChildCarer)
        ->setToolTip(QStringLiteral("Родитель, его супруг или усыновитель; опекун, попечитель, "
                                    "приемный родитель или его супруг"));
    StringGrid1->horizontalHeaderItem(ChildDouble)
        ->setToolTip(QStringLiteral("Единственный родитель, или второй родитель отказался от "
                                    "вычета"));
    StringGrid1->horizontalHeaderItem(ChildFrom)->setToolTip(
        QStringLiteral("Месяц рождения, усыновления или установления опеки"));
    StringGrid1->horizontalHeaderItem(ChildTo)->setToolTip(
        QStringLiteral("Декабрь года, в котором ребенку исполнится 18 (24 для "
                       "учащегося очно), или месяц, после которого право "
                       "кончается"));
    StringGrid1->setItemDelegateForColumn(ChildOrder, new TNumberDelegate(StringGrid1, 1, 99));
    StringGrid1->setItemDelegateForColumn(
        ChildCarer,
        new TChoiceDelegate(StringGrid1,
                            {{ChildCarerText(TChildCarer::Parent), int(TChildCarer::Parent)},
                             {ChildCarerText(TChildCarer::Guardian), int(TChildCarer::Guardian)}}));
    StringGrid1->setItemDelegateForColumn(ChildFrom,
                                          new TChoiceDelegate(StringGrid1, monthChoices()));
    StringGrid1->setItemDelegateForColumn(ChildTo,
                                          new TChoiceDelegate(StringGrid1, monthChoices()));

    Button2 = PlaceButton(*this, "Button2", QStringLiteral("Добавить ребенка"), {576, 58, 136, 25});
    Button3 = PlaceButton(*this, "Button3", QStringLiteral("Удалить ребенка"), {576, 88, 136, 25});
    Button6 =
        PlaceButton(*this, "Button6", QStringLiteral("Из окна оснований"), {576, 118, 136, 25});
    Button6->setToolTip(QStringLiteral("Дети по окну «Указание оснований на получ. ст. нал. выч.»: "
                                       "их число, ребенок-инвалид, отказ другого родителя"));
    Label3 = PlaceControl<QLabel>(*this, "Label3", {8, 202, 704, 30});
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TForm9::createEmployment()
{
    Label4 =
        PlaceLabel(*this, "Label4",
                   QStringLiteral("Первый месяц работы у этого работодателя в году:"), {8, 244});
    ComboBox1 = PlaceControl<QComboBox>(*this, "ComboBox1", {300, 240, 110, 22});
    Label5 = PlaceLabel(*this, "Label5", QStringLiteral("последний:"), {424, 244});
    ComboBox2 = PlaceControl<QComboBox>(*this, "ComboBox2", {490, 240, 110, 22});
    for (int month = 1; month <= 12; ++month) {
        ComboBox1->addItem(monthName(month), month);
        ComboBox2->addItem(monthName(month), month);
    }
    Label6 =
        PlaceLabel(*this, "Label6",
                   QStringLiteral("Доход у прежних работодателей в этом году, руб.:"), {8, 276});
    Edit1 = PlaceControl<QLineEdit>(*this, "Edit1", {300, 272, 140, 22});
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setToolTip(QStringLiteral("Облагаемый доход, полученный в этом году до прихода к этому "
                                     "работодателю: он учитывается в пределах дохода для вычетов"));
    Label7 = PlaceLabel(*this, "Label7", QStringLiteral("Налоговый резидент:"), {8, 308});
    ComboBox3 = PlaceControl<QComboBox>(*this, "ComboBox3", {300, 304, 200, 22});
    ComboBox3->addItem(QStringLiteral("резидент весь год"), 1);
    for (int month = 2; month <= 12; ++month)
        ComboBox3->addItem(QStringLiteral("резидент с ") + MonthGenitiveText(month), month);
    ComboBox3->addItem(QStringLiteral("нерезидент весь год"), NonResidentAllYear);
    Label4->setBuddy(ComboBox1);
    Label5->setBuddy(ComboBox2);
    Label6->setBuddy(Edit1);
    Label7->setBuddy(ComboBox3);
}

void TForm9::createIncomes()
{
    Label8 = PlaceWrappedLabel(
        *this, "Label8",
        QStringLiteral("Прочие доходы по кодам справки о доходах, в рублях и копейках, в месяце "
                       "получения дохода (ст. 223 НК РФ, см. подсказку «Месяц»); оклад, премия и "
                       "другие виды таблицы вводятся в окне ввода доходов:"),
        {8, 340}, 704);
    StringGrid2 = NewInputGrid(*this, "StringGrid2", {8, 374, 560, 160},
                               {QStringLiteral("Месяц"), QStringLiteral("Код дохода"),
                                QStringLiteral("Сумма, руб."), QStringLiteral("Ребенок")},
                               {90, 260, 100});
    StringGrid2->horizontalHeaderItem(IncomeMonth)
        ->setToolTip(IncomeMonthText(2023) + u'\n' + IncomeMonthText(2022));
    StringGrid2->horizontalHeaderItem(IncomeChild)
        ->setToolTip(QStringLiteral("Для помощи при рождении ребенка (2762): номер ребенка, на "
                                    "которого она выплачена"));
    StringGrid2->setItemDelegateForColumn(IncomeMonth,
                                          new TChoiceDelegate(StringGrid2, monthChoices()));
    m_codeChoices = new TChoiceDelegate(StringGrid2, codeChoices(std::nullopt));
    StringGrid2->setItemDelegateForColumn(IncomeCode, m_codeChoices);
    Button4 = PlaceButton(*this, "Button4", QStringLiteral("Добавить доход"), {576, 374, 136, 25});
    Button5 = PlaceButton(*this, "Button5", QStringLiteral("Удалить доход"), {576, 404, 136, 25});
}

void TForm9::GroundsChanged()
{
    if (m_childrenFollowBasis)
        showChildren(ChildrenOfBasis(DeductionGrounds()), true);
}

void TForm9::PeriodChanged()
{
    showPeriod();
}

void TForm9::DetailsApplied()
{
    controlsChanged();
}

void TForm9::showPeriod()
{
    const std::optional<int> year = ChosenPeriod().LawYear;
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, year ? palette.color(QPalette::Text) : Qt::darkRed);
    Label1->setPalette(palette);
    Label1->setText(
        year ? QStringLiteral("Сведения для расчета по закону %1 года: вместе с таблицей доходов и "
                              "основаниями для вычетов их используют расчет, пояснения, сверка, "
                              "печать и отчет.")
                   .arg(*year)
             : QStringLiteral("Выбраны формулы программы: они используют окно «Указание оснований "
                              "на получ. ст. нал. выч.», а не эти сведения. Год закона выбирается "
                              "в «Налоговый период»."));
    m_codeChoices->SetChoices(codeChoices(year));
    // Codes shown by the names of the year chosen now.
    const QScopedValueRollback<bool> filling(m_filling, true);
    for (int row = 0; row < StringGrid2->rowCount(); ++row) {
        QTableWidgetItem *item = StringGrid2->item(row, IncomeCode);
        if (item && !item->data(Qt::UserRole).toString().isEmpty()) {
            item->setText(m_codeChoices->TextOf(item->data(Qt::UserRole)));
            item->setToolTip(item->text());
        }
    }
}

void TForm9::showChildren(const std::vector<TYearChild> &children, bool followBasis)
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        StringGrid1->setRowCount(0);
        for (const TYearChild &child : children)
            appendChildRow(child);
    }
    m_childrenFollowBasis = followBasis;
    controlsChanged();
}

void TForm9::appendChildRow(const TYearChild &child)
{
    const int row = StringGrid1->rowCount();
    StringGrid1->insertRow(row);
    auto *order = new QTableWidgetItem;
    order->setData(Qt::EditRole, child.Order);
    StringGrid1->setItem(row, ChildOrder, order);
    StringGrid1->setItem(row, ChildDisabled, checkItem(child.Disabled));
    StringGrid1->setItem(row, ChildCarer,
                         choiceItem(ChildCarerText(child.Carer), int(child.Carer)));
    StringGrid1->setItem(row, ChildDouble, checkItem(child.Double));
    StringGrid1->setItem(row, ChildFrom, choiceItem(monthName(child.FromMonth), child.FromMonth));
    StringGrid1->setItem(row, ChildTo, choiceItem(monthName(child.ToMonth), child.ToMonth));
}

void TForm9::appendIncomeRow(const TYearIncome &income)
{
    const int row = StringGrid2->rowCount();
    StringGrid2->insertRow(row);
    StringGrid2->setItem(row, IncomeMonth, choiceItem(monthName(income.Month), income.Month));
    StringGrid2->setItem(
        row, IncomeCode,
        choiceItem(income.Code.isEmpty() ? QString() : m_codeChoices->TextOf(income.Code),
                   income.Code));
    StringGrid2->setItem(
        row, IncomeAmount,
        new QTableWidgetItem(income.Code.isEmpty() ? QString() : kopecksText(income.Amount)));
    StringGrid2->item(row, IncomeAmount)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StringGrid2->setItem(
        row, IncomeChild,
        new QTableWidgetItem(income.Child == 0 ? QString() : QString::number(income.Child)));
}

void TForm9::ShowDetails(const TYearDetails &details)
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        showPeriod();
        ComboBox1->setCurrentIndex(details.FirstMonth - 1);
        ComboBox2->setCurrentIndex(details.LastMonth - 1);
        Edit1->setText(kopecksText(details.PreviousIncome));
        ComboBox3->setCurrentIndex(ComboBox3->findData(details.ResidentFromMonth));
        StringGrid2->setRowCount(0);
        for (const TYearIncome &income : details.Incomes)
            appendIncomeRow(income);
    }
    if (details.OwnChildren)
        showChildren(details.Children, false);
    else
        showChildren(ChildrenOfBasis(DeductionGrounds()), true);
}

std::optional<TYearDetails> TForm9::ReadControls(QStringList &faults) const
{
    faults.clear();
    TYearDetails details;

    // What the controls hold as details: a text that is no amount or no
    // child's number is a fault of its own, named where the checks the year
    // file shares would name that field.
    details.OwnChildren = !m_childrenFollowBasis;
    for (int row = 0; details.OwnChildren && row < StringGrid1->rowCount(); ++row) {
        TYearChild child;
        bool number = false;
        child.Order = CellData(*StringGrid1, row, ChildOrder, Qt::EditRole).toInt(&number);
        if (!number)
            child.Order = 0;
        child.Disabled = cellChecked(*StringGrid1, row, ChildDisabled);
        child.Carer = TChildCarer(CellData(*StringGrid1, row, ChildCarer, Qt::UserRole).toInt());
        child.Double = cellChecked(*StringGrid1, row, ChildDouble);
        child.FromMonth = CellData(*StringGrid1, row, ChildFrom, Qt::UserRole).toInt();
        child.ToMonth = CellData(*StringGrid1, row, ChildTo, Qt::UserRole).toInt();
        details.Children.push_back(child);
    }

    details.FirstMonth = ComboBox1->currentData().toInt();
    details.LastMonth = ComboBox2->currentData().toInt();

    QString previousFault;
    const QString previous = Edit1->text().trimmed();
    if (!previous.isEmpty()) {
        if (const std::optional<TKopecks> kopecks = ParseRoublesText(previous))
            details.PreviousIncome = *kopecks;
        else
            previousFault = QStringLiteral("Доход у прежних работодателей: «%1» — не сумма в "
                                           "рублях и копейках (например, 480000 или 47781,58)")
                                .arg(previous.left(40));
    }

    details.ResidentFromMonth = ComboBox3->currentData().toInt();

    std::vector<QStringList> incomeFaults(std::size_t(StringGrid2->rowCount()));
    for (int row = 0; row < StringGrid2->rowCount(); ++row) {
        const QString place = rowPlace(IncomesPlace, row);
        QStringList &rowFaults = incomeFaults[std::size_t(row)];
        TYearIncome income;
        income.Month = CellData(*StringGrid2, row, IncomeMonth, Qt::UserRole).toInt();
        income.Code = CellData(*StringGrid2, row, IncomeCode, Qt::UserRole).toString();
        const QString amount =
            CellData(*StringGrid2, row, IncomeAmount, Qt::DisplayRole).toString().trimmed();
        const std::optional<TKopecks> kopecks = ParseRoublesText(amount);
        if (amount.isEmpty())
            rowFaults << QStringLiteral("%1: не указана сумма").arg(place);
        else if (!kopecks)
            rowFaults << QStringLiteral("%1: «%2» — не сумма в рублях и копейках (например, "
                                        "47781,58 или -1000 для исправления)")
                             .arg(place, amount.left(40));
        else
            income.Amount = *kopecks;
        const QString child =
            CellData(*StringGrid2, row, IncomeChild, Qt::DisplayRole).toString().trimmed();
        if (!child.isEmpty()) {
            bool number = false;
            income.Child = child.toInt(&number);
            if (!number || income.Child < 1 || income.Child > 99)
                rowFaults << QStringLiteral("%1: номер ребенка должен быть числом от 1 до 99, а "
                                            "не «%2»")
                                 .arg(place, child.left(20));
        }
        details.Incomes.push_back(income);
    }

    // The checks the year file shares, the controls' own faults each in its
    // field's place among them. The table's 84 cells are payments of the year
    // too.
    constexpr int TableIncomes = TIncomeTable::Months * TIncomeTable::Kinds;
    const std::vector<TYearFault> checked = YearDetailsFaults(
        details, ChosenPeriod().LawYear, WindowRules(), MaxYearIncomes - TableIncomes);
    std::size_t nextRow = 0;
    const auto rowsBefore = [&](std::size_t row) {
        for (; nextRow < row && nextRow < incomeFaults.size(); ++nextRow)
            faults << incomeFaults[nextRow];
    };
    const auto previousNow = [&] {
        if (!previousFault.isEmpty())
            faults << std::exchange(previousFault, QString());
    };
    for (const TYearFault &fault : checked) {
        if (fault.Part == TYearPart::Incomes)
            previousNow();
        if (fault.Part == TYearPart::Incomes && fault.Index >= 0)
            rowsBefore(std::size_t(fault.Index));
        faults << windowFaultText(fault);
    }
    previousNow();
    rowsBefore(incomeFaults.size());
    if (!faults.isEmpty())
        return std::nullopt;
    return details;
}

bool TForm9::HasUnappliedChanges() const
{
    QStringList faults;
    const std::optional<TYearDetails> details = ReadControls(faults);
    return !details || *details != YearDetails->Details();
}

void TForm9::controlsChanged()
{
    if (m_filling)
        return;
    Label3->setText(m_childrenFollowBasis
                        ? QStringLiteral("Дети — по окну «Указание оснований на получ. ст. нал. "
                                         "выч.»: его изменения меняют этот список, пока список не "
                                         "изменен здесь.")
                        : QStringLiteral("Дети заданы здесь: окно «Указание оснований на получ. "
                                         "ст. нал. выч.» их не меняет; «Из окна оснований» "
                                         "вернет его детей."));
    Label9->setText(HasUnappliedChanges()
                        ? QStringLiteral("Изменения не применены: нажмите «Применить».")
                        : QString());
}

void TForm9::childrenEdited()
{
    if (m_filling)
        return;
    m_childrenFollowBasis = false;
    controlsChanged();
}

// Payments typed in months before the first at this employer cannot be its
// own: offered to count as what earlier employers paid (art. 218 p. 3).
void TForm9::offerEarlierEmployers(TYearDetails &details) const
{
    TKopecks before = 0;
    for (const TYearIncome &income : details.Incomes) {
        if (income.Month < details.FirstMonth)
            before += income.Amount;
    }
    if (before <= 0 ||
        AskYesNo(QStringLiteral("Доходы в месяцах до %1 (%2) — до начала работы у этого "
                                "работодателя, и выплатить их он не мог. Считать их доходом у "
                                "прежних работодателей?")
                     .arg(MonthGenitiveText(details.FirstMonth), KopecksRubText(before))) !=
            TQuestionAnswer::Yes)
        return;
    details.PreviousIncome += before;
    std::erase_if(details.Incomes, [&details](const TYearIncome &income) {
        return income.Month < details.FirstMonth;
    });
}

void TForm9::Button1Click()
{
    QStringList faults;
    std::optional<TYearDetails> details = ReadControls(faults);
    if (!details) {
        ShowMessage(
            QStringLiteral("Сведения о годе не применены, исправьте:\n%1").arg(faults.join(u'\n')));
        return;
    }
    const TYearDetails typed = *details;
    offerEarlierEmployers(*details);
    YearDetails->SetDetails(*details);
    if (*details != typed)
        ShowDetails(*details);
    controlsChanged();
}

void TForm9::Button2Click()
{
    // The new child comes after the last one; the others stay as typed.
    int order = 1;
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        order = std::max(order, CellData(*StringGrid1, row, ChildOrder, Qt::EditRole).toInt() + 1);
    TYearChild child;
    child.Order = std::min(order, 99);
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        appendChildRow(child);
    }
    StringGrid1->setCurrentCell(StringGrid1->rowCount() - 1, ChildOrder);
    childrenEdited();
}

void TForm9::Button3Click()
{
    const int row = StringGrid1->currentRow();
    if (row < 0)
        return;
    StringGrid1->removeRow(row);
    childrenEdited();
}

void TForm9::Button4Click()
{
    // A new payment in the month of the one above it, the code still to choose.
    const int rows = StringGrid2->rowCount();
    TYearIncome income;
    income.Month =
        rows > 0 ? CellData(*StringGrid2, rows - 1, IncomeMonth, Qt::UserRole).toInt() : 1;
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        appendIncomeRow(income);
    }
    StringGrid2->setCurrentCell(rows, IncomeCode);
    controlsChanged();
}

void TForm9::Button5Click()
{
    const int row = StringGrid2->currentRow();
    if (row < 0)
        return;
    StringGrid2->removeRow(row);
    controlsChanged();
}

// Children typed here are the user's work: the grounds' children replace
// them only when the user says so.
void TForm9::Button6Click()
{
    const std::vector<TYearChild> basis = ChildrenOfBasis(DeductionGrounds());
    if (!m_childrenFollowBasis && StringGrid1->rowCount() > 0) {
        QStringList faults;
        const std::optional<TYearDetails> typed = ReadControls(faults);
        if ((!typed || typed->Children != basis) &&
            AskYesNo(QStringLiteral("Дети, заданные в этом окне, будут заменены детьми окна "
                                    "«Указание оснований на получ. ст. нал. выч.».\n"
                                    "Заменить их?")) != TQuestionAnswer::Yes)
            return;
    }
    showChildren(basis, true);
}

// Each showing keeps what was left typed: it counts only once applied, and
// the window says so.
void TForm9::FormShow()
{
    showPeriod();
    controlsChanged();
}

void TForm9::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
    TNoDefaultButtonDialog::showEvent(event);
}

void TForm9::closeEvent(QCloseEvent *event)
{
    // What was typed stays in the window; it counts only once applied.
    bool mayClose = true;
    Guarded([&] { mayClose = OfferToApply(QStringLiteral("Применить их сейчас?")); });
    if (mayClose)
        TNoDefaultButtonDialog::closeEvent(event);
    else
        event->ignore();
}

bool TForm9::OfferToApply(const QString &question)
{
    if (!HasUnappliedChanges())
        return true;
    switch (
        AskYesNoCancel(QStringLiteral("Изменения сведений о годе не применены.\n") + question)) {
    case TQuestionAnswer::Yes:
        Button1Click();
        return !HasUnappliedChanges();
    case TQuestionAnswer::No:
        return true;
    default:
        return false;
    }
}
