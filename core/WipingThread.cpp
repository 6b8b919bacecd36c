/*
 * Runs one task on a worker thread. run() looks up the snapshot's task in the controller and hands
 * itself to that task. The task reports progress, log lines and button states back through methods
 * that only emit signals, leaving the delivery to each receiver's connection. Stopping is
 * cooperative, through a flag that the task can read with isStopRequested, and destruction sets
 * that flag and then waits for the run to end.
 */
#include "core/WipingThread.h"

#include "core/AbstractTask.h"
#include "core/NotOverwrittenTally.h"
#include "core/TaskController.h"

namespace {

constexpr int kProblemLogLevel = 2;

}  // namespace

WipingThread::WipingThread(TaskController* taskController, const RunSnapshot& snapshot)
    : QThread(nullptr), m_taskController(taskController), m_snapshot(snapshot)
{}

WipingThread::~WipingThread()
{
    // Asking for a stop before waiting lets a running task end early, instead of the destructor
    // waiting for the whole wipe.
    setStopRequested(true);
    join();
}

void WipingThread::join()
{
    // The acquire load pairs with run()'s release store.
    wait();
    (void)m_runReturned.load(std::memory_order_acquire);
}

void WipingThread::setStopRequested(bool requested)
{
    m_stopRequested = requested;
}

bool WipingThread::isStopRequested()
{
    return m_stopRequested;
}

void WipingThread::run()
{
    // The task list is built once at start-up and never changes, so the
    // worker may look its task up.
    if (m_taskController) {
        // An index outside the list gives null, and the thread then ends without running anything.
        if (AbstractTask* task = m_taskController->task(m_snapshot.taskIndex))
            task->run(this);
    }
    // Set once the task has returned, and also when no task ran.
    m_runReturned.store(true, std::memory_order_release);
}

void WipingThread::initProgressBar(int minimum, int maximum, const QString& caption)
{
    emit signalInitProgressBar(minimum, maximum, caption);
}

void WipingThread::setButtonEnabled(int which, bool enabled)
{
    emit signalSetButtonEnabled(which, enabled);
}

void WipingThread::setProgressBarValue(int value)
{
    emit signalSetProgressBarValue(value);
}

void WipingThread::showProgressBar(bool visible)
{
    emit signalShowProgressBar(visible);
}

void WipingThread::writeToLog(const QString& subject, const QString& detail, int level)
{
    emit signalWriteToLog(subject, detail, level);
}

void WipingThread::writeToLogNL()
{
    emit signalWriteToLogNL();
}

void WipingThread::writeToLogSimple(const QString& text, int level)
{
    emit signalWriteToLogSimple(text, level);
}

void WipingThread::setCurrentFile(const QString&) {}

void WipingThread::reportProblem(const QString& problem, const QString& path, const QString& reason)
{
    NotOverwrittenTally::note(problem);
    // Example: the path C:\a.txt with the reason "locked" is logged at level 2 as "C:\a.txt
    // (locked)". An empty reason logs the path alone.
    const QString detail = reason.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, reason);
    writeToLog(problem, detail, kProblemLogLevel);
}
