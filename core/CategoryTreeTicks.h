#pragma once

// The ticks of a category tree's model as a click leaves them: the model's
// kind, browser rows kept in step with their trace rows, and the state of
// the category's switch (0 off, 1 partly on, 2 on). Any item model serves,
// through its check-state role; a row counts as ticked only when fully
// checked. GUI thread.

#include <QString>

#include <functional>

class QAbstractItemModel;
class QModelIndex;

class CategoryTreeTicks
{
public:
    // The category a model belongs to, by its object name: 0 drives, 1
    // browsers, 2 system items, 3 applications; -1 for any other model.
    static int categoryOf(const QAbstractItemModel* model);

    // After the view toggled `index`: a browser row (one with children) gives
    // its check state to each of its trace rows; any other row ticks its
    // parent when it is now ticked, and unticks it when the parent has no
    // trace rows or none of them is ticked any more.
    static void syncBrowserTicks(QAbstractItemModel* model, const QModelIndex& index);

    // Over the top-level rows that `counts` accepts (by their column-0
    // text; null accepts all): 2 when all are ticked or none counts, 1 when
    // some are, 0 when none is.
    static int flatState(const QAbstractItemModel* model, const std::function<bool(const QString&)>& counts);
    // The same over the trace rows of every browser row, the browser rows
    // themselves not counting.
    static int traceState(const QAbstractItemModel* model);
};
