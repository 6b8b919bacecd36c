#include "categories/CategoryInternet.h"

#include "categories/CategoryTickMask.h"
#include "core/TaskController.h"

#include <QStandardItemModel>

#include <iterator>

namespace {

constexpr int kTraceKinds = 6;

// The browser numbers of the saved ticks.
int browserNumber(const QString& name)
{
    static const char* const names[] = {"Google Chrome", "Internet Explorer", "Mozilla Firefox", "Opera", "Safari"};
    for (int b = 0; b < int(std::size(names)); ++b) {
        if (name == QLatin1String(names[b]))
            return b;
    }
    return -1;
}

// Child k of a browser row is bit 6 b + k. A row of another name takes the
// number of the row before it, the first row 0.
int traceBit(const QStandardItem* item)
{
    const QStandardItem* browser = item->parent();
    if (!browser || item->row() >= kTraceKinds)
        return -1;
    int b = -1;
    for (int r = browser->row(); r >= 0 && b < 0; --r) {
        if (const QStandardItem* row = browser->model()->item(r, 0))
            b = browserNumber(row->text());
    }
    return kTraceKinds * qMax(b, 0) + item->row();
}

const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(1, {QStringLiteral("StateInet")}, true, traceBit, CategoryTickMask::everyRow,
                                       CategoryTickMask::everyRow);
    return mask;
}

}  // namespace

CategoryInternet::CategoryInternet()
{
    hasChildRows = true;
}

void CategoryInternet::show()
{
    if (!model)
        buildModel();
    showModel(model);
    loadStates(TaskController::instance()->currentTaskIndex());
}

bool CategoryInternet::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void CategoryInternet::saveStates(const QString& prefix)
{
    tickMask().save(model, prefix);
}

void CategoryInternet::loadStates(int taskNumber)
{
    tickMask().load(model, taskNumber, ticksLoaded);
}
