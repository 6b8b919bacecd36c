#include "platform/session/DesktopLogOffWatcher.h"

#include "platform/SessionEndEvents.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace platform {

DesktopLogOffWatcher::DesktopLogOffWatcher(QGuiApplication* app) : QObject(app)
{
#ifndef QT_NO_SESSIONMANAGER
    // Direct: the answer to the session manager must wait for the handler.
    connect(app, &QGuiApplication::commitDataRequest, this, &DesktopLogOffWatcher::onCommitDataRequest,
            Qt::DirectConnection);
#endif
}

void DesktopLogOffWatcher::onCommitDataRequest(QSessionManager&)
{
    announceSessionEnd(SessionEndKind::LogOff);
}

}  // namespace platform
