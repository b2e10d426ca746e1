// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>

// Column order of the table; the value is the 1-based column.
enum class TIncomeKind {
    Salary = 1,
    Bonus,
    Gift,
    MaterialAid,
    MedicinePayment,
    SanatoriumVoucher,
    BereavementAid,
};

// Where the table's amounts came from: typed (the sample year included), or
// a file of one kind.
enum class TTableSource { Typed, SalaryFile, YearFile, Statement };

// The incomes of one tax period: 12 months by 7 income kinds, each cell a text
// stored exactly as given; an empty text means "not filled in". It is also the
// item model the entry window's grid shows, so a change from anywhere (typing,
// reset, a salary file) is on screen at once. Months and kinds are 1-based.
class TIncomeTable final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int Months = 12;
    static constexpr int Kinds = 7;

    explicit TIncomeTable(QObject *parent = nullptr);

    const QString &Cell(int month, int kind) const { return m_cells[cellIndex(month, kind)]; }
    const QString &Cell(int month, TIncomeKind kind) const
    {
        return Cell(month, static_cast<int>(kind));
    }
    void SetCell(int month, int kind, const QString &text);
    void Clear();
    void FillSampleYear();
    int EmptyCellCount() const;
    bool IsComplete() const;
    // Every cell as FillSampleYear writes it.
    bool IsSampleYear() const;

    // The file the table was last read from or saved to; empty when none
    // was, or when the sample year was filled in since.
    const QString &FileName() const { return m_fileName; }
    // What kind of file that is; Typed when there is none.
    TTableSource Source() const { return m_source; }
    // Takes the table as it stands as the file's (an empty name for the
    // sample year): what ChangedSinceFile compares with.
    void MarkAsFile(const QString &fileName, TTableSource source = TTableSource::SalaryFile);
    bool ChangedSinceFile() const;
    // Amounts that are the user's: neither an empty table nor the sample year.
    bool HoldsOwnAmounts() const;
    // Amounts of the user's that are in no file: typed or changed since the
    // table was read, saved or filled with the sample year.
    bool HasUnsavedAmounts() const;

    static bool IsAcceptedKey(char16_t ch);
    // Every character of the text is an accepted key.
    static bool IsAcceptedText(const QString &text);
    static QString MonthCaption(int month);
    static QString KindCaption(int kind);

    // The item model: row r is month r + 1, column c is kind c + 1.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // MarkAsFile took the table as a file's, or as the sample year.
    void FileMarked();

private:
    static int cellIndex(int month, int kind) { return (month - 1) * Kinds + (kind - 1); }
    bool isCell(const QModelIndex &index) const;
    void announceAllChanged();

    std::array<QString, Months * Kinds> m_cells;
    QString m_fileName;
    TTableSource m_source = TTableSource::Typed;
    std::array<QString, Months * Kinds> m_fileCells;
};
