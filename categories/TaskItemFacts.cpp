// What the core's tree clicks ask a task of the discovery: kept apart from
// Task.cpp, as it only forwards to the engine.

#include "categories/Task.h"

#include "categories/CategoryApp.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"
#include "engine/SystemItemCounts.h"

bool Task::isApplicationEligible(const QString& name) const
{
    return CategoryApp::isEligible(name);
}

QString Task::systemItemName(int index) const
{
    return SystemInfo::itemName(index);
}

void Task::finishSystemItemCount(int index)
{
    CoreController* core = CoreController::instance();
    core->systemCounts()->finishNow(core->systemInfo(index));
}
