#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using qortest::ProgramRun;

namespace {

// What standard error holds beyond the test platform's own notice: the
// offscreen platform cannot pass a window's size limits on, and says so.
QByteArray programsOwn(const QByteArray& errors)
{
    QByteArray left;
    for (const QByteArray& line : errors.split('\n')) {
        if (!line.isEmpty() && line != "This plugin does not support propagateSizeHints()")
            left += line + '\n';
    }
    return left;
}

}  // namespace

// A normal start prints nothing on standard error. The status page names
// pictures that are deliberately not there; a normal start shows them as
// empty squares and says nothing about them. Nor does a start on a platform
// without a notification area complain about the icon (Qt would connect to
// the X11 tray's signal, which that platform lacks).
TEST(StartMessages, ANormalStartAndItsFirstPaintWriteNothingToStandardError)
{
    qortest::ScopedTestEnvironment env;
    ProgramRun run;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("window shown page=0")));
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("window painted")));
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGTERM), 0);
    const int exitCode = run.waitForExit(10000);
    const QByteArray errors = run.standardError();
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    EXPECT_EQ(programsOwn(errors), QByteArray()) << errors.toStdString();
}
