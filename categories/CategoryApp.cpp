#include "categories/CategoryApp.h"

#include "categories/CategoryRunReport.h"
#include "categories/CategoryTickMask.h"
#include "core/RunSnapshot.h"
#include "core/TaskController.h"
#include "engine/AppPlugin.h"
#include "engine/CoreController.h"
#include "engine/KnownAppPlugin.h"

#include <QStandardItem>

namespace {

constexpr int kCategory = 3;

// Bits 0 to 31 of "StateApp", then bit 0 of "StateApp2" (32 here).
int applicationBit(const QStandardItem* item)
{
    return KnownAppPlugin::stateBit(item->text());
}

// The switch state leaves out a plug-in that is there but has neither its
// program nor traces (any more: the rows were decided when the model was
// built, the plug-ins detect again after each run).
bool countsInSwitch(const QStandardItem* item)
{
    return CategoryApp::isEligible(item->text());
}

// A saved bit ticks its plug-in even when the user could not.
const CategoryTickMask& tickMask()
{
    static const CategoryTickMask mask(kCategory, {QStringLiteral("StateApp"), QStringLiteral("StateApp2")}, false,
                                       applicationBit, countsInSwitch, CategoryTickMask::everyRow);
    return mask;
}

// A plug-in is ticked when a checked row's text is exactly its name
// ("Microsoft Word" is not ticked by "Microsoft Word Viewer").
bool isTicked(const QList<RunSnapshot::CheckedRow>& checkedRows, const QString& name)
{
    for (const RunSnapshot::CheckedRow& row : checkedRows) {
        if (row.text == name)
            return true;
    }
    return false;
}

}  // namespace

CategoryApp::CategoryApp() = default;

bool CategoryApp::isEligible(const QString& rowText)
{
    AppPlugin* plugin = CoreController::instance()->applicationByName(rowText);
    return !plugin || plugin->isAvailable();
}

void CategoryApp::show()
{
    if (!model)
        buildModel();
    showModel(model);
    loadStates(TaskController::instance()->currentTaskIndex());
}

bool CategoryApp::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    const CategoryRunReport report(thread);
    report.showProgressBar(true);
    report.initProgressBar(0, 1, QStringLiteral("Process: Application plugins"));

    // The ticks are the snapshot's, taken on the GUI thread when the run
    // started, and the plug-ins are those loaded by then: detectors and icons
    // are GUI-thread business, so the run neither loads plug-ins nor builds
    // the model (D18).
    const QList<RunSnapshot::CheckedRow>& checkedRows = snapshot.checkedRows[kCategory];
    const CoreController* core = CoreController::instance();
    bool any = false;
    for (int i = 0; i < core->applicationCount(); ++i) {
        AppPlugin* plugin = core->application(i);
        if (plugin && isTicked(checkedRows, plugin->name())) {
            if (!any) {
                report.writeToLogNL();
                report.writeToLog(QStringLiteral("Application plugins cleaning"), QStringLiteral("started"), 1);
                any = true;
            }
            if (auto* known = dynamic_cast<KnownAppPlugin*>(plugin))
                known->clean(thread);
        }
        // A stop ends the loop after the plug-in being cleaned.
        if (report.isStopRequested())
            break;
    }
    // A run that was stopped says so, never that it finished (D33).
    if (any)
        report.writeToLogSimple(report.endLine(QStringLiteral("Application plugins cleaning")), 1);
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
    CoreController::instance()->rescan(kCategory);
}
