/*
 * Lists items' entries on one worker thread, started with the first job, and hands each list back
 * on the object's own thread. count takes a ticket from the item and queues a job under the mutex.
 * work lists the entries without touching the item, stores the result and queues deliverDone,
 * which passes it to takeCount and emits counted only when the ticket is still current. stop, also
 * run by the destructor, drops queued jobs, ends the worker and any listing under way, and joins.
 */
#include "engine/SystemItemCounts.h"

#include "engine/SystemInfo.h"

#include <QMetaObject>

SystemItemCounts::SystemItemCounts() = default;

SystemItemCounts::~SystemItemCounts()
{
    stop();
}

void SystemItemCounts::count(SystemInfo* item)
{
    if (!item)
        return;
    const quint64 ticket = item->startCount();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return;
    // One not yet begun is listed once, for the latest ticket.
    for (Job& job : m_jobs) {
        if (job.item == item) {
            job.ticket = ticket;
            return;
        }
    }
    // The job copies the name, so the worker never calls into the item.
    m_jobs.push_back(Job{item, item->name(), ticket});
    ++m_waiting;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
    m_wake.notify_one();
}

void SystemItemCounts::finishNow(SystemInfo* item)
{
    if (!item || !item->isCounting())
        return;
    // Scans here and now; the raised ticket makes a later worker result for this item be refused.
    item->scan();
    emit counted(item);
}

void SystemItemCounts::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        // Atomic, read without the lock by the listing's stopped callback, so a listing under way
        // ends early.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SystemItemCounts::setBeforeListingForTest(std::function<void(const QString&)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeListing = std::move(hook);
}

void SystemItemCounts::work()
{
    const std::function<bool()> stopped = [this] { return m_stopping.load(); };
    for (;;) {
        Job job;
        std::function<void(const QString&)> beforeListing;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopped || !m_jobs.empty(); });
            if (m_stopped)
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
            // The hook is copied under the lock and called outside it.
            beforeListing = m_beforeListing;
        }
        if (beforeListing)
            beforeListing(job.name);
        QStringList entries;
        SystemInfo::listEntries(job.name, &entries, stopped);
        // A list cut short by stop is dropped.
        if (m_stopping)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back(Done{job.item, job.ticket, std::move(entries)});
        }
        // Queued to this object: dropped with it, never run on a dead item.
        QMetaObject::invokeMethod(this, "deliverDone", Qt::QueuedConnection);
    }
}

void SystemItemCounts::deliverDone()
{
    std::deque<Done> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped under the lock, so takeCount and the counted handlers run without holding the
        // mutex.
        done.swap(m_done);
    }
    for (const Done& list : done) {
        --m_waiting;
        if (list.item->takeCount(list.ticket, list.entries))
            emit counted(list.item);
    }
}
