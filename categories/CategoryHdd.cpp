#include "categories/CategoryHdd.h"

#include "categories/CategoryTickMask.h"
#include "core/TaskController.h"

#include <QStandardItem>

namespace {

// The drive letter is the first character of the row's text; 'C' is bit 0
// and the count wraps at 32, so A: and B: land on bits 30 and 31 (an empty
// text counts as code 0).
int driveBit(const QStandardItem* item)
{
    const QString text = item->text();
    const int code = text.isEmpty() ? 0 : static_cast<unsigned char>(text.at(0).toLatin1());
    return ((code - 'C') % 32 + 32) % 32;
}

const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(0, {QStringLiteral("StateDrv")}, false, driveBit, CategoryTickMask::everyRow,
                                       CategoryTickMask::everyRow);
    return mask;
}

}  // namespace

CategoryHdd::CategoryHdd() = default;

void CategoryHdd::show()
{
    if (!model)
        buildModel();
    showModel(model);
    loadStates(TaskController::instance()->currentTaskIndex());
}

bool CategoryHdd::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void CategoryHdd::saveStates(const QString& prefix)
{
    tickMask().save(model, prefix);
}

void CategoryHdd::loadStates(int taskNumber)
{
    tickMask().load(model, taskNumber, ticksLoaded);
}
