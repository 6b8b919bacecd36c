#include "categories/CategoryHdd.h"

#include "categories/CategoryRunReport.h"
#include "categories/CategoryTickMask.h"
#include "core/RunSnapshot.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"
#include "engine/DiskInfo.h"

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

// A drive is ticked when a checked row's text starts with its letter ("C:"),
// as its own row's does.
bool isTicked(const QList<RunSnapshot::CheckedRow>& checkedRows, const QString& driveLetter)
{
    for (const RunSnapshot::CheckedRow& row : checkedRows) {
        if (row.text.startsWith(driveLetter))
            return true;
    }
    return false;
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

bool CategoryHdd::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    const CategoryRunReport report(thread);
    report.showProgressBar(true);
    report.initProgressBar(0, 100, QStringLiteral("Process: Unused space"));

    // The ticks and both methods are the snapshot's, taken on the GUI thread
    // when the run started (D18); the run neither builds the model nor loads
    // ticks. The wipe reads the MFT box from the worker's snapshot.
    const QList<RunSnapshot::CheckedRow>& checkedRows = snapshot.checkedRows[0];
    const CoreController* core = CoreController::instance();
    bool any = false;
    const int drives = countFixedDrives();
    for (int i = 0; i < drives; ++i) {
        DiskInfo* disk = core->diskInfo(i);
        if (disk && isTicked(checkedRows, disk->driveLetter())) {
            if (!any) {
                report.writeToLogNL();
                report.writeToLog(QStringLiteral("Unused space cleaning"), QStringLiteral("started"), 1);
                any = true;
            }
            // In one step: a label is the user's text and may hold "%1" (D12).
            report.writeToLogSimple(
                QStringLiteral("Wiping drive %1 (%2)").arg(disk->driveLetter(), disk->volumeLabel()), 2);
            disk->wipeFreeSpace(thread, snapshot.spaceAlgorithm, snapshot.wipeOptions.algorithm);
        }
        // A stop ends the loop after the drive being wiped.
        if (report.isStopRequested())
            break;
    }
    // A run that was stopped says so, never that it finished (D33). The bar
    // stays: the end of the whole run hides it.
    if (any)
        report.writeToLogSimple(report.endLine(QStringLiteral("Unused space cleaning")), 1);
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
