// "Wipe with Norquill" on a folder that holds bind mounts of the same disk, as
// a person runs it from the shortcut menu: what is bound inside (a folder and
// a single file of an outside folder) is another mount's.

#include "ShellExtTestSupport.h"

#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

TEST(HostBindMounts, AFolderWipeLeavesWhatIsBoundInside)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", "1");
    QString output;
    ASSERT_EQ(runHost({QStringLiteral("regsvr"), QStringLiteral(QOR_SHELLEXT_LIBRARY)}, &output), 0)
        << output.toStdString();
    const QString log = makeQorFolder() + QStringLiteral("/Fendrel.log");
    writeProgramSettings(1, 1, 1, 2);
    qortest::BindMountedWorld world;
    ASSERT_TRUE(world.make(env.path() + "/selection", env.path() + "/outside")) << world.error.toStdString();
    const QStringList before = qortest::treeState(world.outside);
    EXPECT_EQ(runHost({"menu", "--headless", "--answer", "yes", world.target}, &output), 0) << output.toStdString();
    EXPECT_EQ(qortest::treeState(world.outside), before);
    EXPECT_FALSE(QFileInfo::exists(world.target + "/own.tmp"));
    EXPECT_FALSE(QFileInfo::exists(world.target + "/sub/own.tmp"));
    // Below the log's header, in the walk's order, then the selected folder.
    const QStringList lines = QString::fromUtf8(qortest::readFile(log)).split('\n');
    QStringList problems = lines.mid(3, 2);
    problems.sort();
    EXPECT_EQ(problems, QStringList({"not removed: " + world.boundFolder + " (a mount point)",
                                     "not removed: " + world.boundFile + " (a mount point)"}));
    EXPECT_EQ(lines.mid(5), QStringList({"not removed: " + world.target + " (not empty)", ""}));
}

}  // namespace
