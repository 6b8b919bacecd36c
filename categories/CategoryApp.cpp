#include "categories/CategoryApp.h"

#include "categories/CategoryTickMask.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"
#include "engine/KnownAppPlugin.h"

#include <QStandardItem>

namespace {

// Bits 0 to 31 of "StateApp", then bit 0 of "StateApp2" (32 here).
int applicationBit(const QStandardItem* item)
{
    return KnownAppPlugin::stateBit(item->text());
}

// A plug-in that is neither installed nor has entries gets a row the user
// cannot tick; it does not count in the switch state.
bool isAvailable(const QStandardItem* item)
{
    return item->flags().testFlag(Qt::ItemIsUserCheckable);
}

// A saved bit ticks its plug-in even when it is not available.
const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(3, {QStringLiteral("StateApp"), QStringLiteral("StateApp2")}, false,
                                       applicationBit, isAvailable, CategoryTickMask::everyRow);
    return mask;
}

}  // namespace

CategoryApp::CategoryApp() = default;

void CategoryApp::show()
{
    if (!model)
        buildModel();
    showModel(model);
    loadStates(TaskController::instance()->currentTaskIndex());
}

bool CategoryApp::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void CategoryApp::saveStates(const QString& prefix)
{
    tickMask().save(model, prefix);
}

void CategoryApp::loadStates(int taskNumber)
{
    tickMask().load(model, taskNumber, ticksLoaded);
}

void CategoryApp::rescan()
{
    CoreController::instance()->rescan(3);
}
