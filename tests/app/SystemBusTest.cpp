#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

using qortest::ProgramRun;

// A system bus whose socket takes connections and never answers neither
// holds the start nor keeps a quit signal from ending the program.
TEST(SilentSystemBus, TheStartReachesTheWindowAndASignalEndsIt)
{
    qortest::ScopedTestEnvironment env;
    const QByteArray path = QFile::encodeName(env.path() + QStringLiteral("/silent_bus"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    // Listening, never accepting: a connection is taken into the queue and
    // what it sends is never read.
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 16), 0);

    ProgramRun run;
    run.environment().insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                             QStringLiteral("unix:path=") + QString::fromLocal8Bit(path));
    ASSERT_TRUE(run.start());
    EXPECT_TRUE(run.waitForEvent(QStringLiteral("window shown page=0"), 10000)) << run.events().join('|').toStdString();
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(10000), 0) << run.events().join('|').toStdString();
    ::close(silent);
}
