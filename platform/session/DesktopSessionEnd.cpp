#include "platform/session/DesktopSessionEnd.h"

#include "platform/SessionEndBackEnd.h"
#include "platform/session/DesktopLogOffWatcher.h"
#include "platform/session/LoginManagerBackEnd.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

namespace platform {

namespace {

void takeDownBackEnd()
{
    // Before the application (and with it the bus connection) goes away;
    // releases a lock still held.
    installSessionBackEnd(nullptr);
}

}  // namespace

void installDesktopSessionEnd(QGuiApplication* app)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (LoginManagerBackEnd::isRunning(bus)) {
        QString who = QCoreApplication::applicationName();
        if (who.isEmpty())
            who = QStringLiteral("Fendrel");
        installSessionBackEnd(std::make_unique<LoginManagerBackEnd>(bus, who));
        qAddPostRoutine(takeDownBackEnd);
    }
    new DesktopLogOffWatcher(app);
}

}  // namespace platform
