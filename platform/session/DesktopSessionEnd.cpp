#include "platform/session/DesktopSessionEnd.h"

#include "platform/SessionEndBackEnd.h"
#include "platform/session/DesktopLogOffWatcher.h"
#include "platform/session/LoginManagerBackEnd.h"
#include "platform/session/SystemBusProbe.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMutex>

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

namespace {

// The knock's time-out; the login manager's own calls have theirs.
constexpr int kProbeTimeoutMs = 2000;
const QString kConnectionName = QStringLiteral("qor-system-bus");

std::atomic<bool> g_pending{false};

void takeDownBackEnd()
{
    // Before the application (and with it the bus connection) goes away;
    // releases a lock still held.
    installSessionBackEnd(nullptr);
}

// Where the connecting thread hands its answer: a receiver on the GUI thread
// while it lives. Shared with the thread, which may outlive it.
struct Handover
{
    QMutex mutex;
    QObject* receiver = nullptr;  // under the mutex
};

// Goes with the application; from then on an answer finds no one.
class HandoverReceiver : public QObject
{
public:
    HandoverReceiver(QObject* parent, std::shared_ptr<Handover> handover)
        : QObject(parent), m_handover(std::move(handover))
    {
        QMutexLocker locker(&m_handover->mutex);
        m_handover->receiver = this;
    }
    ~HandoverReceiver() override
    {
        QMutexLocker locker(&m_handover->mutex);
        m_handover->receiver = nullptr;
    }

private:
    std::shared_ptr<Handover> m_handover;
};

void installLoginManager(const QDBusConnection& bus)
{
    QString who = QCoreApplication::applicationName();
    if (who.isEmpty())
        who = QStringLiteral("Fendrel");
    installSessionBackEnd(std::make_unique<LoginManagerBackEnd>(bus, who));
    qAddPostRoutine(takeDownBackEnd);
}

void connectInBackground(const std::shared_ptr<Handover>& handover)
{
    // Qt's D-Bus is not touched at all for a bus that did not answer.
    if (probeBus(systemBusAddress(), kProbeTimeoutMs) != BusProbe::Silent) {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kConnectionName);
        if (LoginManagerBackEnd::isRunning(bus)) {
            QMutexLocker locker(&handover->mutex);
            if (handover->receiver)
                QMetaObject::invokeMethod(
                    handover->receiver, [bus] { installLoginManager(bus); }, Qt::QueuedConnection);
        }
    }
    g_pending = false;
}

}  // namespace

void installDesktopSessionEnd(QGuiApplication* app)
{
    new DesktopLogOffWatcher(app);
    auto handover = std::make_shared<Handover>();
    new HandoverReceiver(app, handover);
    g_pending = true;
    std::thread([handover] { connectInBackground(handover); }).detach();
}

bool systemBusConnectPending()
{
    return g_pending;
}

}  // namespace platform
