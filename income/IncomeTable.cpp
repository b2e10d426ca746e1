// SPDX-License-Identifier: MIT

#include "income/IncomeTable.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr std::array<const char16_t *, TIncomeTable::Months> MonthCaptions = {
    u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
    u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь",
};

constexpr std::array<const char16_t *, TIncomeTable::Kinds> KindCaptions = {
    u"Оклад",
    u"Премия",
    u"Подарок",
    u"Материальная помощь",
    u"Оплата лекарства, назначенного лечащим врачом",
    u"Оплата путевки в санаторий на территории Рф за счет собственных средств организации",
    u"Единовременная материальная помощь в связи со смертью члена семьи",
};

// The sample year, month by month, kinds in column order.
constexpr int SampleYear[TIncomeTable::Months][TIncomeTable::Kinds] = {
    {180000, 0, 0, 0, 0, 0, 0},         {180000, 0, 0, 90000, 0, 0, 0},
    {180000, 27000, 13500, 0, 0, 0, 0}, {180000, 0, 0, 0, 0, 90000, 0},
    {180000, 0, 0, 0, 0, 0, 135000},    {180000, 0, 0, 0, 0, 0, 0},
    {180000, 54000, 0, 0, 0, 0, 0},     {180000, 0, 0, 0, 18000, 0, 0},
    {180000, 0, 0, 0, 0, 0, 0},         {180000, 0, 0, 108000, 0, 0, 0},
    {180000, 0, 27000, 0, 0, 0, 0},     {180000, 36000, 13500, 0, 0, 0, 0},
};

} // namespace

TIncomeTable::TIncomeTable(QObject *parent) : QAbstractTableModel(parent) {}

void TIncomeTable::SetCell(int month, int kind, const QString &text)
{
    QString &cell = m_cells[cellIndex(month, kind)];
    if (cell == text)
        return;
    cell = text;
    const QModelIndex changed = createIndex(month - 1, kind - 1);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void TIncomeTable::Clear()
{
    for (QString &cell : m_cells)
        cell.clear();
    announceAllChanged();
}

void TIncomeTable::FillSampleYear()
{
    for (int month = 1; month <= Months; ++month) {
        for (int kind = 1; kind <= Kinds; ++kind)
            m_cells[cellIndex(month, kind)] = QString::number(SampleYear[month - 1][kind - 1]);
    }
    announceAllChanged();
}

bool TIncomeTable::IsSampleYear() const
{
    for (int month = 1; month <= Months; ++month) {
        for (int kind = 1; kind <= Kinds; ++kind) {
            if (m_cells[cellIndex(month, kind)] != QString::number(SampleYear[month - 1][kind - 1]))
                return false;
        }
    }
    return true;
}

int TIncomeTable::EmptyCellCount() const
{
    int count = 0;
    for (const QString &cell : m_cells)
        count += cell.isEmpty() ? 1 : 0;
    return count;
}

bool TIncomeTable::IsComplete() const
{
    for (const QString &cell : m_cells) {
        if (cell.isEmpty())
            return false;
    }
    return true;
}

bool TIncomeTable::IsAcceptedKey(char16_t ch)
{
    return ch == 8 || (ch >= u'0' && ch <= u'9');
}

bool TIncomeTable::IsAcceptedText(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return IsAcceptedKey(character.unicode()); });
}

QString TIncomeTable::MonthCaption(int month)
{
    return QString::fromUtf16(MonthCaptions.at(month - 1));
}

QString TIncomeTable::KindCaption(int kind)
{
    return QString::fromUtf16(KindCaptions.at(kind - 1));
}

int TIncomeTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Months;
}

int TIncomeTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Kinds;
}

QVariant TIncomeTable::data(const QModelIndex &index, int role) const
{
    if (!isCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Cell(index.row() + 1, index.column() + 1);
}

bool TIncomeTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isCell(index) || role != Qt::EditRole)
        return false;
    SetCell(index.row() + 1, index.column() + 1, value.toString());
    return true;
}

Qt::ItemFlags TIncomeTable::flags(const QModelIndex &index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TIncomeTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < Kinds)
        return KindCaption(section + 1);
    if (orientation == Qt::Vertical && section >= 0 && section < Months)
        return MonthCaption(section + 1);
    return {};
}

// Views ask about the root index as a matter of course; only a foreign or
// out-of-range index is a mistake worth checkIndex's warning.
bool TIncomeTable::isCell(const QModelIndex &index) const
{
    return index.isValid() && checkIndex(index);
}

void TIncomeTable::announceAllChanged()
{
    Q_EMIT dataChanged(createIndex(0, 0), createIndex(Months - 1, Kinds - 1),
                       {Qt::DisplayRole, Qt::EditRole});
}

void TIncomeTable::MarkAsFile(const QString &fileName, TTableSource source)
{
    m_fileName = fileName;
    m_source = fileName.isEmpty() ? TTableSource::Typed : source;
    m_fileCells = m_cells;
    Q_EMIT FileMarked();
}

bool TIncomeTable::ChangedSinceFile() const
{
    return m_cells != m_fileCells;
}

bool TIncomeTable::HoldsOwnAmounts() const
{
    return EmptyCellCount() < Months * Kinds && !IsSampleYear();
}

bool TIncomeTable::HasUnsavedAmounts() const
{
    return HoldsOwnAmounts() && ChangedSinceFile();
}
