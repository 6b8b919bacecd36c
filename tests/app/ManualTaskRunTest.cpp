#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using qortest::ProgramRun;

// A new user's first run: an empty profile, the start tips closed, logging
// turned on, nothing ticked; Start on the Manual task and OK to the question.
// The run starts, ends by itself, is logged from start to end, and the panel
// is ready for the next run.
TEST(ManualTaskRun, StartOnAnEmptyProfileRunsToTheEndAndUnlocksThePanel)
{
    qortest::ScopedTestEnvironment env;
    ProgramRun run;
    run.environment().insert(QStringLiteral("QOR_TEST_TIPS"), QStringLiteral("hide"));
    run.environment().insert(QStringLiteral("QOR_TEST_LOGGING"), QStringLiteral("1"));
    run.environment().insert(QStringLiteral("QOR_TEST_START"), QStringLiteral("1"));
    ASSERT_TRUE(run.start());
    const QString end = run.waitForAnyEvent(
        {QStringLiteral("run finished"), QStringLiteral("run not started"), QStringLiteral("start button missing")},
        30000);
    // The panel's state is its own line after "run finished": wait for it
    // (a slow build may print it a moment later).
    if (end == QStringLiteral("run finished"))
        run.waitForEvent(QStringLiteral("panel start=1 stop=0 locked=0"), 10000);
    const QStringList events = run.events();
    const std::string seen = events.join('|').toStdString();
    ASSERT_EQ(end.toStdString(), "run finished") << seen;

    const qsizetype logging = events.indexOf(QStringLiteral("logging on"));
    const qsizetype question = events.indexOf(QStringLiteral("question Do you want to burn items right now?"));
    const qsizetype started = events.indexOf(QStringLiteral("run started"));
    const qsizetype finished = events.indexOf(QStringLiteral("run finished"));
    EXPECT_GE(logging, 0) << seen;
    EXPECT_GT(question, logging) << seen;
    EXPECT_GT(started, question) << seen;
    // Locked while it runs, Start back and unlocked after.
    EXPECT_EQ(events.value(started + 1), QStringLiteral("panel start=0 stop=1 locked=1")) << seen;
    EXPECT_EQ(events.value(finished + 1), QStringLiteral("panel start=1 stop=0 locked=0")) << seen;

    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(10000), 0) << run.standardError().toStdString();

    const QByteArray log = qortest::readFile(platform::knownFolderPath(platform::KnownFolder::RoamingAppData)
                                             + QStringLiteral("/QOR/Fendrel.log"));
    const qsizetype startLine = log.indexOf("Task \"Manual task\" started");
    const qsizetype endLine = log.indexOf("Task \"Manual task\" finished successfully");
    EXPECT_GE(startLine, 0) << log.constData();
    EXPECT_GT(endLine, startLine) << log.constData();
    EXPECT_FALSE(log.contains("aborted")) << log.constData();
}
