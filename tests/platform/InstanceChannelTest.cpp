/*
 * Tests the per-user channel that a second copy uses to ask a running copy to show its window. It
 * covers where the socket goes (runtime folder, owner-only fallback, or nothing at all), the
 * listen and ask round trip, the socket file's mode and removal, and what listen does with stale,
 * live or foreign files at its path. It also covers dropped and malformed requests.
 * requestActivation blocks while it waits, so the tests run it on a worker thread while the main
 * thread pumps Qt events for the listening InstanceChannel.
 */
#include "platform/InstanceChannel.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <future>

using platform::ActivationAnswer;
using platform::InstanceChannel;

namespace {

// The asker blocks while it waits, so it runs on its own thread while this
// one serves the channel's events.
template <typename T>
T serveUntilReady(std::future<T>& future)
{
    // Each 5 ms poll also lets the channel accept and answer. Without processEvents the listener
    // on this thread would never reply, and the asker would run out its rounds.
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return future.get();
}

ActivationAnswer askWhileServing(int rounds = 20, int stepMs = 100)
{
    // The defaults give the asker 20 rounds of 100 ms before it gives up.
    auto future = std::async(std::launch::async, [=] { return platform::requestActivation(rounds, stepMs); });
    return serveUntilReady(future);
}

// A socket file that nothing listens on any more, as a copy that crashed
// leaves behind.
bool makeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // address{} zeroes sun_path, so the copied name stays NUL-terminated without a copied
    // terminator.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // bind creates the socket file. Closing without listen leaves the file in place with nothing
    // accepting on it.
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class InstanceChannelTest : public ::testing::Test
{
protected:
    qortest::ScopedTestEnvironment env;
};

}  // namespace

TEST_F(InstanceChannelTest, PathLiesInTheRuntimeFolderAndNamesUserAndProgram)
{
    const QString path = platform::instanceChannelPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), env.path() + "/runtime");
    // The file name starts with "qor-<euid>-", so different users get different sockets.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("qor-%1-").arg(::geteuid())));
    EXPECT_EQ(platform::instanceChannelPath(), path);
}

TEST_F(InstanceChannelTest, WithoutRuntimeFolderUsesAnOwnerOnlyFolder)
{
    // An empty XDG_RUNTIME_DIR counts as unset, and the channel falls back to TMPDIR/qor-<euid>,
    // created with mode 0700.
    env.setVar("XDG_RUNTIME_DIR", QString());
    env.setVar("TMPDIR", env.path() + "/tmp");
    QDir().mkpath(env.path() + "/tmp");
    const QString path = platform::instanceChannelPath();
    const QString folder = env.path() + QStringLiteral("/tmp/qor-%1").arg(::geteuid());
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder of that name that others may enter is not used.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The fallback folder is refused, not repaired, once others may enter it (0755), even though a
    // runtime folder with that same mode is accepted below.
    EXPECT_TRUE(platform::instanceChannelPath().isEmpty());
}

// In a folder others may write in, another user could take the socket's
// name first, or put a link where the socket goes; such a runtime folder is
// passed over for the owner-only one.
TEST_F(InstanceChannelTest, RuntimeFolderOthersMayWriteInIsNotUsed)
{
    env.setVar("TMPDIR", env.path() + "/tmp");
    QDir().mkpath(env.path() + "/tmp");
    const QString fallback = env.path() + QStringLiteral("/tmp/qor-%1").arg(::geteuid());
    const QString runtime = env.path() + "/shared-runtime";
    struct Row
    {
        const char* name;
        mode_t mode;
        bool used;
    };
    // Only write bits for group or others disqualify the runtime folder. Read and search for
    // others (0755) is fine, and the sticky bit does not make a writable folder acceptable.
    const Row rows[] = {
        {"owner only", 0700, true},
        {"others may read", 0755, true},
        {"group may write", 0770, false},
        {"all may write", 0777, false},
        {"sticky, all may write", 01777, false},
    };
    QDir().mkpath(runtime);
    env.setVar("XDG_RUNTIME_DIR", runtime);
    for (const Row& row : rows) {
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), row.mode), 0);
        const QString folder = QFileInfo(platform::instanceChannelPath()).absolutePath();
        EXPECT_EQ(folder, row.used ? runtime : fallback) << row.name;
        // The listening end goes where the asking end looks.
        InstanceChannel channel([] { return true; });
        ASSERT_TRUE(channel.listen()) << row.name;
        EXPECT_EQ(QFileInfo(channel.path()).absolutePath(), folder) << row.name;
    }

    // A link to a folder of ours is no runtime folder of ours either.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(runtime, env.path() + "/runtime-link"));
    env.setVar("XDG_RUNTIME_DIR", env.path() + "/runtime-link");
    // An owner-only folder reached through a symlink is still passed over for the fallback.
    EXPECT_EQ(QFileInfo(platform::instanceChannelPath()).absolutePath(), fallback);

    // chown to another uid needs root, so this part runs only as root.
    if (::geteuid() == 0) {
        // Nor is another user's folder, whatever its mode.
        ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
        env.setVar("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(QFileInfo(platform::instanceChannelPath()).absolutePath(), fallback);
    }
}

