/*
 * Checks how the program keeps to one running copy. A start made while a hidden -autorun copy runs
 * should bring that copy forward and end, while a copy from another file, one started by another
 * user, or one given a differently cased switch starts normally. Helpers make a private copy of
 * the program and start the hidden first copy. Each test then reads the first copy's events
 * ("window shown page=1", "activation shown", "poll shown") to tell whether a later start reached
 * it through the socket, through its poll, or not at all. QOR_INSTANCE_SOCKET puts two starts on
 * one socket to test refusal rather than mere absence.
 */
#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using qortest::ProgramRun;

namespace {

// Printed by an -autorun start once it is ready with its window hidden; several tests wait for it.
const QString kReadyHidden = QStringLiteral("ready autorun=1 window=hidden page=1");

// The program copied into `folder`, readable and runnable by everyone. A
// copy that polls the process list sees only the starts of its own file, not
// those of tests running beside it.
QString privateProgramCopy(const QTemporaryDir& folder)
{
    // The copy sits in its own temporary folder; the folder is opened to 0755 because
    // QTemporaryDir creates it owner-only, and another user could not reach the copy otherwise.
    const QString copy = folder.filePath(QStringLiteral("Fendrel"));
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    // An empty string tells the caller the copy failed; QFile::copy also fails when the target
    // already exists.
    if (!QFile::copy(QStringLiteral(QOR_FENDREL_BINARY), copy))
        return QString();
    // Mode 0755, so that any user, nobody included, can read and run the copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return copy;
}

// A first copy started with "-autorun": running, its window hidden.
bool startHiddenFirstCopy(ProgramRun& first)
{
    // False when the start fails or when the hidden-ready event does not come within the default
    // 10 s.
    return first.start({QStringLiteral("-autorun")}) && first.waitForEvent(kReadyHidden);
}

class SingleInstance : public ::testing::Test
{
protected:
    qortest::ScopedTestEnvironment env;
};

}  // namespace

TEST_F(SingleInstance, SecondStartShowsTheHiddenFirstCopyAndEndsWithoutAWindow)
{
    ProgramRun first;
    ASSERT_TRUE(startHiddenFirstCopy(first));
    ProgramRun second;
    ASSERT_TRUE(second.start());
    // The second start must end on its own within 5 s, with code 0, and print no event at all.
    EXPECT_EQ(second.waitForExit(5000), 0);
    EXPECT_TRUE(second.events().isEmpty()) << second.events().join('|').toStdString();  // no window, no start-up
    // The hidden first copy, ready on page 1, shows its window and reports the activation it
    // received.
    EXPECT_TRUE(first.waitForEvent(QStringLiteral("window shown page=1")));
    EXPECT_TRUE(first.waitForEvent(QStringLiteral("activation shown")));

    // Once it shows, a further start changes nothing and still ends.
    ProgramRun third;
    // A third start made while the window already shows: it still ends, the first copy reports
    // "activation not shown", and the window is shown once in total.
    ASSERT_TRUE(third.start());
    EXPECT_EQ(third.waitForExit(5000), 0);
    EXPECT_TRUE(first.waitForEvent(QStringLiteral("activation not shown")));
    EXPECT_EQ(first.events().count(QStringLiteral("window shown page=1")), 1);
}

TEST_F(SingleInstance, NoCopyRunningMeansANormalStart)
{
    ProgramRun only;
    ASSERT_TRUE(only.start());
    // With no copy running, the start shows its window on page 0 and keeps running.
    EXPECT_TRUE(only.waitForEvent(QStringLiteral("window shown page=0")));
    EXPECT_TRUE(only.isRunning());
}

TEST_F(SingleInstance, SameFileFromAnotherFolderIsNotACopy)
{
    QTemporaryDir folder;
    // The same bytes at another path; an empty result fails the test before any start.
    const QString copy = privateProgramCopy(folder);
    ASSERT_FALSE(copy.isEmpty());

    // By name the two programs never meet; made to meet on one socket, each
    // end refuses the other.
    for (const bool sameSocket : {false, true}) {
        ProgramRun first;
        if (sameSocket)
            first.environment().insert(QStringLiteral("QOR_INSTANCE_SOCKET"), env.path() + "/shared.sock");
        ASSERT_TRUE(startHiddenFirstCopy(first));
        ProgramRun other(copy);
        // The whole environment is copied, so in the shared-socket pass the other copy is pointed
        // at the first copy's socket.
        other.environment() = first.environment();
        ASSERT_TRUE(other.start());
        EXPECT_TRUE(other.waitForEvent(QStringLiteral("window shown page=0"))) << sameSocket;
        // Waits 500 ms for an activation that must not come, so that a late one would still be
        // caught.
        EXPECT_FALSE(first.sawEvent(QStringLiteral("activation shown"), 500)) << sameSocket;
        EXPECT_FALSE(first.events().contains(QStringLiteral("window shown page=1"))) << sameSocket;
    }
}

TEST_F(SingleInstance, ElevatedCopyNoticesASecondStartThroughItsPoll)
{
    QTemporaryDir folder;
    const QString program = privateProgramCopy(folder);
    ASSERT_FALSE(program.isEmpty());
    ProgramRun first(program);
    // With the activation dropped, the first copy's window can only come forward through its poll;
    // the checks below tell the two paths apart.
    first.environment().insert(QStringLiteral("QOR_ELEVATED"), QStringLiteral("1"));
    first.environment().insert(QStringLiteral("QOR_TEST_DROP_ACTIVATION"), QStringLiteral("1"));
    ASSERT_TRUE(startHiddenFirstCopy(first));
    ProgramRun second(program);
    // The same private file started again, this time not elevated; the first copy's poll watches
    // starts of that file.
    second.environment().insert(QStringLiteral("QOR_ELEVATED"), QStringLiteral("0"));
    ASSERT_TRUE(second.start());
    // The poll is given up to 5 s to notice the second start.
    EXPECT_TRUE(first.waitForEvent(QStringLiteral("poll shown"), 5000));
    EXPECT_TRUE(first.events().contains(QStringLiteral("window shown page=1")));
    EXPECT_FALSE(first.events().contains(QStringLiteral("activation shown")));
    EXPECT_EQ(second.waitForExit(5000), 0);
}

