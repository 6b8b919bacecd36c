#include "platform/session/LoginManagerBackEnd.h"

#include "platform/SessionEndEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// A login manager that does not answer in this time is taken as absent: the
// caller goes on without a lock (D27) or reports the request as failed.
constexpr int kCallTimeoutMs = 5000;

// The inhibitor lasts while its descriptor is open; the descriptor Qt hands
// out is close-on-exec, so no child process keeps it.
class InhibitorLock final : public ShutdownLock
{
public:
    explicit InhibitorLock(const QDBusUnixFileDescriptor& fd) : fd(fd) {}

private:
    QDBusUnixFileDescriptor fd;
};

QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

QString failure(const QDBusMessage& reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

}  // namespace

bool LoginManagerBackEnd::isRunning(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    // Asked directly, with our time-out: the bus interface's own call would
    // wait Qt's 25 s on a bus that does not answer.
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message.setArguments({kService});
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

LoginManagerBackEnd::LoginManagerBackEnd(const QDBusConnection& bus, const QString& who) : bus(bus), who(who)
{
    this->bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                      SLOT(onPrepareForShutdown(bool)));
}

std::unique_ptr<ShutdownLock> LoginManagerBackEnd::takeShutdownLock(const QString& reason)
{
    const QDBusMessage reply = call(bus, kPath, kManager, QStringLiteral("Inhibit"),
                                    {QStringLiteral("shutdown"), who, reason, QStringLiteral("delay")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nullptr;
    const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!fd.isValid())
        return nullptr;
    return std::make_unique<InhibitorLock>(fd);
}

bool LoginManagerBackEnd::requestLogOff(const SessionEndLog& log)
{
    // The own session: the one the desktop started us in, else the one this
    // process belongs to.
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage reply;
    if (!sessionId.isEmpty()) {
        reply = call(bus, kPath, kManager, QStringLiteral("TerminateSession"), {sessionId});
    } else {
        const QDBusMessage found =
            call(bus, kPath, kManager, QStringLiteral("GetSessionByPID"), {QVariant::fromValue(uint(::getpid()))});
        if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty()) {
            writeSessionEndLog(
                log, QStringLiteral("Log-off not requested: no session of this process (%1)").arg(failure(found)));
            return false;
        }
        const QString path = found.arguments().constFirst().value<QDBusObjectPath>().path();
        reply = call(bus, path, kSession, QStringLiteral("Terminate"), {});
    }
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    writeSessionEndLog(log, QStringLiteral("Log-off refused (%1)").arg(failure(reply)));
    return false;
}

bool LoginManagerBackEnd::requestShutDown(const SessionEndLog& log)
{
    const QDBusMessage reply = call(bus, kPath, kManager, QStringLiteral("PowerOff"), {false});
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    writeSessionEndLog(log, QStringLiteral("Shut-down refused (%1)").arg(failure(reply)));
    return false;
}

void LoginManagerBackEnd::onPrepareForShutdown(bool starting)
{
    // False: a shut-down was cancelled; nothing is announced for it.
    if (starting)
        announceSessionEnd(SessionEndKind::ShutDown);
}

}  // namespace platform
