/*
 * Checks the login-manager back end against a fake manager served on a private dbus-daemon bus.
 * Setup starts the daemon and opens two named connections to it, one serving and one for the back
 * end. It exports a fake manager and session, moves them to a service thread, and only then claims
 * the login manager's well-known name. The fakes record each incoming call in one list that the
 * test drains, and can be told to answer with an access-denied error. Teardown runs in reverse:
 * back end first, then the exports, the fakes on their own thread, the connections, and the
 * daemon. One further test uses the real system bus when a login manager runs there.
 */
#include "platform/SessionEndBlock.h"
#include "platform/SessionEndEvents.h"
#include "platform/session/DesktopSessionEnd.h"
#include "platform/session/LoginManagerBackEnd.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace platform;

namespace {

// Used as the inhibitor's reason, and searched for in the real manager's lock list.
const QString kReason = QStringLiteral(
    "Norquill: A wipe and clean task scheduled at a system shutdown or an user logoff is currently running");
// Where the fake session is exported, and what GetSessionByPID answers.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_37");

// A login manager of our own on a private bus: it records each call and
// answers as a real one would, or with an error when told to. It lives on a
// thread of its own, as the back end's calls block the test's thread.
class FakeLoginManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLoginManager() override
    {
        if (inhibitorReadEnd >= 0)
            ::close(inhibitorReadEnd);
    }

    // Returns the recorded calls and empties the list under the mutex. The slots record on the
    // service thread while the test reads on its own.
    QStringList takeCalls()
    {
        QMutexLocker locker(&mutex);
        return std::exchange(calls, {});
    }

    // The read end of the last inhibitor's pipe: it hangs up once every copy
    // of the descriptor handed out is closed.
    int inhibitorReadEnd = -1;
    // Written by the test thread and read by slots on the service thread.
    std::atomic<bool> refuse{false};

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        // Records the four arguments joined by '|', so a test can compare the whole call as one
        // string.
        record(QStringList({QStringLiteral("Inhibit"), what, who, why, mode}).join(QLatin1Char('|')));
        if (failed())
            return {};
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        // Only the newest inhibitor's read end is kept, and an earlier one is closed here.
        if (inhibitorReadEnd >= 0)
            ::close(inhibitorReadEnd);
        inhibitorReadEnd = ends[0];
        QDBusUnixFileDescriptor handed(ends[1]);  // a copy
        ::close(ends[1]);
        return handed;
    }
    void TerminateSession(const QString& id)
    {
        record(QStringLiteral("TerminateSession|") + id);
        // On refusal an error reply has already been sent, and Qt D-Bus then ignores the slot's
        // return value.
        failed();
    }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        record(QStringLiteral("GetSessionByPID|%1").arg(pid));
        failed();
        return QDBusObjectPath(kSessionPath);
    }
    void PowerOff(bool interactive)
    {
        record(QStringLiteral("PowerOff|%1").arg(interactive ? "true" : "false"));
        failed();
    }

signals:
    // Exported through ExportAllSignals, so emitting it on the service thread puts it on the bus.
    void PrepareForShutdown(bool start);

public:
    // Public so the session object logs into the same list, keeping one order across both objects.
    void record(const QString& call)
    {
        QMutexLocker locker(&mutex);
        calls.append(call);
    }

private:
    // Sends an error reply when refusing, and returns whether it did so that Inhibit can stop
    // early.
    bool failed()
    {
        if (refuse)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused by the test"));
        return refuse;
    }

    QMutex mutex;
    QStringList calls;
};

class FakeLoginSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")

public:
    explicit FakeLoginSession(FakeLoginManager* manager) : manager(manager) {}

public slots:
    void Terminate() { manager->record(QStringLiteral("Session.Terminate")); }

private:
    FakeLoginManager* manager;
};

// Polls for up to 5000 ms, running events in 10 ms slices so replies and signals queued to this
// thread get delivered. The last check decides the result.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// A zero-timeout poll. A pipe's read end reports POLLHUP once every write end is closed.
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

class LoginManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus.start(daemon,
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // With --print-address=1, the daemon writes its address as the first line on standard
        // output.
        if (!bus.waitForStarted(5000) || !waitFor([this] { return bus.canReadLine(); }))
            GTEST_SKIP() << "no private bus could be started";
        address = QString::fromUtf8(bus.readLine()).trimmed();

        // Two named connections make the fake and the back end separate peers on the bus.
        service =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("fake-logind")));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(service->isConnected() && client->isConnected());
        manager = new FakeLoginManager;
        session = new FakeLoginSession(manager);
        // Before the well-known name is claimed, the back end must see no login manager.
        ASSERT_FALSE(LoginManagerBackEnd::isRunning(*client));
        // Registered before the move: the export's helpers are children that
        // move along with their object.
        ASSERT_TRUE(service->registerObject(QStringLiteral("/org/freedesktop/login1"), manager,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(service->registerObject(kSessionPath, session, QDBusConnection::ExportAllSlots));
        // On their own thread, the fakes can answer while the test's thread blocks inside the back
        // end's calls.
        manager->moveToThread(&serviceThread);
        session->moveToThread(&serviceThread);
        serviceThread.start();
        // The name is claimed only after the thread runs, so any call it attracts can be served at
        // once.
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.login1")));
        // The name given here appears as the "who" argument of Inhibit.
        backEnd = std::make_unique<LoginManagerBackEnd>(*client, QStringLiteral("Fendrel"));
    }

    void TearDown() override
    {
        // The back end goes first, so its connection use and any lock it holds end before the
        // fakes vanish.
        backEnd.reset();
        if (service) {
            service->unregisterObject(QStringLiteral("/org/freedesktop/login1"));
            service->unregisterObject(kSessionPath);
        }
        // Deleted on their own thread, where their export may still relay.
        if (serviceThread.isRunning()) {
            // Blocking until the deletion has run, so the thread is not quit with the objects
            // still alive.
            QMetaObject::invokeMethod(
                manager,
                [this] {
                    delete session;
                    delete manager;
                },
                Qt::BlockingQueuedConnection);
        } else {
            // Reached when SetUp skipped before the thread was started.
            delete session;
            delete manager;
        }
        serviceThread.quit();
        serviceThread.wait();
        client.reset();
        service.reset();
        // Removing the named connections lets the next test's connectToBus under the same names
        // open fresh ones instead of reusing these.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished(5000);
        }
    }

    QProcess bus;
    QString address;
    QThread serviceThread;
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> client;
    FakeLoginManager* manager = nullptr;
    FakeLoginSession* session = nullptr;
    std::unique_ptr<LoginManagerBackEnd> backEnd;
};

}  // namespace

TEST_F(LoginManager, TheLockIsADelayInhibitorOnShutdownHeldUntilItIsDestroyed)
{
    EXPECT_TRUE(LoginManagerBackEnd::isRunning(*client));
    std::unique_ptr<ShutdownLock> lock = backEnd->takeShutdownLock(kReason);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(manager->takeCalls(),
              QStringList({QStringLiteral("Inhibit|shutdown|Fendrel|") + kReason + QStringLiteral("|delay")}));
    ASSERT_GE(manager->inhibitorReadEnd, 0);
    QCoreApplication::processEvents();
    // Once events have run, the lock still holds its descriptor, so the pipe is open.
    EXPECT_FALSE(hungUp(manager->inhibitorReadEnd));
    lock.reset();
    // Destroying the lock closes its descriptor, and the read end then hangs up.
    EXPECT_TRUE(waitFor([this] { return hungUp(manager->inhibitorReadEnd); }));
}

TEST_F(LoginManager, ARefusedLockIsNoLock)
{
    manager->refuse = true;
    // The manager's error reply yields no lock object.
    EXPECT_EQ(backEnd->takeShutdownLock(kReason), nullptr);
}

TEST_F(LoginManager, PrepareForShutdownStartingIsAnnouncedAsAShutDownAndItsCancelIsNot)
{
    QList<SessionEndKind> received;
    QObject receiver;
    QObject::connect(SessionEndEvents::instance(), &SessionEndEvents::sessionEnding, &receiver,
                     [&](SessionEndKind kind) { received.append(kind); });
    // Relayed to the bus only when emitted on the service's own thread.
    for (bool starting : {false, true})
        QMetaObject::invokeMethod(manager, [this, starting] { emit manager->PrepareForShutdown(starting); });
    // The cancel is sent first and the start second, so a reported ShutDown proves both were
    // delivered in order.
    EXPECT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    // Give a wrongly announced cancel time to show up.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Only the starting signal is announced, and the false one before it is not.
    EXPECT_EQ(received, QList<SessionEndKind>({SessionEndKind::ShutDown}));
}

