/*
 * Saves and loads a category's ticks as bit masks in the "Tasks" settings and works out the switch
 * state. One row's bit comes from the category's BitOf function; bit / 32 picks the key and bit %
 * 32 the bit within it. load runs at most once per model (ticksLoaded), and hands the switch state
 * to TaskController.
 */
#include "categories/CategoryTickMask.h"

#include "core/SettingsStore.h"
#include "core/TaskController.h"

#include <QStandardItemModel>

namespace {

// Bit 37 lands in key 1 (37 / 32) as bit 5 (37 % 32), that is value 32.
constexpr int kBitsPerKey = 32;

bool isChecked(const QStandardItem* item)
{
    // Only a full check counts; a PartiallyChecked row reads 1 and is not ticked.
    return item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

}  // namespace

bool CategoryTickMask::everyRow(const QStandardItem*)
{
    return true;
}

CategoryTickMask::CategoryTickMask(int category, const QStringList& keySuffixes, bool childRows, BitOf bitOf,
                                   RowTest counts, RowTest loadable)
    : m_category(category),
      m_keySuffixes(keySuffixes),
      m_childRows(childRows),
      m_bitOf(bitOf),
      m_counts(counts),
      m_loadable(loadable)
{}

QString CategoryTickMask::key(const QString& prefix, int keyIndex) const
{
    return prefix + m_keySuffixes.at(keyIndex);
}

QList<QStandardItem*> CategoryTickMask::tickableRows(const QStandardItemModel* model) const
{
    QList<QStandardItem*> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r, 0);
        if (!top)
            continue;
        // Without child rows each top-level row is a tickable row itself; with them, only the
        // children are, never their parents.
        if (!m_childRows) {
            rows.append(top);
            continue;
        }
        for (int c = 0; c < top->rowCount(); ++c) {
            if (QStandardItem* child = top->child(c, 0))
                rows.append(child);
        }
    }
    return rows;
}

void CategoryTickMask::save(const QStandardItemModel* model, const QString& prefix) const
{
    if (!model)
        return;
    // One mask per key suffix, all starting at 0, so a key whose rows are all unticked is still
    // written, as 0.
    QList<quint32> masks(m_keySuffixes.size(), 0);
    for (const QStandardItem* row : tickableRows(model)) {
        const int bit = m_bitOf(row);
        // A negative bit, or one past the last key (64 or more with two keys), is dropped.
        if (isChecked(row) && bit >= 0 && bit / kBitsPerKey < masks.size())
            masks[bit / kBitsPerKey] |= quint32(1) << (bit % kBitsPerKey);
    }
    for (int k = 0; k < masks.size(); ++k)
        SettingsStore::writeTasksValue(key(prefix, k), masks.at(k));
}

void CategoryTickMask::load(QStandardItemModel* model, int taskNumber, bool& ticksLoaded) const
{
    if (ticksLoaded)
        return;
    const QString prefix = QStringLiteral("Task%1").arg(taskNumber);
    QList<quint32> masks;
    for (int k = 0; k < m_keySuffixes.size(); ++k)
        masks.append(SettingsStore::readTasksValue(key(prefix, k)));
    // Only the two tasks' ticks belong in the models.
    if ((taskNumber != 0 && taskNumber != 1) || !model)
        return;
    for (QStandardItem* row : tickableRows(model)) {
        const int bit = m_bitOf(row);
        // Rows with no bit, a bit past the keys, or that the category will not load (as a system
        // item without rights) keep their state.
        if (bit < 0 || bit / kBitsPerKey >= masks.size() || !m_loadable(row))
            continue;
        if (!(masks.at(bit / kBitsPerKey) & (quint32(1) << (bit % kBitsPerKey))))
            continue;
        row->setCheckState(Qt::Checked);
        if (QStandardItem* parent = row->parent())
            parent->setCheckState(Qt::Checked);
    }
    // Set only after ticking, so later calls leave the user's ticks alone.
    ticksLoaded = true;
    TaskController::instance()->setTaskCategoryState(taskNumber, m_category, switchState(model));
}

int CategoryTickMask::switchState(const QStandardItemModel* model) const
{
    int counted = 0;
    int checked = 0;
    if (model) {
        for (const QStandardItem* row : tickableRows(model)) {
            if (!m_counts(row))
                continue;
            ++counted;
            if (isChecked(row))
                ++checked;
        }
    }
    // With no counted rows, 0 == 0 gives 2; with 3 of 5 counted rows checked it gives 1.
    if (checked == counted)
        return 2;
    return checked > 0 ? 1 : 0;
}
