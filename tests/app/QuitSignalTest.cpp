#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using qortest::ProgramRun;

class QuitDuringRun : public ::testing::TestWithParam<int>
{
protected:
    qortest::ScopedTestEnvironment env;
};

// The program ends only after its worker has seen the stop and finished.
TEST_P(QuitDuringRun, StopsTheWorkerAndWaitsForItBeforeTheProgramEnds)
{
    ProgramRun run;
    run.environment().insert(QStringLiteral("QOR_TEST_RUN"), QStringLiteral("1"));
    ASSERT_TRUE(run.start({QStringLiteral("-autorun")}));
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("worker started")));
    ASSERT_EQ(::kill(pid_t(run.pid()), GetParam()), 0);
    EXPECT_EQ(run.waitForExit(10000), 0);
    const QStringList events = run.events();
    const qsizetype stopped = events.indexOf(QStringLiteral("worker stopped"));
    const qsizetype aborted = events.indexOf(QStringLiteral("run aborted"));
    const qsizetype deleted = events.indexOf(QStringLiteral("controller deleted"));
    EXPECT_EQ(events.indexOf(QStringLiteral("quit requested %1").arg(GetParam())), stopped - 1);
    EXPECT_GE(stopped, 0);
    EXPECT_GT(aborted, stopped);
    EXPECT_GT(deleted, aborted) << events.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitDuringRun, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup";
                         });
