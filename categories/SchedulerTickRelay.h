#pragma once

// The single-shot timer of one scheduler's chain of ticks. It knows whether
// a tick of the chain is pending, so that arming again meanwhile (a second
// Apply of the schedule dialog, a tick that came from elsewhere) keeps the
// pending one and no second chain starts.

#include <QObject>

class TaskScheduler;

class SchedulerTickRelay : public QObject
{
    Q_OBJECT

public:
    // A child of the scheduler, whose ticks it delivers.
    explicit SchedulerTickRelay(TaskScheduler* scheduler);

    // Arms one tick in `milliseconds` (through the layer's single-shot seam)
    // unless one is pending. True when it armed one.
    bool arm(int milliseconds);
    bool isPending() const { return m_pending; }

public slots:
    // The armed tick: no longer pending, then the scheduler's tick.
    void slotTick();

private:
    TaskScheduler* m_scheduler;
    bool m_pending = false;
};