TEST_F(LoginManager, TheRequestsEndTheOwnSessionOrPowerOff)
{
    struct Row
    {
        const char* name;
        QByteArray sessionId;  // XDG_SESSION_ID; empty: unset
        bool logOff;
        QStringList calls;
    };
    const Row rows[] = {
        {"log-off in a desktop session", "c7", true, {QStringLiteral("TerminateSession|c7")}},
        {"log-off found by the process",
         "",
         true,
         {QStringLiteral("GetSessionByPID|%1").arg(::getpid()), QStringLiteral("Session.Terminate")}},
        {"shut-down", "c7", false, {QStringLiteral("PowerOff|false")}},
    };
    // Saved for restoring after the rows. isNull() below tells an unset variable from an empty
    // one.
    const QByteArray saved = qgetenv("XDG_SESSION_ID");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.sessionId.isEmpty())
            qunsetenv("XDG_SESSION_ID");
        else
            qputenv("XDG_SESSION_ID", row.sessionId);
        QStringList lines;
        const SessionEndLog log = [&](const QString& line) { lines.append(line); };
        manager->refuse = false;
        EXPECT_TRUE(row.logOff ? backEnd->requestLogOff(log) : backEnd->requestShutDown(log));
        EXPECT_EQ(manager->takeCalls(), row.calls);
        // A successful request writes nothing to the log.
        EXPECT_TRUE(lines.isEmpty());

        manager->refuse = true;
        EXPECT_FALSE(row.logOff ? backEnd->requestLogOff(log) : backEnd->requestShutDown(log));
        // With refusal on, each request stops at its first call, and its error text reaches the
        // log as one line.
        EXPECT_EQ(manager->takeCalls().size(), 1);  // refused at the first step
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QLatin1String("refused by the test"))) << qPrintable(lines.first());
    }
    if (saved.isNull())
        qunsetenv("XDG_SESSION_ID");
    else
        qputenv("XDG_SESSION_ID", saved);
}

// At the program's start the bus is reached on a thread of its own; the
// login manager found there becomes the back end once the answer is in.
TEST_F(LoginManager, TheStartFindsItInTheBackground)
{
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Points the program's system bus at the private bus, where the fake holds the login manager's
    // name.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    installDesktopSessionEnd(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    // The back end is swapped in only once the background connection has answered.
    EXPECT_TRUE(waitFor([] { return dynamic_cast<LoginManagerBackEnd*>(&sessionBackEnd()) != nullptr; }));
    EXPECT_FALSE(systemBusConnectPending());
    // Discards the calls made during discovery, so only the lock's call is counted.
    manager->takeCalls();
    EXPECT_NE(sessionBackEnd().takeShutdownLock(kReason), nullptr);
    EXPECT_EQ(manager->takeCalls().size(), 1);
    // Clears the global back end, then removes the named connection, so later tests start without
    // either.
    installSessionBackEnd(nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("qor-system-bus"));
    if (saved.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

// The real login manager, where one runs: its list of locks shows ours with
// the exact reason while a run at shut-down is planned.
TEST(RealLoginManager, TheInhibitorListShowsThePlannedLockWithItsReason)
{
    const QString address = QStringLiteral("unix:path=/run/dbus/system_bus_socket");
    const QDBusConnection system = QDBusConnection::connectToBus(address, QStringLiteral("real-system"));
    const QString inhibit = QStandardPaths::findExecutable(QStringLiteral("systemd-inhibit"));
    // Skipped unless a login manager answers on the real bus and systemd-inhibit is installed.
    if (!LoginManagerBackEnd::isRunning(system) || inhibit.isEmpty()) {
        QDBusConnection::disconnectFromBus(QStringLiteral("real-system"));
        GTEST_SKIP() << "no login manager runs on the system bus here";
    }
    installSessionBackEnd(std::make_unique<LoginManagerBackEnd>(system, QStringLiteral("Fendrel")));
    // Planning the lock takes it at once through the installed back end, so it shows in the list.
    EXPECT_TRUE(setShutdownLockPlanned(true, kReason));

    QProcess list;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process must list the real system bus, not whatever address this process's
    // environment names.
    env.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    list.setProcessEnvironment(env);
    list.start(inhibit, {QStringLiteral("--list"), QStringLiteral("--no-pager")});
    ASSERT_TRUE(list.waitForFinished(10000));
    const QString output = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_TRUE(output.contains(kReason)) << qPrintable(output);

    // Drops the planned lock and the back end before disconnecting, so nothing holds the real
    // inhibitor afterwards.
    setShutdownLockPlanned(false, kReason);
    installSessionBackEnd(nullptr);
    QDBusConnection::disconnectFromBus(QStringLiteral("real-system"));
}

#include "LoginManagerBackEndTest.moc"
