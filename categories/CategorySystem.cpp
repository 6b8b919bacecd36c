#include "categories/CategorySystem.h"

#include "categories/CategoryRunReport.h"
#include "categories/CategoryTickMask.h"
#include "core/RunSnapshot.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"

#include <QStandardItem>

namespace {

constexpr int kCategory = 2;

// The bit of a system item is its id (-1 for a row that is no item).
int systemBit(const QStandardItem* item)
{
    return SystemInfo::itemIndex(item->text());
}

// An item that needs administrator rights the process lacks cannot be
// ticked: it is neither loaded as ticked nor counted.
bool withinRights(const QStandardItem* item)
{
    return isElevatedAdmin() || !needsAdminRights(item->text());
}

const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(kCategory, {QStringLiteral("StateSys")}, false, systemBit, withinRights,
                                       withinRights);
    return mask;
}

// An item is ticked when a checked row's text starts with its name (with
// these names only the item's own row can).
bool isTicked(const QList<RunSnapshot::CheckedRow>& checkedRows, const QString& itemName)
{
    for (const RunSnapshot::CheckedRow& row : checkedRows) {
        if (row.text.startsWith(itemName))
            return true;
    }
    return false;
}

}  // namespace

CategorySystem::CategorySystem() = default;

void CategorySystem::show()
{
    if (!model)
        buildModel();
    showModel(model);
    loadStates(TaskController::instance()->currentTaskIndex());
}

bool CategorySystem::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    const CategoryRunReport report(thread);
    report.showProgressBar(true);
    report.initProgressBar(0, 1, QStringLiteral("Process: System"));

    // The ticks are the snapshot's, taken on the GUI thread when the run
    // started (D18); the run neither builds the model nor loads ticks.
    const QList<RunSnapshot::CheckedRow>& checkedRows = snapshot.checkedRows[kCategory];
    const CoreController* core = CoreController::instance();
    bool any = false;
    for (int i = 0; i < SystemInfo::itemCount(); ++i) {
        const SystemInfo* item = core->systemInfo(i);
        if (item && isTicked(checkedRows, item->name())) {
            if (!any) {
                report.writeToLogNL();
                report.writeToLog(QStringLiteral("System cleaning"), QStringLiteral("started"), 1);
                any = true;
            }
            item->clean(thread, snapshot.wipeOptions);
        }
        // A stop ends the loop after the item being cleaned.
        if (report.isStopRequested())
            break;
    }
    // A run that was stopped says so, never that it finished (D33).
    if (any)
        report.writeToLogSimple(report.endLine(QStringLiteral("System cleaning")), 1);
    return true;
}

void CategorySystem::saveStates(const QString& prefix)
{
    tickMask().save(model, prefix);
}

void CategorySystem::loadStates(int taskNumber)
{
    tickMask().load(model, taskNumber, ticksLoaded);
}

void CategorySystem::rescan()
{
    CoreController::instance()->rescan(2);
}
