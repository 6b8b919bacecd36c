#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class QObject;
class WipingThread;
struct RunSnapshot;

// What the controllers of the core need of one of the program's two cleaning
// tasks. The task of the categories implements it; the core never sees the
// categories.
class AbstractTask
{
public:
    virtual ~AbstractTask() = default;

    virtual QString name() const = 0;

    // The job: with a worker it runs on that worker and reports through it;
    // with null it runs on the GUI thread. The result is the categories'
    // result; a stopped run writes no end line of its own.
    virtual bool run(WipingThread* thread) = 0;
    // Writes the line that says the run was aborted, through the worker or,
    // with null, straight to the log.
    virtual void logEnd(WipingThread* thread) = 0;

    // The schedule's state.
    virtual bool isScheduled() const = 0;
    virtual bool isRunning() const = 0;
    virtual void setRunning(bool running) = 0;
    // Changed since the schedule dialog was last closed.
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // The program was started with "-autorun" and the logon and start-up
    // trigger has not been tested yet.
    virtual void setAutorunPending(bool pending) = 0;
    // The object that owns the slot "slotScheduler()", one tick of the
    // scheduler; timers aim at it.
    virtual QObject* schedulerObject() = 0;

    // The category last shown on the task's page (0 to 4), -1 before any.
    virtual int currentCategory() const = 0;
    // False puts the task into manual mode (its own ticks instead of a
    // privacy level's preset).
    virtual void setSliderMode(bool sliderMode) = 0;

    // What the task controller and the start-up add; each does nothing by
    // default, so that a stand-in task only takes what it checks.

    virtual void setName(const QString& name) {}
    // The last run: its text ("none" before any) and its date and time.
    virtual QString lastClean() const { return QString(); }
    virtual void setLastClean(const QString& text, const QDate& date, const QTime& time) {}
    // The task record "Task<n>" of the settings store.
    virtual void loadLastClean(int taskNumber) {}
    virtual void loadSchedule(int taskNumber) {}
    virtual void save(int taskNumber) {}
    // "start by date" and its siblings; empty when not scheduled.
    virtual QString scheduleText() const { return QString(); }
    // The privacy level (0 to 4) and whether it decides the ticks.
    virtual int sliderPos() const { return 0; }
    virtual void setSliderPos(int position) {}
    virtual bool sliderMode() const { return true; }
    // Ticks the level's preset in the task's own models and sets the
    // switches of the task numbered target (a negative target: the task
    // whose page is shown).
    virtual void applyPrivacyLevel(int level, int target) {}
    // The user's own ticks, kept aside while a preset is in force.
    virtual void saveManualTicks() {}
    virtual void restoreManualTicks() {}
    // Shows that category's model in the tree and its description.
    virtual void showCategory(int category) {}
    // After a run: the system items (2) and applications (3) scan again; the
    // entry counts of a category's model are refreshed.
    virtual void rescanCategory(int category) {}
    virtual void updateCategoryEntryCounts(int category) {}
    // Start-up: builds the category models and loads their saved ticks (and
    // the wipe list's switch) for that TaskNumber.
    virtual void loadCategories(int taskNumber) {}
    // Fills the snapshot's task name, ticked rows and browser rows from the
    // models, which it builds and loads first when missing. GUI thread.
    virtual void fillRunSnapshot(RunSnapshot* snapshot) {}
    // The run at the end of a session: shows the task's page and runs it
    // through the controller (`window` the session message's window or
    // null; mode 0, 1 log-off, 2 shut-down).
    virtual void runAtSessionEnd(void* window, int mode) {}
    // What a click in the category tree asks of the discovery: whether the
    // application of that name counts toward its category's switch (not a
    // plug-in that is found but neither installed nor holding entries), and
    // the name of the system item at a 0-based index (empty outside the
    // list), and that item's entries complete before its details show (a
    // count still under way is finished on the spot).
    virtual bool isApplicationEligible(const QString& name) const { return true; }
    virtual QString systemItemName(int index) const { return QString(); }
    virtual void finishSystemItemCount(int index) {}
};
