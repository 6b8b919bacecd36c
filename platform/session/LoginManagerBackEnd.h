#pragma once

// The login manager's side of the session end (systemd-logind on the system
// bus): a "delay" inhibitor on shut-down as the shutdown lock (held while its
// file descriptor is open), TerminateSession of the own session as the
// log-off, PowerOff as the shut-down, and its PrepareForShutdown(true) signal
// announced as a shut-down (SessionEndEvents.h).

#include "platform/SessionEndBackEnd.h"

#include <QDBusConnection>
#include <QObject>

namespace platform {

class LoginManagerBackEnd final : public QObject, public SessionEndBackEnd
{
    Q_OBJECT

public:
    // Whether a login manager answers on `bus`; asked with a time-out, from
    // any thread.
    static bool isRunning(const QDBusConnection& bus);

    // Listens for the announcement at once. `who` names the program in the
    // lock list.
    LoginManagerBackEnd(const QDBusConnection& bus, const QString& who);

    std::unique_ptr<ShutdownLock> takeShutdownLock(const QString& reason) override;
    bool requestLogOff(const SessionEndLog& log) override;
    bool requestShutDown(const SessionEndLog& log) override;

private slots:
    void onPrepareForShutdown(bool starting);

private:
    QDBusConnection bus;
    QString who;
};

}  // namespace platform
