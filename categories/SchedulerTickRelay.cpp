/*
 * Delivers one scheduler's ticks through a single-shot timer; m_pending blocks a second arm until
 * the armed tick fires.
 */
#include "categories/SchedulerTickRelay.h"

#include "categories/TaskScheduler.h"
#include "platform/SystemFacts.h"

SchedulerTickRelay::SchedulerTickRelay(TaskScheduler* scheduler) : QObject(scheduler), m_scheduler(scheduler) {}

bool SchedulerTickRelay::arm(int milliseconds)
{
    if (m_pending)
        return false;
    m_pending = true;
    platform::singleShot(milliseconds, this, SLOT(slotTick()));
    return true;
}

void SchedulerTickRelay::slotTick()
{
    // Cleared before the tick so that the scheduler can arm the next one.
    m_pending = false;
    m_scheduler->slotScheduler();
}
