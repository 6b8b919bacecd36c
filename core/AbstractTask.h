#pragma once

#include <QString>

class QObject;
class WipingThread;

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
};
