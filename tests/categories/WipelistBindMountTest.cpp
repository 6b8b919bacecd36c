// A wipe list entry whose folder holds bind mounts of the same disk: a
// folder and a single file of an outside folder bound there match the
// entry's mask, and are still another mount's. Each is told, the folder
// holding them stays without a line of its own, and the list did not wipe
// all it was given.

#include "CategoryRunRecorder.h"

#include "categories/CategoryWipelist.h"
#include "core/RunSnapshot.h"
#include "engine/CoreController.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

TEST(WipelistBindMounts, AFolderEntryLeavesWhatIsBoundInside)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    qortest::ScopedTestEnvironment env;
    CoreController::destroyForTest();
    qortest::BindMountedWorld world;
    ASSERT_TRUE(world.make(env.root() + "/A", env.path() + "/outside")) << world.error.toStdString();
    const QStringList before = qortest::treeState(world.outside);
    RunSnapshot snapshot;
    snapshot.wipeOptions.algorithm = WIPE_DOD_3;
    snapshot.wipeListEntries = {WipeListEntry{world.target, {"*.tmp", "sub"}, {}, false, false, true}};
    qortest::RecordedWorker worker(snapshot);
    CategoryWipelist list(0);
    EXPECT_FALSE(list.run(&worker.thread, worker.thread.snapshot()));
    CoreController::destroyForTest();
    EXPECT_EQ(qortest::treeState(world.outside), before);
    EXPECT_EQ(worker.lines, QStringList({
                                "NL",
                                "1|Wipe List cleaning: started",
                                "bar shown 1",
                                "bar 0 4 Process: Wipe List",
                                "2|wiped: " + world.target + "/own.tmp",
                                "2|not removed: " + world.boundFile + " (a mount point)",
                                "2|wiped: " + world.target + "/sub/own.tmp",
                                "2|not removed: " + world.boundFolder + " (a mount point)",
                                "1|Wipe List cleaning: finished not successfully",
                            }));
    EXPECT_FALSE(QFileInfo::exists(world.target + "/own.tmp"));
    EXPECT_FALSE(QFileInfo::exists(world.target + "/sub/own.tmp"));
}

}  // namespace