TEST_F(SingleInstance, OnlyTheExactAutorunSwitchStartsHidden)
{
    struct Row
    {
        QString argument;
        bool hidden;
    };
    // Only the exact lower-case switch starts hidden; the other casings count as an ordinary
    // start.
    for (const Row& row : {Row{"-autorun", true}, Row{"-Autorun", false}, Row{"-AUTORUN", false}}) {
        // A fresh world for each row, so one row's settings or socket cannot reach the next.
        qortest::ScopedTestEnvironment world;
        ProgramRun run;
        ASSERT_TRUE(run.start({row.argument}));
        if (row.hidden) {
            EXPECT_TRUE(run.waitForEvent(kReadyHidden));
            // Grace of 300 ms: a hidden start must show no splash even shortly after it is ready.
            EXPECT_FALSE(run.sawEvent(QStringLiteral("SplashDialog shown"), 300));
            EXPECT_FALSE(run.events().contains(QStringLiteral("window shown page=1")));
        } else {
            EXPECT_TRUE(run.waitForEvent(QStringLiteral("window shown page=0"))) << row.argument.toStdString();
            // An ordinary start first reports ready with no window and page -1, then shows the
            // splash and the window.
            EXPECT_TRUE(run.events().contains(QStringLiteral("ready autorun=0 window=none page=-1")));
            EXPECT_TRUE(run.events().contains(QStringLiteral("SplashDialog shown")));
        }
    }
}

TEST_F(SingleInstance, StartByAnotherUserIsNotACopy)
{
    // chown and the switch to another user need root; without it the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run one of the copies as the user nobody";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;

    // The other user's own world, which only that user may change.
    QTemporaryDir theirs;
    ASSERT_TRUE(theirs.isValid());
    // Each folder belongs to nobody with mode 0700; the "" entry includes the root folder, which
    // is then set to 0711, so others can pass through it but cannot list it.
    for (const char* sub : {"", "/home", "/data", "/config", "/runtime"}) {
        const QByteArray path = QFile::encodeName(theirs.path() + sub);
        QDir().mkpath(QFile::decodeName(path));
        ASSERT_EQ(::chown(path.constData(), kNobody, kNoGroup), 0);
        ::chmod(path.constData(), 0700);
    }
    ::chmod(QFile::encodeName(theirs.path()).constData(), 0711);
    QTemporaryDir programFolder;
    const QString program = privateProgramCopy(programFolder);
    ASSERT_FALSE(program.isEmpty());
    // Points the run's home, XDG folders and program root into that world, and drops to nobody in
    // the child before exec; if the drop fails, the child ends with code 111 and never runs the
    // program as root.
    const auto asNobody = [&](ProgramRun& run) {
        QProcessEnvironment& e = run.environment();
        e.insert(QStringLiteral("HOME"), theirs.path() + "/home");
        e.insert(QStringLiteral("XDG_DATA_HOME"), theirs.path() + "/data");
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), theirs.path() + "/config");
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), theirs.path() + "/runtime");
        e.insert(QStringLiteral("QOR_ROOT"), theirs.path() + "/data/C");
        e.insert(QStringLiteral("QOR_ELEVATED"), QStringLiteral("0"));
        run.setChildModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
                ::_exit(111);
        });
    };

    // Either way round: the first copy runs hidden with its poll on, the
    // second start is made to meet it on the first one's socket. The second
    // is refused there (or cannot reach it) and starts on its own; the first
    // neither answers it nor counts it in its poll, and keeps its socket.
    for (const bool firstIsNobody : {true, false}) {
        // The socket lies in the runtime folder of whichever side starts first, so that side
        // creates it.
        const QString socket = (firstIsNobody ? theirs.path() + "/runtime" : env.path() + "/runtime") + "/shared.sock";
        ProgramRun first(program);
        ProgramRun second(program);
        if (firstIsNobody)
            asNobody(first);
        else
            asNobody(second);
        // The first copy is marked elevated, as in the poll test above, so that its poll is on as
        // well as its socket.
        first.environment().insert(QStringLiteral("QOR_ELEVATED"), QStringLiteral("1"));
        first.environment().insert(QStringLiteral("QOR_INSTANCE_SOCKET"), socket);
        second.environment().insert(QStringLiteral("QOR_INSTANCE_SOCKET"), socket);
        ASSERT_TRUE(startHiddenFirstCopy(first)) << first.events().join('|').toStdString();
        ASSERT_TRUE(second.start());
        EXPECT_TRUE(second.waitForEvent(QStringLiteral("window shown page=0"))) << firstIsNobody;
        // Waits 1.5 s for a poll notice that must not come.
        EXPECT_FALSE(first.sawEvent(QStringLiteral("poll shown"), 1500)) << firstIsNobody;
        EXPECT_FALSE(first.events().contains(QStringLiteral("activation shown")));
        EXPECT_FALSE(first.events().contains(QStringLiteral("window shown page=1")));
        struct stat st
        {
        };
        // lstat checks the socket file itself: its owner is still the first copy's user (nobody,
        // or root as 0), so the second start did not replace it.
        ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, firstIsNobody ? kNobody : 0u);
    }
}
