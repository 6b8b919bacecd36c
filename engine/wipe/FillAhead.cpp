/*
 * Runs each fill job on one helper thread: start() hands a job over under the mutex, run()
 * executes it with the lock dropped and then clears m_fill, and start(), wait() and the destructor
 * all wait on the one condition variable until m_fill is empty again.
 */
#include "engine/wipe/FillAhead.h"

// m_thread is declared last, so the mutex, condition variable and flags exist before run() begins.
FillAhead::FillAhead() : m_thread([this] { run(); }) {}

FillAhead::~FillAhead()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A pending fill still runs before the helper is told to quit.
        m_changed.wait(lock, [this] { return !m_fill; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FillAhead::start(std::function<void()> fill)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Blocking until the previous fill has ended keeps fills running one at a time, in start
        // order.
        m_changed.wait(lock, [this] { return !m_fill; });
        m_fill = std::move(fill);
    }
    m_changed.notify_all();
}

void FillAhead::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_fill; });
}

void FillAhead::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_fill || m_quit; });
        if (m_fill) {
            // While the fill runs, start() and wait() can take the mutex and sleep on the
            // condition variable.
            lock.unlock();
            m_fill();
            lock.lock();
            // Clearing m_fill only after the fill returns is what marks it as ended for wait(),
            // start() and the destructor.
            m_fill = nullptr;
            m_changed.notify_all();
            continue;
        }
        return;
    }
}
