/*
 * Reads and writes ticks only through Qt::CheckStateRole, so a partially checked row counts as
 * unticked. Both state functions only count rows and hand the totals to stateOf, which turns them
 * into a switch state. syncBrowserTicks is the one function that writes, and it does so through
 * setData, so a model that refuses a write leaves its rows as they were.
 */
#include "core/CategoryTreeTicks.h"

#include <QAbstractItemModel>

namespace {

bool isTicked(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Equal counts are tested first, so nothing counted gives 2. For example, 0 of 0 gives 2, 3 of 5
// gives 1 and 0 of 5 gives 0.
int stateOf(int ticked, int counted)
{
    if (ticked == counted)
        return 2;
    return ticked > 0 ? 1 : 0;
}

}  // namespace

int CategoryTreeTicks::categoryOf(const QAbstractItemModel* model)
{
    if (!model)
        return -1;
    // The index into this array is the category number, so the order must stay drives, browsers,
    // system items, applications.
    static const char* const kNames[] = {"CategoryHddModel", "CategoryInternetModel", "CategorySystemModel",
                                         "CategoryAppModel"};
    const QString name = model->objectName();
    for (int category = 0; category < 4; ++category) {
        if (name == QLatin1String(kNames[category]))
            return category;
    }
    return -1;
}

void CategoryTreeTicks::syncBrowserTicks(QAbstractItemModel* model, const QModelIndex& index)
{
    if (!model || !index.isValid())
        return;
    if (model->hasChildren(index)) {
        // The browser row's state is copied as read, so a partially checked browser passes that
        // partial state down to every trace row.
        const QVariant state = index.data(Qt::CheckStateRole);
        for (int row = 0; row < model->rowCount(index); ++row)
            model->setData(model->index(row, 0, index), state, Qt::CheckStateRole);
        return;
    }
    const QModelIndex parent = index.parent();
    if (!parent.isValid())
        return;
    if (isTicked(index)) {
        model->setData(parent, int(Qt::Checked), Qt::CheckStateRole);
        return;
    }
    // Reached only when the toggled trace row is now unticked: the parent stays ticked while any
    // sibling is still ticked.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (isTicked(model->index(row, 0, parent)))
            return;
    }
    model->setData(parent, int(Qt::Unchecked), Qt::CheckStateRole);
}

int CategoryTreeTicks::flatState(const QAbstractItemModel* model, const std::function<bool(const QString&)>& counts)
{
    int counted = 0;
    int ticked = 0;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex item = model->index(row, 0);
        // The filter sees column 0's display text; a row it rejects counts neither as ticked nor
        // as counted.
        if (counts && !counts(item.data(Qt::DisplayRole).toString()))
            continue;
        ++counted;
        if (isTicked(item))
            ++ticked;
    }
    return stateOf(ticked, counted);
}

int CategoryTreeTicks::traceState(const QAbstractItemModel* model)
{
    int counted = 0;
    int ticked = 0;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex browser = model->index(row, 0);
        for (int trace = 0; trace < model->rowCount(browser); ++trace) {
            ++counted;
            if (isTicked(model->index(trace, 0, browser)))
                ++ticked;
        }
    }
    return stateOf(ticked, counted);
}
