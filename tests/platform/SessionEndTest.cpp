/*
 * Tests the session-end layer: announcements reach handlers through the sessionEnding signal of
 * SessionEndEvents, the shutdown lock is driven both by setShutdownLockPlanned and by
 * ShutdownBlock objects, and log-off and shut-down requests report success or failure. Most tests
 * install a ScopedFakeSessionBackEnd, whose record lists each call as text ("lock " plus the
 * reason, "unlock", "logoff", "shutdown"), counts the locks held, and can be set to refuse locks
 * or fail requests. Whether the lock is planned outlives a single test, so the fixture unplans it
 * after each one.
 */
#include "platform/SessionEndBlock.h"
#include "platform/SessionEndEvents.h"
#include "platform/SessionEndFake.h"
#include "platform/SessionEndRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

namespace {

// Used as the lock reason throughout; it is under 256 characters, so a block can take a lock with
// it, and the fake's record holds it after "lock ".
const QString kReason = QStringLiteral(
    "Norquill: A wipe and clean task scheduled at a system shutdown or an user logoff is currently running");

// A QtMessageHandler is a plain function pointer and cannot capture, so warnings go to this global
// list, which the test clears before each capture.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

// Every test leaves the lock unplanned, whatever it asserted on the way.
class SessionEnd : public ::testing::Test
{
protected:
    void TearDown() override { setShutdownLockPlanned(false, QString()); }
};

}  // namespace

TEST_F(SessionEnd, AnnouncedEndingsReachTheHandlerOncePerAnnouncementWithTheirKind)
{
    QList<SessionEndKind> received;
    QObject receiver;
    // The receiver is the connection's context object, so the connection is dropped when receiver
    // goes out of scope and later tests never append to this test's dead list.
    QObject::connect(SessionEndEvents::instance(), &SessionEndEvents::sessionEnding, &receiver,
                     [&](SessionEndKind kind) { received.append(kind); });
    announceSessionEnd(SessionEndKind::LogOff);
    announceSessionEnd(SessionEndKind::ShutDown);
    announceSessionEnd(SessionEndKind::LogOff);
    EXPECT_EQ(received,
              QList<SessionEndKind>({SessionEndKind::LogOff, SessionEndKind::ShutDown, SessionEndKind::LogOff}));
}

