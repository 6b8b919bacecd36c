#pragma once

// The window behind a CQorProgressDlg: a Qt dialog or a headless stand-in.
// Both keep the controls' texts themselves, so the host reads the same texts
// either way, and both deliver Stop clicks on the dialog's own thread.

#include "platform/com/Window.h"

#include <QMap>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qorshell {

class CQorProgressDlg;

class ProgressWindow : public com::Window
{
public:
    explicit ProgressWindow(CQorProgressDlg* dialog);
    virtual ~ProgressWindow();

    // Picks the kind the calling thread can run.
    static ProgressWindow* create(CQorProgressDlg* dialog);

    // Runs until requestEnd; returns its result. An end requested before the
    // call makes it return at once after the window was created.
    virtual int runModal() = 0;
    // The dialog's thread, from OnInitDialog: the small icon, the position.
    virtual void initialise() = 0;
    // Any thread, any time before the window is deleted.
    void requestEnd(int result);
    // Any thread: sets a control's text and tells the host.
    void setItemText(int controlId, const QString& text);

    QString itemText(int controlId) const override;
    void clickButton(int controlId) override;

protected:
    // Delivers a click on the dialog's thread; the click is handled once
    // `handled` has been called (or the window closes).
    virtual void postClick(int controlId, std::function<void()> handled) = 0;
    virtual void onEndRequested() = 0;
    virtual void onTextChanged(int controlId) = 0;
    // The dialog's thread: the click itself.
    void handleClick(int controlId);
    // The dialog's thread, when the loop has ended: releases waiting senders.
    void markClosed();
    bool endRequested(int* result) const;

    CQorProgressDlg* const m_dialog;
    const std::thread::id m_thread;  // the dialog's own thread
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;

    // Guarded by m_mutex.
    bool m_endRequested = false;
    int m_endResult = 0;

private:
    QMap<int, QString> m_texts;
    bool m_closed = false;
};

}  // namespace qorshell