TEST_F(InstanceChannelTest, PathTooLongForASocketIsRefusedNotCut)
{
    // QOR_INSTANCE_SOCKET names the socket directly. With 120 extra characters the path no longer
    // fits a Unix socket address, so it is refused outright: the path is empty, listen fails, and
    // the asker reports NoCopy.
    env.setVar("QOR_INSTANCE_SOCKET", env.path() + "/" + QString(120, QLatin1Char('x')));
    EXPECT_TRUE(platform::instanceChannelPath().isEmpty());
    InstanceChannel channel([] { return true; });
    EXPECT_FALSE(channel.listen());
    // One round of 10 ms is enough, since there is nothing to connect to.
    EXPECT_EQ(platform::requestActivation(1, 10), ActivationAnswer::NoCopy);
}

TEST_F(InstanceChannelTest, NobodyListeningMeansNoCopy)
{
    EXPECT_EQ(platform::requestActivation(1, 10), ActivationAnswer::NoCopy);
}

TEST_F(InstanceChannelTest, AnswerTellsWhetherTheCopyShowedItsWindow)
{
    // The callback's return value alone decides Shown or NotShown, and it runs exactly once per
    // request.
    for (const bool shows : {true, false}) {
        int calls = 0;
        InstanceChannel channel([&] {
            ++calls;
            return shows;
        });
        ASSERT_TRUE(channel.listen());
        EXPECT_EQ(askWhileServing(), shows ? ActivationAnswer::Shown : ActivationAnswer::NotShown);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(InstanceChannelTest, SocketFileIsOwnerOnlyAndRemovedWithTheChannel)
{
    QString path;
    {
        InstanceChannel channel([] { return true; });
        ASSERT_TRUE(channel.listen());
        path = channel.path();
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        // The socket is created with mode 0600, so only the owner can connect.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // Destroying the channel unlinks its socket file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(InstanceChannelTest, SecondListenerLeavesTheLiveOneAlone)
{
    InstanceChannel first([] { return true; });
    ASSERT_TRUE(first.listen());
    {
        InstanceChannel second([] { return false; });
        // A second listen on the same path fails while the first channel is live, and does not
        // unlink the live socket.
        EXPECT_FALSE(second.listen());
    }
    // The loser removed nothing: the first copy still answers.
    EXPECT_EQ(askWhileServing(), ActivationAnswer::Shown);
}

TEST_F(InstanceChannelTest, StaleSocketOfAnEndedCopyIsReplaced)
{
    const QString path = platform::instanceChannelPath();
    // listen succeeds over a socket file that nothing accepts on, and the new channel then
    // answers.
    ASSERT_TRUE(makeStaleSocket(path));
    InstanceChannel channel([] { return true; });
    ASSERT_TRUE(channel.listen());
    EXPECT_EQ(askWhileServing(), ActivationAnswer::Shown);
}

TEST_F(InstanceChannelTest, OtherFileInTheWayIsNeitherUsedNorRemoved)
{
    const QString path = platform::instanceChannelPath();
    // A regular file at the socket path makes listen fail, and its content is left as it was.
    ASSERT_TRUE(qortest::writeFile(path, "keep"));
    InstanceChannel channel([] { return true; });
    EXPECT_FALSE(channel.listen());
    EXPECT_EQ(qortest::readFile(path), QByteArray("keep"));
}

TEST_F(InstanceChannelTest, DroppedRequestGetsNoAnswerAndNoAction)
{
    // QOR_TEST_DROP_ACTIVATION makes the listener ignore requests, so the asker waits out 4 rounds
    // of 50 ms and gets NoAnswer.
    env.setVar("QOR_TEST_DROP_ACTIVATION", "1");
    int calls = 0;
    InstanceChannel channel([&] { return ++calls > 0; });
    ASSERT_TRUE(channel.listen());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(askWhileServing(4, 50), ActivationAnswer::NoAnswer);
    // 150 ms rather than 200 leaves slack for timer granularity.
    EXPECT_GE(clock.elapsed(), 150);  // the asker waited its rounds out
    EXPECT_EQ(calls, 0);
}

TEST_F(InstanceChannelTest, MalformedRequestIsClosedWithoutAction)
{
    int calls = 0;
    InstanceChannel channel([&] { return ++calls > 0; });
    ASSERT_TRUE(channel.listen());
    const QByteArray native = QFile::encodeName(channel.path());
    // An unknown word, 200 bytes with no newline, and "show" with trailing text are each closed
    // with an empty reply, and the callback never runs.
    for (const QByteArray& request : {QByteArray("hide\n"), QByteArray(200, 'x'), QByteArray("show now\n")}) {
        auto future = std::async(std::launch::async, [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            // A failed connect returns a non-empty marker, so it fails the empty-answer
            // expectation instead of passing silently.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return QByteArray("no connection");
            ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
            QByteArray answer;
            char buffer[32];
            ssize_t n;
            // Reads until EOF or error. An empty result means the listener closed without writing
            // anything.
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, int(n));
            ::close(fd);
            return answer;
        });
        EXPECT_EQ(serveUntilReady(future), QByteArray()) << request.constData();
    }
    EXPECT_EQ(calls, 0);
}
