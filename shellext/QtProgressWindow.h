#pragma once

// The progress dialog as a Qt dialog, for a command on the GUI thread of a
// host that runs a Qt application.
//
// No Qt object crosses threads: the worker and the host leave texts, the end
// request and clicks under the window's lock, and the dialog's own thread
// picks them up with a short timer. (Qt's queued calls would do the same,
// but their locking happens inside Qt, where ThreadSanitizer, which checks
// the extension's threads, cannot see it.)

#include "shellext/ProgressWindow.h"

#include <deque>

class QTimer;

namespace qorshell {

class ProgressDialogWidget;

class QtProgressWindow final : public ProgressWindow
{
public:
    explicit QtProgressWindow(CQorProgressDlg* dialog);
    ~QtProgressWindow() override;

    int runModal() override;
    void initialise() override;

    ProgressDialogWidget* widget() const { return m_widget; }

protected:
    void postClick(int controlId, std::function<void()> handled) override;
    void onEndRequested() override {}
    void onTextChanged(int controlId) override;

private:
    // The dialog's thread: applies what other threads left.
    void pickUp();

    struct PendingClick
    {
        int controlId;
        std::function<void()> handled;
    };

    ProgressDialogWidget* m_widget;
    QTimer* m_poll;
    // Guarded by m_mutex.
    bool m_pathChanged = false;
    std::deque<PendingClick> m_clicks;
};

}  // namespace qorshell
