// What the core's tree clicks ask a task of the discovery: kept apart from
// Task.cpp, as it only forwards to the engine.

#include "categories/Task.h"

#include "engine/AppPlugin.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"

bool Task::isApplicationEligible(const QString& name) const
{
    AppPlugin* plugin = CoreController::instance()->applicationByName(name);
    return !plugin || plugin->isInstalled() || !plugin->entries()->isEmpty();
}

QString Task::systemItemName(int index) const
{
    return SystemInfo::itemName(index);
}
