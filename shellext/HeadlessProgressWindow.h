#pragma once

// The progress dialog without pixels: its texts, its Stop button and its
// modal loop, for hosts without a display and for commands off the GUI
// thread.

#include "shellext/ProgressWindow.h"

#include <deque>

namespace qorshell {

class HeadlessProgressWindow final : public ProgressWindow
{
public:
    explicit HeadlessProgressWindow(CQorProgressDlg* dialog);

    int runModal() override;
    void initialise() override {}

protected:
    void postClick(int controlId, std::function<void()> handled) override;
    void onEndRequested() override {}
    void onTextChanged(int) override {}

private:
    struct PendingClick
    {
        int controlId;
        std::function<void()> handled;
    };
    std::deque<PendingClick> m_clicks;  // guarded by m_mutex
};

}  // namespace qorshell
