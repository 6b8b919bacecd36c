#include "platform/SessionEndEvents.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

SessionEndEvents* SessionEndEvents::instance()
{
    // Never deleted: handlers may be connected from objects that outlive any
    // order of destruction we could pick.
    static SessionEndEvents* const events = [] {
        auto* created = new SessionEndEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return events;
}

void announceSessionEnd(SessionEndKind kind, SessionEndExit exit)
{
    SessionEndEvents* events = SessionEndEvents::instance();
    if (events->thread() == QThread::currentThread()) {
        emit events->sessionEnding(kind, exit);
        return;
    }
    QMetaObject::invokeMethod(
        events, [events, kind, exit] { emit events->sessionEnding(kind, exit); }, Qt::BlockingQueuedConnection);
}

}  // namespace platform
