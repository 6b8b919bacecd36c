/*
 * Runs the progress dialog as a modal Qt dialog on the GUI thread and feeds it what other threads
 * leave under the shared mutex: a path-changed flag, queued clicks and the end request. A 20 ms
 * timer owned by the widget calls pickUp, which takes everything in one locked swap and applies it
 * outside the lock. runModal sends WM_INITDIALOG first, skips the loop when the end is already
 * requested, and releases waiting senders on its way out.
 */
#include "shellext/QtProgressWindow.h"

#include "shellext/CQorProgressDlg.h"
#include "shellext/MenuPictures.h"
#include "shellext/ProgressDialogWidget.h"

#include "platform/com/HostServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace qorshell {

namespace {

// How soon the dialog shows a new path, ends, or handles a host's click.
constexpr int kPickUpInterval = 20;  // ms

}  // namespace

QtProgressWindow::QtProgressWindow(CQorProgressDlg* dialog)
    : ProgressWindow(dialog), m_widget(new ProgressDialogWidget([this](unsigned message, quintptr wParam) {
          qintptr result = 0;
          m_dialog->ProcessWindowMessage(message, wParam, 0, result);
      })),
      m_poll(new QTimer(m_widget))
{
    m_poll->setInterval(kPickUpInterval);
    // With the widget as context, the connection ends when the widget is deleted.
    QObject::connect(m_poll, &QTimer::timeout, m_widget, [this] { pickUp(); });
}

QtProgressWindow::~QtProgressWindow() { delete m_widget; }

void QtProgressWindow::initialise()
{
    const QImage picture = menuImage();
    if (!picture.isNull())
        m_widget->setWindowIcon(QPixmap::fromImage(picture));
    // No owner window reaches a Qt dialog here: centre on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_widget->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_widget->move(frame.topLeft());
    }
}

int QtProgressWindow::runModal()
{
    qintptr ignored = 0;
    // The dialog's handler may request the end here; this is checked right after.
    m_dialog->ProcessWindowMessage(WM_INITDIALOG, 0, 0, ignored);
    int result = 0;
    // An end requested earlier returns its result at once, and the widget is never shown.
    if (!endRequested(&result)) {
        // A path set before the window existed is shown from the start.
        pickUp();
        com::notifyWindowEvent(this, com::WindowEvent::Created);
        m_poll->start();
        m_widget->exec();
        m_poll->stop();
        // exec's own return value is not used; the result is read again from requestEnd's record.
        endRequested(&result);
    }
    // From here clickButton's waiters wake, and new senders return at once.
    markClosed();
    {
        // Clicks that came too late are released unhandled.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing destroys the handled callbacks without calling them; their senders were woken
        // through the closed flag.
        m_clicks.clear();
    }
    com::notifyWindowEvent(this, com::WindowEvent::Destroyed);
    return result;
}

void QtProgressWindow::pickUp()
{
    bool pathChanged = false;
    bool end = false;
    int result = 0;
    std::deque<PendingClick> clicks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap reads and resets the flag in one step, so a change that arrives while the path
        // is shown is picked up on the next tick.
        std::swap(pathChanged, m_pathChanged);
        clicks.swap(m_clicks);
        end = m_endRequested;
        result = m_endResult;
    }
    if (pathChanged)
        m_widget->setFilePath(itemText(IDC_FILE_PATH));
    for (PendingClick& click : clicks) {
        handleClick(click.controlId);
        // Clicks are handled in arrival order, and handled() wakes the sender waiting in
        // clickButton.
        click.handled();
    }
    // Before exec the widget is not yet visible, so an end noticed on the first pickUp is applied
    // by the timer's next tick instead.
    if (end && m_widget->isVisible())
        m_widget->done(result);
}

void QtProgressWindow::onTextChanged(int controlId)
{
    // Only the path label is redrawn; the other texts live only in the shared map.
    if (controlId != IDC_FILE_PATH)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pathChanged = true;
}

void QtProgressWindow::postClick(int controlId, std::function<void()> handled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clicks.push_back({controlId, std::move(handled)});
}

}  // namespace qorshell
