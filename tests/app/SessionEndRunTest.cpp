/*
 * Forces a logoff session end through QOR_TEST_SESSION_END while a worker runs. The event order
 * must show the end announced, then the settings saved, then the quit begun, and only after that
 * the worker stopped and the controller deleted. A single "worker started" shows that the
 * Scheduled task, set to start on that session event, never ran.
 */
#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using qortest::ProgramRun;

// The session ends while a worker runs the Manual task, the Scheduled task
// being set to run at log-off: nothing more runs, and the program goes only
// after its worker has stopped (D20), with exit code 0.
TEST(SessionEndRun, DuringAWorkerRunTheWorkerStopsFirstAndTheProgramEndsCleanly)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_TRUE(qortest::writeProgramSettings({{"Settings/ShowTips1", "1"},
                                               {"Tasks/TaskCount", "2"},
                                               {"Tasks/Task1KeyName", "Task0"},
                                               {"Tasks/Task2KeyName", "Task1"},
                                               {"Tasks/Task2IsScheduled", "1"},
                                               {"Tasks/Task2StartType", "1"},
                                               {"Tasks/Task2EventType", "2"}}));
    ProgramRun run;
    run.environment().insert(QStringLiteral("QOR_WINVER"), QStringLiteral("7"));
    run.environment().insert(QStringLiteral("QOR_TEST_RUN"), QStringLiteral("1"));
    run.environment().insert(QStringLiteral("QOR_TEST_SESSION_END"), QStringLiteral("logoff"));
    ASSERT_TRUE(run.start());
    // No signal is sent here: the forced session end alone has to make the program exit within 20
    // s.
    EXPECT_EQ(run.waitForExit(20000), 0) << run.events().join('|').toStdString() << run.standardError().constData();
    const QStringList events = run.events();
    const QString all = events.join('|');
    // at() is -1 for a missing event. In each EXPECT_LT below, a missing later event fails the
    // check (3 < -1 is false), while a missing earlier one passes; the next pair in the chain then
    // catches it.
    const auto at = [&events](const char* event) { return events.indexOf(QString::fromLatin1(event)); };
    ASSERT_GE(at("worker started"), 0) << all.toStdString();
    EXPECT_LT(at("worker started"), at("announcing session end")) << all.toStdString();
    EXPECT_LT(at("announcing session end"), at("session ending logoff")) << all.toStdString();
    EXPECT_LT(at("session ending logoff"), at("settings saved")) << all.toStdString();
    EXPECT_LT(at("settings saved"), at("quitting at session end")) << all.toStdString();
    EXPECT_LT(at("quitting at session end"), at("worker stopped")) << all.toStdString();
    EXPECT_LT(at("worker stopped"), at("controller deleted")) << all.toStdString();
    EXPECT_EQ(events.count(QStringLiteral("worker started")), 1) << all.toStdString();
    // Standard error must not hold Qt's warning about a QThread destroyed while its thread still
    // runs.
    EXPECT_TRUE(run.standardError().isEmpty() || !run.standardError().contains("QThread: Destroyed"))
        << run.standardError().constData();
}
