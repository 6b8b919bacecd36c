#include "shellext/CQorProgressDlg.h"

#include "shellext/ProgressWindow.h"

namespace qorshell {

CQorProgressDlg::CQorProgressDlg() = default;

CQorProgressDlg::~CQorProgressDlg() = default;

int CQorProgressDlg::DoModal(com::HWND)
{
    com::notifyWindowEvent(nullptr, com::WindowEvent::Creating);
    ProgressWindow* window = nullptr;
    QString shown;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The worker may be done before the window exists (nothing to wipe):
        // then there is nothing to show.
        if (m_endRequested)
            return m_endResult;
        window = ProgressWindow::create(this);
    }
    // The window starts with the file the worker is on, if it got that far.
    // The host hears of the text without the lock held, and the worker gets
    // the window only once it shows the latest file, so no newer text is
    // overwritten by an older one.
    for (;;) {
        QString latest;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            latest = m_lastFile;
            if (latest == shown) {
                m_window = window;
                if (m_endRequested)
                    window->requestEnd(m_endResult);
                break;
            }
        }
        window->setItemText(IDC_FILE_PATH, latest);
        shown = latest;
    }
    const int result = window->runModal();
    {
        // EndDialog and the sink calls use the window under this lock, so it
        // is never deleted under them.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_window = nullptr;
    }
    delete window;
    return result;
}

void CQorProgressDlg::EndDialog(int result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_endRequested)
            return;
        m_endRequested = true;
        m_endResult = result;
        if (ProgressWindow* window = m_window.load())
            window->requestEnd(result);
    }
    com::notifyWindowEvent(nullptr, com::WindowEvent::EndRequested);
}

bool CQorProgressDlg::ProcessWindowMessage(com::UINT message, quintptr wParam, qintptr, qintptr& result)
{
    switch (message) {
    case WM_INITDIALOG:
        result = OnInitDialog() ? 1 : 0;
        return true;
    case WM_COMMAND:
        if ((wParam & 0xFFFFu) == quintptr(IDC_STOP) && ((wParam >> 16) & 0xFFFFu) == BN_CLICKED) {
            OnStop();
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CQorProgressDlg::OnInitDialog()
{
    if (ProgressWindow* window = m_window.load())
        window->initialise();
    return true;
}

void CQorProgressDlg::OnStop()
{
    // The dialog stays open: the worker sees the flag at its next check and
    // ends the dialog itself.
    if (com::messageBox(nullptr, kStopQuestion, kDialogCaption, com::MB_YESNO | com::MB_ICONQUESTION) == com::IDYES)
        m_cancelFlag.store(1);
}

bool CQorProgressDlg::isCancelled()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (ProgressWindow* window = m_window.load())
            com::notifyWindowEvent(window, com::WindowEvent::CancelQueried);
    }
    return m_cancelFlag.load() != 0;
}

void CQorProgressDlg::setCurrentFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastFile = path;
    if (ProgressWindow* window = m_window.load())
        window->setItemText(IDC_FILE_PATH, path);
}

void CQorProgressDlg::reportProblem(const QString& problem, const QString& path, const QString& reason)
{
    if (m_problemHandler)
        m_problemHandler(problem, path, reason);
}

void CQorProgressDlg::setProblemHandler(ProblemHandler handler) { m_problemHandler = std::move(handler); }

void CQorProgressDlg::setItems(const QStringList& paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths = paths;
}

int CQorProgressDlg::takeItems(QStringList* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (out)
        *out = m_paths;
    return int(m_paths.size());
}

void CQorProgressDlg::setEndMessage(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_endMessage = text;
}

QString CQorProgressDlg::endMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endMessage;
}

com::HWND CQorProgressDlg::window() const
{
    return m_window.load();
}

}  // namespace qorshell
