#pragma once

// The progress dialog as a Qt dialog, for a command on the GUI thread of a
// host that runs a Qt application.

#include "shellext/ProgressWindow.h"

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
    void onEndRequested() override;
    void onTextChanged(int controlId) override;

private:
    ProgressDialogWidget* m_widget;
};

}  // namespace qorshell