TEST_F(SessionEnd, AnEndingAnnouncedFromAnotherThreadIsHandledOnTheGuiThreadBeforeTheAnnouncerGoesOn)
{
    QThread* handlerThread = nullptr;
    std::atomic<bool> handled{false};
    std::atomic<bool> handledWhenAnnounceReturned{false};
    QObject receiver;
    // The handler records its thread and sets a flag, so the test can check both where it ran and
    // whether it had run before announceSessionEnd returned.
    QObject::connect(SessionEndEvents::instance(), &SessionEndEvents::sessionEnding, &receiver, [&](SessionEndKind) {
        handlerThread = QThread::currentThread();
        handled = true;
    });
    QThread* announcer = QThread::create([&] {
        announceSessionEnd(SessionEndKind::ShutDown);
        handledWhenAnnounceReturned = handled.load();
    });
    announcer->start();
    QElapsedTimer clock;
    clock.start();
    // The GUI thread pumps events in 10 ms slices while the announcer runs, so a handler the
    // announcer waits for can be delivered here; the 5000 ms bound stops a hang from blocking the
    // suite.
    while (!announcer->isFinished() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The thread is deleted only after wait confirms it finished.
    ASSERT_TRUE(announcer->wait(1000));
    delete announcer;
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(handledWhenAnnounceReturned);
}

TEST_F(SessionEnd, ThePlannedLockIsTakenOnceAndReleasedWhenNoLongerPlanned)
{
    ScopedFakeSessionBackEnd fake;
    EXPECT_TRUE(setShutdownLockPlanned(true, kReason));
    EXPECT_TRUE(setShutdownLockPlanned(true, kReason));  // still planned: no second lock
    EXPECT_TRUE(isShutdownLockHeld());
    // One lock held after two planned calls shows the second call took none.
    EXPECT_EQ(fake.record().locksHeld, 1);
    // The result tells whether a lock is held after the call, so unplanning gives false.
    EXPECT_FALSE(setShutdownLockPlanned(false, kReason));
    EXPECT_FALSE(isShutdownLockHeld());
    EXPECT_EQ(fake.record().calls, QStringList({QStringLiteral("lock ") + kReason, QStringLiteral("unlock")}));
}

TEST_F(SessionEnd, ARunsBlockKeepsThePlannedLockUntilTheRunEnds)
{
    ScopedFakeSessionBackEnd fake;
    setShutdownLockPlanned(true, kReason);
    {
        ShutdownBlock block(kReason);
        EXPECT_TRUE(block.isHeld());
        // The schedule changes during the run: the lock stays until the run ends.
        setShutdownLockPlanned(false, kReason);
        EXPECT_TRUE(isShutdownLockHeld());
    }
    // Leaving the scope ends the run; with the plan withdrawn the lock goes, and the call list
    // shows one lock and one unlock for plan and block together.
    EXPECT_FALSE(isShutdownLockHeld());
    EXPECT_EQ(fake.record().calls, QStringList({QStringLiteral("lock ") + kReason, QStringLiteral("unlock")}));
}

TEST_F(SessionEnd, ARunsBlockWithoutAPlannedLockTakesOneForTheRun)
{
    ScopedFakeSessionBackEnd fake;
    {
        ShutdownBlock block(kReason);
        EXPECT_TRUE(block.isHeld());
        EXPECT_EQ(fake.record().locksHeld, 1);
    }
    EXPECT_EQ(fake.record().locksHeld, 0);
    EXPECT_EQ(fake.record().calls, QStringList({QStringLiteral("lock ") + kReason, QStringLiteral("unlock")}));
}

TEST_F(SessionEnd, ABlockReportsNoLockWhenNoneCanBeHad)
{
    struct Row
    {
        const char* name;
        bool refuse;
        QString reason;
        bool asked;  // the back end was asked for a lock
    };
    // The refused row reaches the back end once; a reason of 257 characters is turned down before
    // the back end is asked.
    const Row rows[] = {
        {"refused by the system", true, kReason, true},
        {"reason longer than 256 characters", false, QString(257, QLatin1Char('r')), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedFakeSessionBackEnd fake;
        fake.record().refuseLock = row.refuse;
        ShutdownBlock block(row.reason);
        EXPECT_FALSE(block.isHeld());
        EXPECT_FALSE(isShutdownLockHeld());
        EXPECT_EQ(fake.record().calls.size(), row.asked ? 1 : 0);
    }
    {
        SCOPED_TRACE("no back end installed");
        ShutdownBlock block(kReason);
        EXPECT_FALSE(block.isHeld());
    }
    ScopedFakeSessionBackEnd fake;
    // 256 characters is the longest reason shown to be accepted.
    ShutdownBlock longest(QString(256, QLatin1Char('r')));
    EXPECT_TRUE(longest.isHeld());
}

TEST_F(SessionEnd, ReplacingTheBackEndMovesAHeldLockToTheNewOne)
{
    ScopedFakeSessionBackEnd first;
    setShutdownLockPlanned(true, kReason);
    {
        // Installing a second back end releases the lock on the first and takes it again on the
        // second.
        ScopedFakeSessionBackEnd second;
        EXPECT_EQ(first.record().locksHeld, 0);
        EXPECT_EQ(second.record().calls, QStringList({QStringLiteral("lock ") + kReason}));
        EXPECT_TRUE(isShutdownLockHeld());
    }
    // Removing the second back end hands the lock back to the first, where unplanning then
    // releases it.
    EXPECT_EQ(first.record().locksHeld, 1);
    setShutdownLockPlanned(false, kReason);
    EXPECT_EQ(first.record().locksHeld, 0);
}

TEST_F(SessionEnd, TheFakeRecordsEachRequestAndAnswersAsSet)
{
    ScopedFakeSessionBackEnd fake;
    EXPECT_TRUE(requestLogOff());
    // The fake still records the call when set to fail; only its answer changes.
    fake.record().requestsSucceed = false;
    EXPECT_FALSE(requestShutDown());
    EXPECT_EQ(fake.record().calls, QStringList({QStringLiteral("logoff"), QStringLiteral("shutdown")}));
}

TEST_F(SessionEnd, WithoutALoginManagerEachRequestFailsAndWritesOneLine)
{
    struct Row
    {
        const char* name;
        bool (*request)(const SessionEndLog&);
        const char* word;
    };
    const Row rows[] = {{"log-off", &requestLogOff, "Log-off"}, {"shut-down", &requestShutDown, "Shut-down"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList lines;
        // No fake is installed here, so each request fails and hands exactly one line to the given
        // log.
        EXPECT_FALSE(row.request([&](const QString& line) { lines.append(line); }));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(QLatin1String(row.word))) << qPrintable(lines.first());

        // No log given: the line goes to qWarning.
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        // An empty log sends the same line to qWarning; the previous handler is restored before
        // the checks so later output is not captured.
        const bool accepted = row.request({});
        qInstallMessageHandler(previous);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(g_warnings, lines);
    }
}
