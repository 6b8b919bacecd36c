#include "categories/CategorySystem.h"

#include "categories/CategoryTickMask.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"

#include <QStandardItem>

#include <iterator>

namespace {

// The bit of a system item is its number in this list.
int systemBit(const QStandardItem* item)
{
    static const char* const names[] = {
        "Application Compatibility Cache",
        "Font Cache",
        "GDI+ Font Cache",
        "Icon Cache",
        "Shell Extension Cache",
        "WPF Font Cache",
        "Clipboard Content",
        "Invalid Desktop Shortcuts",
        "Lists of Taskbar/Start menu files",
        "MFU Registry Traces",
        ".NET Framework Logs",
        "Recently Opened Files",
        "Recent Documents",
        "Recycle Bin",
        "Run History",
        "Application Description List",
        "Folder's Explorer View Settings",
        "User's Temporary Files",
        "System Temporary Files",
        "Thumbnail Cache",
    };
    const QString text = item->text();
    for (int bit = 0; bit < int(std::size(names)); ++bit) {
        if (text == QLatin1String(names[bit]))
            return bit;
    }
    return -1;
}

// An item that needs administrator rights the process lacks cannot be
// ticked: it is neither loaded as ticked nor counted.
bool withinRights(const QStandardItem* item)
{
    return isElevatedAdmin() || !needsAdminRights(item->text());
}

const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(2, {QStringLiteral("StateSys")}, false, systemBit, withinRights, withinRights);
    return mask;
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

bool CategorySystem::run(WipingThread*, const RunSnapshot&)
{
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
