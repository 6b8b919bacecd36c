#pragma once

#include "core/RunSnapshot.h"
#include "engine/wipe/WipeProgressSink.h"

#include <QString>
#include <QThread>

#include <atomic>

class TaskController;

// The worker of one cleaning run. run() executes the task's job; everything
// below it (categories, cleaners, wipers) reports through the emitters, whose
// signals reach the controller queued on the GUI thread, and asks
// isStopRequested() at its own points. The object is created, connected and
// deleted on the GUI thread; only run() and the emitters execute on the
// worker. One object serves one run.
class WipingThread : public QThread, public WipeProgressSink
{
    Q_OBJECT

public:
    WipingThread(TaskController* taskController, const RunSnapshot& snapshot);
    // Never destroys a running worker: asks it to stop and waits for it.
    ~WipingThread() override;

    // Set from the GUI thread; it only ever goes from false to true.
    void setStopRequested(bool requested);
    bool isStopRequested() override;
    // The run wrote its own end line ("finished ..."); a stop asked after it
    // makes no aborted line.
    void markEndLogged() { m_endLogged = true; }
    bool isEndLogged() const { return m_endLogged; }

    // Waits for the worker to end. Everything its run wrote is then seen by
    // the caller through an ordering of our own, which checkers of threads
    // can follow (QThread's own wait is ordered inside Qt, out of their view).
    void join();

    // What the run works with; read-only for the run's whole life.
    const RunSnapshot& snapshot() const { return m_snapshot; }

    // Emitters: each only emits its signal.
    void initProgressBar(int minimum, int maximum, const QString& caption);
    void setButtonEnabled(int which, bool enabled);
    void setProgressBarValue(int value);
    void showProgressBar(bool visible);
    void writeToLog(const QString& subject, const QString& detail, int level);
    void writeToLogNL();
    void writeToLogSimple(const QString& text, int level);

    // WipeProgressSink: the program shows no current file; a wiper's problem
    // becomes its own log line "<problem>: <path>" at level 2, with the
    // system's reason in parentheses when there is one.
    void setCurrentFile(const QString& path) override;
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override;

signals:
    void signalInitProgressBar(int minimum, int maximum, const QString& caption);
    void signalSetButtonEnabled(int which, bool enabled);
    void signalSetProgressBarValue(int value);
    void signalShowProgressBar(bool visible);
    void signalWriteToLog(const QString& subject, const QString& detail, int level);
    void signalWriteToLogNL();
    void signalWriteToLogSimple(const QString& text, int level);

protected:
    // Runs the snapshot's task with this worker; its result is not used.
    void run() override;

private:
    TaskController* m_taskController = nullptr;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_endLogged{false};
    std::atomic<bool> m_runReturned{false};
    const RunSnapshot m_snapshot;
};
