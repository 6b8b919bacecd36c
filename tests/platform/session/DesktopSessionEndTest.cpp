#include "platform/SessionEndEvents.h"
#include "platform/session/DesktopLogOffWatcher.h"
#include "platform/session/SystemBusProbe.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <utility>

using namespace platform;

namespace {

// A Unix socket that takes connections into its queue and never reads.
class SilentSocket
{
public:
    explicit SilentSocket(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), 100)));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 16) == 0;
    }
    ~SilentSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    bool listening = false;
};

}  // namespace

// The knock at the bus: a daemon answers, a silent socket or none is silent
// within the time, whatever the library would wait.
TEST(SystemBusProbe, TellsABusThatAnswersFromOneThatDoesNot)
{
    qortest::ScopedTestEnvironment env;
    SilentSocket silent(env.path() + "/silent");
    ASSERT_TRUE(silent.listening);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(probeBus(QFile::encodeName("unix:path=" + env.path() + "/silent"), 300), BusProbe::Silent);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(probeBus(QFile::encodeName("unix:path=" + env.path() + "/none"), 300), BusProbe::Silent);
    EXPECT_EQ(probeBus("tcp:host=localhost,port=1", 300), BusProbe::Unprobed);
    // The first Unix entry counts; its value may be %-escaped.
    QFile::rename(env.path() + "/silent", env.path() + "/si lent");
    EXPECT_EQ(probeBus(QFile::encodeName("tcp:host=x;unix:path=" + env.path() + "/si%20lent"), 300), BusProbe::Silent);

    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QByteArray address = bus.readLine().trimmed();
    EXPECT_EQ(probeBus(address, 5000), BusProbe::Answered) << address.constData();
    bus.kill();
    bus.waitForFinished(5000);
}

namespace {

// Plays the desktop's session manager to the watcher and records what the
// program is told.
class LogOffWatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(SessionEndEvents::instance(), &SessionEndEvents::sessionEnding, &receiver,
                         [this](SessionEndKind kind, SessionEndExit exit) {
                             announced.append({kind, exit});
                         });
    }

    // Runs `step` inside the application's event loop: true when the
    // program quit, false when the loop ran on to its own end.
    static bool quitsDuring(const std::function<void()>& step)
    {
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        QTimer::singleShot(0, &end, [&] {
            step();
            end.start(50);
        });
        return QCoreApplication::exec() != 7;
    }

    DesktopLogOffWatcher watcher{qobject_cast<QGuiApplication*>(QCoreApplication::instance())};
    QObject receiver;
    QList<std::pair<SessionEndKind, SessionEndExit>> announced;
};

}  // namespace

// A checkpoint asks to commit data and the session goes on: nothing is
// announced and nothing ends.
TEST_F(LogOffWatcher, ACheckpointRunsNothingAndQuitsNothing)
{
    EXPECT_FALSE(quitsDuring([this] { watcher.commitDataRequested(); }));
    EXPECT_FALSE(quitsDuring([this] { watcher.commitDataRequested(); }));
    EXPECT_TRUE(announced.isEmpty());
}

// The manager's order to end, after its request to commit, is the session's
// end: announced once, as a log-off whose program end is the manager's, and
// the program goes. A quit with no request before it is not the manager's.
TEST_F(LogOffWatcher, TheOrderToEndAfterACommitIsTheEndAnnouncedOnce)
{
    EXPECT_FALSE(watcher.endRequested());
    EXPECT_TRUE(announced.isEmpty());

    watcher.commitDataRequested();
    EXPECT_TRUE(quitsDuring([this] { EXPECT_TRUE(watcher.endRequested()); }));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first(), std::make_pair(SessionEndKind::LogOff, SessionEndExit::ByManager));

    watcher.commitDataRequested();
    EXPECT_FALSE(watcher.endRequested());
    EXPECT_EQ(announced.size(), 1);
}

// Qt turns the manager's order into the application's quit: the watcher
// takes it from there.
TEST_F(LogOffWatcher, TheApplicationsQuitCarriesTheOrder)
{
    watcher.commitDataRequested();
    EXPECT_TRUE(quitsDuring([] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    }));
    EXPECT_EQ(announced.size(), 1);
}
