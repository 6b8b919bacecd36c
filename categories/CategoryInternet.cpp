#include "categories/CategoryInternet.h"

#include "categories/CategoryRunReport.h"
#include "categories/CategoryTickMask.h"
#include "core/RunSnapshot.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"
#include "engine/WipeInternet.h"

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

// The kinds ticked for a browser: bit k for child k checked under any row of
// its name (several Firefox profiles share one name and one set of ticks).
int tickedKinds(const QList<RunSnapshot::BrowserRow>& rows, const QString& name)
{
    int mask = 0;
    for (const RunSnapshot::BrowserRow& row : rows) {
        if (row.text != name)
            continue;
        for (int k = 0; k < kTraceKinds; ++k) {
            if (row.childStates[size_t(k)] == Qt::Checked)
                mask |= 1 << k;
        }
    }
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

bool CategoryInternet::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    const CategoryRunReport report(thread);
    report.showProgressBar(true);
    report.initProgressBar(0, 1, QStringLiteral("Process: Internet"));

    // The ticks are the snapshot's, taken on the GUI thread when the run
    // started (D18); the run neither builds the model nor reads it.
    const CoreController* core = CoreController::instance();
    bool any = false;
    m_toldRunning.clear();
    for (int i = 0; i < core->browserCount(); ++i) {
        WipeInternet* browser = core->browser(i);
        if (!browser)
            continue;
        const int mask = tickedKinds(snapshot.browsers, browser->name());
        if (mask != 0) {
            report.writeToLogNL();
            if (!any) {
                report.writeToLog(QStringLiteral("Internet cleaning"), QStringLiteral("started"), 1);
                report.writeToLogNL();
                any = true;
            }
        }
        // Also with nothing ticked: the cleaner writes nothing then.
        cleanBrowser(*browser, thread, mask, snapshot.wipeOptions);
        // A stop ends the loop after the browser being cleaned.
        if (report.isStopRequested())
            break;
    }
    // A run that was stopped says so, never that it finished (D33).
    if (any) {
        report.writeToLogNL();
        report.writeToLogSimple(report.endLine(QStringLiteral("Internet cleaning")), 1);
    }
    return true;
}

void CategoryInternet::cleanBrowser(WipeInternet& browser, WipingThread* thread, int mask, const WipeOptions& options)
{
    browser.clean(thread, mask, options, &m_toldRunning);
}

void CategoryInternet::saveStates(const QString& prefix)
{
    tickMask().save(model, prefix);
}

void CategoryInternet::loadStates(int taskNumber)
{
    tickMask().load(model, taskNumber, ticksLoaded);
}
