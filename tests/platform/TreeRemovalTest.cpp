/*
 * Runs tree removal through a wrapper that makes chosen operations fail on chosen paths, and
 * checks what is removed, what stays and what is reported. Each fixture test builds its tree under
 * a scoped environment, opens that environment's folder as `base` through the wrapper, and then
 * removes "top" relative to it. Failures reach the test only through the `failed` callback or the
 * returned status, and stop requests go in through `stopRequested`. A separate test builds a
 * 3000-level chain on tmpfs under a low descriptor limit, to check the depth behaviour.
 */
#include "platform/FaultInjectingFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/TreeRemoval.h"

#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include <unistd.h>

namespace {

using platform::FaultInjectingFileSystem;
using Op = platform::FaultInjectingFileSystem::Operation;

// top/{keep.txt, ro.txt (read-only), sub/{deep.txt}, link -> outside/kept.txt}
// and outside/kept.txt, behind a fault injector.
class TreeRemovalWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        top = env.path() + "/top";
        outside = env.path() + "/outside";
        ASSERT_TRUE(qortest::writeFile(top + "/keep.txt", "keep"));
        ASSERT_TRUE(qortest::writeFile(top + "/ro.txt", "ro"));
        // Only the file is read-only, not its folder, so it can still be deleted: the first test
        // expects it gone.
        ASSERT_TRUE(QFile::setPermissions(top + "/ro.txt", QFile::ReadOwner));
        ASSERT_TRUE(qortest::writeFile(top + "/sub/deep.txt", "deep"));
        ASSERT_TRUE(qortest::writeFile(outside + "/kept.txt", "kept"));
        // The link points outside the tree, and the first test checks that its target survives. So
        // the walk must remove the link itself and never descend through it.
        ASSERT_EQ(::symlink(QFile::encodeName(outside + "/kept.txt").constData(),
                            QFile::encodeName(top + "/link").constData()),
                  0);
        // `base` is opened through `fs`, so removals relative to it meet the injected faults.
        ASSERT_TRUE(fs.openDirectory(env.path(), &base).ok());
    }
    QStringList left(const QString& folder) const
    {
        // System and Hidden make special entries and dot files count as leftovers. Sorting by name
        // keeps the list comparisons stable.
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    qortest::ScopedTestEnvironment env;
    platform::LinuxFileSystem real;
    // Declared after `real`, so `real` is already constructed when it is handed to the wrapper.
    FaultInjectingFileSystem fs{real};
    QString top, outside;
    platform::Directory base;
};

TEST_F(TreeRemovalWalk, EveryFailureIsToldAndTheRestStillGoes)
{
    // Only deleting keep.txt fails. The other entries must still be removed.
    fs.fail(Op::DeleteFile, FaultInjectingFileSystem::exactly(top + "/keep.txt"),
            platform::FsStatus::fromErrno(EACCES));
    QStringList told;
    platform::TreeRemoval how;
    how.failed = [&told](const QString& path, const platform::FsStatus& status) {
        told << path + ": " + status.reason();
    };
    // True although entries failed: the return says the walk ran to its end, as against the stop
    // test, where it is false.
    EXPECT_TRUE(platform::removeTree(fs, base, "top", how));
    EXPECT_EQ(left(top), QStringList{"keep.txt"});
    EXPECT_EQ(qortest::readFile(outside + "/kept.txt"), QByteArray("kept"));
    // Two reports in order: the refused file, then `top` itself, which could not go because
    // keep.txt still sat in it.
    EXPECT_EQ(told, (QStringList{top + "/keep.txt: " + QString::fromLocal8Bit(strerror(EACCES)),
                                 top + ": " + QString::fromLocal8Bit(strerror(ENOTEMPTY))}));
}

TEST_F(TreeRemovalWalk, TheFirstFailureIsWhatRemoveEntryTreeReturns)
{
    // The trailing 1 limits the fault to one firing, so the second removal below meets no fault.
    fs.fail(Op::DeleteFile, FaultInjectingFileSystem::exactly(top + "/sub/deep.txt"),
            platform::FsStatus::fromErrno(EIO), 1);
    EXPECT_EQ(platform::removeEntryTree(fs, base, "top").sysError, EIO);
    // Everything except sub is gone even though deep.txt failed, and sub stays because it still
    // holds deep.txt.
    EXPECT_EQ(left(top), QStringList{"sub"});
    EXPECT_TRUE(platform::removeEntryTree(fs, base, "top").ok());
    // A third call finds nothing to remove and reports not-found rather than success.
    EXPECT_TRUE(platform::removeEntryTree(fs, base, "top").notFound());
}

TEST_F(TreeRemovalWalk, AStopEndsTheWalkAndLeavesTheFolder)
{
    int asked = 0;
    platform::TreeRemoval how;
    // The first ask lets the walk go on and the second stops it. `asked` equal to 2 shows it is
    // not asked again after stopping.
    how.stopRequested = [&asked] { return ++asked >= 2; };
    EXPECT_FALSE(platform::removeTree(fs, base, "top", how));
    // Two of top's four entries remain, and top itself remains.
    EXPECT_EQ(left(top).size(), 2);
    EXPECT_EQ(asked, 2);
}

// A chain of 3000 folders "d" (a file at depths 1 and 3000) beside a branch
// "e" of 40 folders, removed under a descriptor limit that a walk holding
// one descriptor per level reaches within some 30 levels: the branch goes
// whole, the chain's file within the path limit goes, and the folder where
// the chain outgrows it is told once; the folders holding it stay, untold.
TEST(TreeRemovalDeep, RemovesWhatLiesWithinThePathLimitWithFewDescriptorsAndTellsTheRestOnce)
{
    qortest::ScopedTestEnvironment env;
    const QString top = env.path() + "/top";
    qortest::ScopedMounts mounts;
    // The `64` is passed as it stands to the mount helper.
    mounts.tmpfs(top, 64);  // in memory where it can be: a disk takes long to make and remove it
    // The test's own removal leaves part of the chain behind, so the guard clears it on every
    // exit, including failed assertions.
    const auto removeChain = qScopeGuard([&top] { qortest::removeTreeOfAnyDepth(top + "/d"); });
    ASSERT_TRUE(qortest::makeFolderChain(top, 3000, "d", {1, 3000}));
    ASSERT_TRUE(qortest::makeFolderChain(top, 40, "e", {20, 40}));
    platform::LinuxFileSystem fs;
    platform::Directory dir;
    ASSERT_TRUE(fs.openDirectory(top, &dir).ok());
    QStringList told;
    platform::TreeRemoval how;
    how.failed = [&told](const QString& path, const platform::FsStatus& status) {
        told << path + ": " + status.reason();
    };
    {
        // The limit holds only inside this block, so the checks and the guard's cleanup run with
        // descriptors freely available.
        qortest::ScopedDescriptorLimit limit(32);
        ASSERT_TRUE(limit.ok());
        EXPECT_TRUE(platform::removeFolderContents(fs, dir, how));
    }
    QStringList chain;
    // The folder at depth n lies 2n−1 bytes below top. At n = 2048 that is 4095 bytes, so its
    // children at 4097 bytes are out of reach, and this is the one folder reported.
    for (int depth = 1; depth <= 2048; ++depth)
        chain << "d";
    EXPECT_EQ(told, QStringList({top + "/" + chain.join('/') +
                                 ": too deep: some of what it holds lies more than 4095 bytes below " + top}));
    // Both "e" and the file at depth 1 are gone. Only the first folder of the chain stays, holding
    // the next one.
    EXPECT_EQ(QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"d"});
    EXPECT_EQ(QDir(top + "/d").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"d"});
}

}  // namespace
