// Picked paths are resolved by the system, never as text.

#include "platform/PickedPath.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// w/a/target.txt, w/real/target.txt, w/real/sub/, the link w/a/L -> ../real/sub.
class PickedPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = env.path() + "/w";
        ASSERT_TRUE(qortest::writeFile(w + "/a/target.txt", "lookalike"));
        ASSERT_TRUE(qortest::writeFile(w + "/real/target.txt", "real"));
        ASSERT_TRUE(QDir().mkpath(w + "/real/sub"));
        ASSERT_EQ(::symlink("../real/sub", QFile::encodeName(w + "/a/L").constData()), 0);
    }

    qortest::ScopedTestEnvironment env;
    QString w;
};

TEST_F(PickedPath, DotDotIsWhatTheSystemMakesOfItAndTheLastComponentStays)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(w));
    const struct
    {
        QString typed;
        QString resolved;
    } rows[] = {
        {"a/L/../target.txt", w + "/real/target.txt"},
        {w + "/a/L/../target.txt", w + "/real/target.txt"},
        {w + "/a/./L/..//target.txt/", w + "/real/target.txt"},
        // The last component is never followed: the link is what was picked.
        {"a/L", w + "/a/L"},
        {w + "/a/L/", w + "/a/L"},
        // "." and ".." name folders of their own.
        {w + "/a/L/..", w + "/real"},
        {"a/L/.", w + "/real/sub"},
        // A folder that is not there is left for the open to fail on.
        {w + "/none/x/../y", w + "/none/x/../y"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::resolvePickedPath(row.typed), row.resolved) << row.typed.toStdString();
    QDir::setCurrent(saved);
}

TEST_F(PickedPath, WindowsFormTakesItsDriveAndRelativePathsOrUnknownDrivesAreRefused)
{
    env.setVar("QOR_ROOT", w);
    const struct
    {
        QString given;
        QString host;
        QString why;
    } rows[] = {
        {"C:\\a\\L\\..\\target.txt", w + "/real/target.txt", ""},
        {"c:/a/L", w + "/a/L", ""},
        {"Q:\\a", "", "no drive Q: on this machine"},
        {"C:a", "", "not an absolute path"},
        {"a/L", "", "not an absolute path"},
    };
    for (const auto& row : rows) {
        QString why;
        EXPECT_EQ(platform::pickedHostPath(row.given, &why), row.host) << row.given.toStdString();
        EXPECT_EQ(why, row.why) << row.given.toStdString();
    }
}

}  // namespace
