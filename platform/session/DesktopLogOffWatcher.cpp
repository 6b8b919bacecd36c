#include "platform/session/DesktopLogOffWatcher.h"

#include "platform/SessionEndEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace platform {

DesktopLogOffWatcher::DesktopLogOffWatcher(QGuiApplication* app) : QObject(app)
{
#ifndef QT_NO_SESSIONMANAGER
    // Direct, as Qt asks: the manager's request is answered when the signal
    // returns.
    connect(
        app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { commitDataRequested(); },
        Qt::DirectConnection);
#endif
    app->installEventFilter(this);
}

void DesktopLogOffWatcher::commitDataRequested()
{
    m_commitRequested = true;
}

bool DesktopLogOffWatcher::endRequested()
{
    // A quit without a request to commit first is not the manager's (the
    // program's own ways out end otherwise), and one end runs once.
    if (!m_commitRequested || m_ended)
        return false;
    m_ended = true;
    announceSessionEnd(SessionEndKind::LogOff, SessionEndExit::ByManager);
    // The manager has ended the session: a window that would rather hide
    // (the program in the background) or a run it refused for does not keep
    // the program.
    QCoreApplication::exit(0);
    return true;
}

bool DesktopLogOffWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        endRequested();
    return false;
}

}  // namespace platform
