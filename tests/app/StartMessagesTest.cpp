#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using qortest::ProgramRun;

// The status page names pictures that are deliberately not there; a normal
// start shows them as empty squares and says nothing about them. Nor does a
// start on a platform without a notification area complain about the icon
// (Qt would connect to the X11 tray's signal, which that platform lacks).
TEST(StartMessages, MissingPicturesAndAMissingNotificationAreaAreNotReported)
{
    qortest::ScopedTestEnvironment env;
    ProgramRun run;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("window shown page=0")));
    run.sawEvent(QStringLiteral("never printed"), 300);  // lets the first paint happen
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    const int exitCode = run.waitForExit(10000);
    const QByteArray errors = run.standardError();
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Could not create pixmap")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("No such signal")) << errors.toStdString();
}
