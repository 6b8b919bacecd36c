/*
 * Runs the headless modal loop. It first sends WM_INITDIALOG through the dialog's message handling
 * and announces creation. It then waits for clicks queued by postClick or an end request. Each
 * click is handled outside the lock, then its handled callback runs. The loop leaves only when an
 * end is requested and no click is waiting, so queued clicks are handled before the dialog ends.
 */
#include "shellext/HeadlessProgressWindow.h"

#include "shellext/CQorProgressDlg.h"

#include "platform/com/HostServices.h"

namespace qorshell {

HeadlessProgressWindow::HeadlessProgressWindow(CQorProgressDlg* dialog) : ProgressWindow(dialog) {}

int HeadlessProgressWindow::runModal()
{
    qintptr ignored = 0;
    m_dialog->ProcessWindowMessage(WM_INITDIALOG, 0, 0, ignored);
    com::notifyWindowEvent(this, com::WindowEvent::Created);
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_clicks.empty() || m_endRequested; });
        // An end request with clicks still queued keeps looping until the queue is empty.
        if (m_clicks.empty())
            break;
        PendingClick click = std::move(m_clicks.front());
        m_clicks.pop_front();
        // The lock is released before handling, so postClick and end requests from other threads
        // are not blocked while a click, such as Stop's question box, is being answered.
        lock.unlock();
        handleClick(click.controlId);
        click.handled();
    }
    int result = 0;
    endRequested(&result);
    markClosed();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clicks queued after the loop left are dropped without being handled.
        m_clicks.clear();
    }
    com::notifyWindowEvent(this, com::WindowEvent::Destroyed);
    return result;
}

void HeadlessProgressWindow::postClick(int controlId, std::function<void()> handled)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clicks.push_back({controlId, std::move(handled)});
    }
    m_changed.notify_all();
}

}  // namespace qorshell
