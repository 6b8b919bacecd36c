#pragma once

// The ticks of one item category's model as INI masks (group "Tasks"): one
// or two 32-bit keys named "Task<n>" + a suffix, written as unsigned decimal
// numbers. The category says which bit a row stands for and which rows the
// switch state counts; saving, loading and the switch state are the same for
// all four.

#include <QList>
#include <QString>
#include <QStringList>

class QStandardItem;
class QStandardItemModel;

class CategoryTickMask
{
public:
    // The bit of a tickable row (its column-0 item): 0 to 31 in the first
    // key, 32 to 63 in the second; -1 when the row has none.
    using BitOf = int (*)(const QStandardItem* item);
    using RowTest = bool (*)(const QStandardItem* item);

    // `childRows`: the tickable rows are the children of the top-level rows
    // (a loaded child also checks its parent); otherwise the top-level rows.
    // `counts`: the row takes part in the switch state. `loadable`: a set
    // bit may check the row.
    // A RowTest that holds for every row.
    static bool everyRow(const QStandardItem* item);

    CategoryTickMask(int category, const QStringList& keySuffixes, bool childRows, BitOf bitOf, RowTest counts,
                     RowTest loadable);

    // Writes every key under prefix + suffix with the save that follows: the
    // bits of the rows that are checked (check state 2), 0 when none is.
    // Without a model nothing.
    void save(const QStandardItemModel* model, const QString& prefix) const;
    // Reads the keys of "Task<taskNumber>", unless `ticksLoaded` already
    // holds. For task 0 or 1 with a model: checks every loadable row whose
    // bit is set (rows whose bit is clear keep their state), sets
    // `ticksLoaded` and gives the switch state to that task's panel. Other
    // tasks tick nothing and leave `ticksLoaded` false.
    void load(QStandardItemModel* model, int taskNumber, bool& ticksLoaded) const;
    // 2 when every counted row is checked or none is counted, 1 when some
    // are, 0 when none are.
    int switchState(const QStandardItemModel* model) const;

private:
    QList<QStandardItem*> tickableRows(const QStandardItemModel* model) const;
    QString key(const QString& prefix, int keyIndex) const;

    int m_category;
    QStringList m_keySuffixes;
    bool m_childRows;
    BitOf m_bitOf;
    RowTest m_counts;
    RowTest m_loadable;
};
