// The controller's runs: a task started and stopped on a worker, the run at
// the session's end on the GUI thread, and what a worker reports on its way
// to the window and the log.

#include "core/Controller.h"

#include "core/AbstractTask.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/TakeRunSnapshot.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "platform/SessionEndBlock.h"
#include "platform/SessionEndRequests.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Modes of the session-end run without a window.
constexpr int kLogOffMode = 1;
constexpr int kShutDownMode = 2;

const char* const kSessionEndBlockReason =
    "Norquill: A wipe and clean task scheduled at a system shutdown or an user logoff is currently running";

}  // namespace

void Controller::endWorker(SaveNotice notice)
{
    if (!m_thread)
        return;
    // A worker still inside its run is stopped at its next stop test.
    if (!m_thread->isFinished())
        m_thread->setStopRequested(true);
    m_thread->join();
    // What it reported before it ended, and its end, are delivered now:
    // no event loop will do it once the controller is gone.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (m_running) {
        finishWorkerRun(false, notice);
    } else {
        disconnectWorker();
        delete m_thread;
        m_thread = nullptr;
    }
}

bool Controller::startClean(bool start)
{
    TaskController* tasks = TaskController::instance();
    if (!start) {
        if (m_thread)
            m_thread->setStopRequested(true);
        else if (m_running)  // a run that already ended has nothing to stop
            tasks->finishRun(nullptr, false);
        return false;
    }
    if (m_running)
        return false;
    // A run needs a task; on the Tools page there is none to run.
    const int taskIndex = tasks->currentTaskIndex();
    if (!tasks->currentTaskOrNull())
        return false;
    m_running = true;
    m_busy = true;
    tasks->beginRun();
    if (m_thread) {
        disconnectWorker();
        delete m_thread;
        m_thread = nullptr;
    }

    // The run works on what shows now, its task's models built and loaded
    // first (D18); what changes in the window meanwhile is for the next run.
    const RunSnapshot snapshot = takeRunSnapshot(tasks->task(taskIndex), taskIndex, m_mainWindow);
    m_thread = new WipingThread(tasks, snapshot);
    connect(m_thread, &QThread::finished, this, &Controller::slotFinishClean);
    connect(m_thread, &WipingThread::signalWriteToLog, this, &Controller::slotWriteToLog);
    connect(m_thread, &WipingThread::signalWriteToLogNL, this, &Controller::slotWriteToLogNL);
    connect(m_thread, &WipingThread::signalWriteToLogSimple, this, &Controller::slotWriteToLogSimple);
    connect(m_thread, &WipingThread::signalShowProgressBar, this, &Controller::slotShowProgressBar);
    connect(m_thread, &WipingThread::signalInitProgressBar, this, &Controller::slotInitProgressBar);
    connect(m_thread, &WipingThread::signalSetButtonEnabled, this, &Controller::slotSetButtonEnabled);
    connect(m_thread, &WipingThread::signalSetProgressBarValue, this, &Controller::slotSetProgressBarValue);
    m_thread->start(QThread::InheritPriority);
    return true;
}

QString Controller::sessionEndBlockReason()
{
    return QString::fromLatin1(kSessionEndBlockReason);
}

void Controller::runTaskAtSessionEnd(void* window, int mode)
{
    const bool inPlace = window || (mode != kLogOffMode && mode != kShutDownMode);
    if (m_running) {
        // A worker's run: the program goes with the session, and its
        // deletion stops the worker and waits for it (D20). In place the
        // caller quits.
        if (!inPlace && m_mainWindow)
            m_mainWindow->quitApplication();
        return;
    }
    m_running = true;
    m_busy = true;
    TaskController::instance()->beginRun();
    if (inPlace) {
        // Without a login manager, or refused a lock, the run goes on
        // unprotected rather than not at all (D27).
        const platform::ShutdownBlock block(sessionEndBlockReason());
        runCurrentTaskWithoutWorker();
        return;
    }
    runCurrentTaskWithoutWorker();
    platform::enableShutdownPrivilege();
    // A refused request leaves the session running; the program still quits.
    const platform::SessionEndLog log = [](const QString& line) {
        ProgressController::instance()->writeToLogSimple(line, 0);
    };
    if (mode == kLogOffMode)
        platform::requestLogOff(log);
    else
        platform::requestShutDown(log);
    if (m_mainWindow)
        m_mainWindow->quitApplication();
}

void Controller::runCurrentTaskWithoutWorker()
{
    AbstractTask* task = TaskController::instance()->currentTaskOrNull();
    if (task)
        task->run(nullptr);
    m_running = false;
    m_busy = false;
    if (task)
        task->setRunning(false);
    if (m_mainWindow)
        m_mainWindow->showProgressBar(false);
    // The settings were saved when the session's end was announced, before
    // this run began; its last-run time would be lost without a second save.
    // Nobody can answer a message box while the session ends.
    saveSettings(SaveNotice::LogOnly);
}

void Controller::requestStop()
{
    if (m_thread && m_running)
        m_thread->setStopRequested(true);
}

void Controller::disconnectWorker()
{
    if (m_thread)
        disconnect(m_thread, nullptr, this, nullptr);
}

void Controller::slotFinishClean()
{
    finishWorkerRun(true, SaveNotice::Tell);
}

void Controller::finishWorkerRun(bool refreshCategories, SaveNotice notice)
{
    if (!m_thread)
        return;
    // finished() comes a moment before the thread has ended.
    m_thread->join();
    TaskController* tasks = TaskController::instance();
    tasks->finishRun(m_thread, true);
    const int index = m_thread->snapshot().taskIndex;
    AbstractTask* ran = tasks->task(index);
    disconnectWorker();
    delete m_thread;
    m_thread = nullptr;
    m_running = false;
    m_busy = false;
    if (ran)
        ran->setRunning(false);
    if (refreshCategories)
        tasks->refreshCategories();
    if (m_mainWindow)
        m_mainWindow->showProgressBar(false);
    if (ran) {
        ran->save(index);
        writeSettingsStore(notice);
    }
}

void Controller::slotInitProgressBar(int minimum, int maximum, const QString& caption)
{
    if (m_mainWindow)
        m_mainWindow->initProgressBar(minimum, maximum, caption);
}

void Controller::slotSetButtonEnabled(int which, bool enabled)
{
    if (m_mainWindow)
        m_mainWindow->setWipeListButtonEnabled(which, enabled);
}

void Controller::slotSetProgressBarValue(int value)
{
    if (m_mainWindow)
        m_mainWindow->setProgressBarValue(value);
}

void Controller::slotShowProgressBar(bool visible)
{
    if (m_mainWindow)
        m_mainWindow->showProgressBar(visible);
}

void Controller::slotWriteToLog(const QString& subject, const QString& detail, int level)
{
    ProgressController::instance()->writeToLog(subject, detail, level);
}

void Controller::slotWriteToLogNL()
{
    ProgressController::instance()->writeToLogNL();
}

void Controller::slotWriteToLogSimple(const QString& text, int level)
{
    ProgressController::instance()->writeToLogSimple(text, level);
}
