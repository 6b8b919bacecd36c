#pragma once

// The modal progress dialog of a menu command (dialog 107): "Currently
// processed:", the file being overwritten and a Stop button. It is the flat
// wiper's progress sink: it answers whether to stop and shows each file.
//
// The dialog is a Qt dialog when the host runs a Qt application and the
// command came on its GUI thread; otherwise (a host without a display, or a
// command on another thread) it is headless: the same messages, texts and
// events, without pixels. Either way neither Stop, Esc nor the close box ends
// it: only the worker does (EndDialog), also when it ends before the window
// exists.
//
// Threads: DoModal, ProcessWindowMessage and OnStop run on the thread that
// invoked the command; setCurrentFile, isCancelled, takeItems and EndDialog
// on the worker.

#include "engine/wipe/WipeProgressSink.h"

#include "platform/com/HostServices.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qorshell {

class ProgressWindow;

// Window messages the dialog handles.
constexpr com::UINT WM_INITDIALOG = 0x0110;
constexpr com::UINT WM_COMMAND = 0x0111;
constexpr com::UINT WM_SYSCOMMAND = 0x0112;
constexpr com::UINT BN_CLICKED = 0;

// Dialog 107 and its controls.
constexpr int IDD_PROGRESS = 107;
constexpr int IDC_CAPTION_TEXT = 103;  // "Currently processed:"
constexpr int IDC_STOP = 105;
constexpr int IDC_FILE_PATH = 106;
constexpr int IDI_SMALL_ICON = 102;

inline const QString kDialogCaption = QStringLiteral("Norquill");
inline const QString kCurrentlyProcessed = QStringLiteral("Currently processed:");
inline const QString kFilePathPlaceholder = QStringLiteral("File Path");
inline const QString kStopText = QStringLiteral("Stop");
inline const QString kStopQuestion = QStringLiteral("Are you sure you want to cancel deleting/wiping?");

class CQorProgressDlg : public WipeProgressSink
{
public:
    // What the worker does with the wiper's reports of things left undone.
    using ProblemHandler = std::function<void(const QString& problem, const QString& path, const QString& reason)>;

    CQorProgressDlg();
    ~CQorProgressDlg() override;
    CQorProgressDlg(const CQorProgressDlg&) = delete;
    CQorProgressDlg& operator=(const CQorProgressDlg&) = delete;

    // Runs the dialog until the worker ends it; returns EndDialog's result.
    int DoModal(com::HWND owner);
    // Ends the dialog, from any thread, before or while it runs.
    void EndDialog(int result);

    // The dialog's message handling: WM_INITDIALOG to OnInitDialog, a click
    // of Stop to OnStop; false (not handled) for everything else, which the
    // default handling then ignores.
    bool ProcessWindowMessage(com::UINT message, quintptr wParam, qintptr lParam, qintptr& result);
    bool OnInitDialog();
    void OnStop();

    // The cancel flag (the host hears of every question).
    bool isCancelled();

    // WipeProgressSink: isCancelled; the path in control 106 (a path given
    // before the window exists is shown when it appears); problems to the
    // handler the worker set (none: dropped).
    bool isStopRequested() override { return isCancelled(); }
    void setCurrentFile(const QString& path) override;
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override;
    void setProblemHandler(ProblemHandler handler);

    void setItems(const QStringList& paths);
    int takeItems(QStringList* out);

    // What the person is to be told once the dialog is gone (empty: nothing):
    // set by the worker before it ends the dialog, shown by the command once
    // the worker is done.
    void setEndMessage(const QString& text);
    QString endMessage() const;

    // The window while it exists (null before and after).
    com::HWND window() const;

private:
    std::atomic<int> m_cancelFlag{0};
    QStringList m_paths;
    ProblemHandler m_problemHandler;  // the worker's own

    // Guards the window's lifetime for the worker's calls. The dialog's own
    // thread, which creates and deletes the window, reads it without the lock
    // (the worker may hold it while a host's click waits for that thread).
    mutable std::mutex m_mutex;
    std::atomic<ProgressWindow*> m_window{nullptr};
    bool m_endRequested = false;
    int m_endResult = 0;
    QString m_lastFile;  // the worker's latest setCurrentFile
    QString m_endMessage;
};

}  // namespace qorshell
