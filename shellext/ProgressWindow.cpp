/*
 * Holds what both kinds of progress window share: the controls' texts, the end request, and the
 * wait behind a click sent from another thread. All of it sits under one mutex, with a condition
 * variable that requestEnd, a handled click and markClosed signal. create picks the kind, and
 * subclasses supply the loop and delivery through the virtual hooks. The constructing thread is
 * taken as the dialog's own thread.
 */
#include "shellext/ProgressWindow.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/HeadlessProgressWindow.h"
#include "shellext/QtProgressWindow.h"

#include "platform/com/HostServices.h"

#include <QApplication>
#include <QThread>

#include <memory>

namespace qorshell {

ProgressWindow::ProgressWindow(CQorProgressDlg* dialog) : m_dialog(dialog), m_thread(std::this_thread::get_id())
{
    // Control 0 holds the caption. The initial texts let itemText answer before any setItemText.
    m_texts.insert(0, kDialogCaption);
    m_texts.insert(IDC_CAPTION_TEXT, kCurrentlyProcessed);
    m_texts.insert(IDC_FILE_PATH, kFilePathPlaceholder);
    m_texts.insert(IDC_STOP, kStopText);
}

ProgressWindow::~ProgressWindow() = default;

ProgressWindow* ProgressWindow::create(CQorProgressDlg* dialog)
{
    // Widgets only where a Qt application runs and only on its GUI thread: a
    // command that Explorer's host runs on another thread, or a host without
    // a display, gets the headless window.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // qobject_cast gives null for a non-GUI QCoreApplication, so such hosts also get the headless
    // window.
    if (app && QThread::currentThread() == app->thread())
        return new QtProgressWindow(dialog);
    return new HeadlessProgressWindow(dialog);
}

void ProgressWindow::requestEnd(int result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first request counts; a later result is dropped.
        if (m_endRequested)
            return;
        m_endRequested = true;
        m_endResult = result;
    }
    m_changed.notify_all();
    // Called outside the lock, so a subclass hook may take m_mutex itself.
    onEndRequested();
}

bool ProgressWindow::endRequested(int* result) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result is written even when no end was requested, and is then 0.
    if (result)
        *result = m_endResult;
    return m_endRequested;
}

void ProgressWindow::setItemText(int controlId, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.insert(controlId, text);
    }
    // The hooks run after the lock is released: QtProgressWindow::onTextChanged takes m_mutex, and
    // std::mutex is not recursive.
    onTextChanged(controlId);
    com::notifyWindowEvent(this, com::WindowEvent::TextChanged, controlId);
}

QString ProgressWindow::itemText(int controlId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.value(controlId);
}

void ProgressWindow::clickButton(int controlId)
{
    // On the dialog's own thread the click is handled at once; waiting here would block the thread
    // that must handle it.
    if (std::this_thread::get_id() == m_thread) {
        handleClick(controlId);
        return;
    }
    // The flag is shared, so it stays valid for the callback even if this call has already
    // returned.
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once closed, nothing would handle the click, so it returns unhandled.
        if (m_closed)
            return;
    }
    postClick(controlId, [this, done] {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            *done = true;
        }
        m_changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    // Closing also ends the wait, for clicks the window drops unhandled.
    m_changed.wait(lock, [&] { return *done || m_closed; });
}

void ProgressWindow::handleClick(int controlId)
{
    qintptr result = 0;
    // The same message the widget's Stop button produces.
    m_dialog->ProcessWindowMessage(WM_COMMAND, quintptr(controlId) | (quintptr(BN_CLICKED) << 16), 0, result);
}

void ProgressWindow::markClosed()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

}  // namespace qorshell
