// Bind mounts of the same disk inside what the flat wiper is given: a folder
// and a single file bound there are another mount's, whatever way the wiper
// comes to them. Nothing of the outside changes (type, mode, owner, size,
// content, link target), and each mount point is told as not removed.

#include "engine/wipe/FileRemoval.h"

#include "platform/RecycleBin.h"

#include "WipeTestSupport.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

namespace {

using wipetest::RecordingSink;

struct WayIn
{
    const char* name;
    bool wiping;  // wipeBeforeDelete
    std::function<void(const qortest::BindMountedWorld& world, RecordingSink* sink)> run;
    // The mount points told, relative to the target, and what else goes.
    QStringList told;
    QStringList gone;
};

TEST(FlatWiperMounts, NothingBoundInsideIsEnteredWrittenOrRemoved)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    const auto folderTree = [](const qortest::BindMountedWorld& world, RecordingSink* sink) {
        wipeFolderTree(world.target, sink, false, WipeOptions{});
    };
    const WayIn ways[] = {
        {"WipedFolderTree", true, folderTree, {"sub/bound", "sub/bound.tmp"}, {"own.tmp", "sub/own.tmp"}},
        {"DeletedFolderTree", false, folderTree, {"sub/bound", "sub/bound.tmp"}, {"own.tmp", "sub/own.tmp"}},
        {"WipedFileByItsPath",
         true,
         [](const qortest::BindMountedWorld& world, RecordingSink* sink) {
             wipeAndDeleteFile(world.boundFile, sink, WipeOptions{});
         },
         {"sub/bound.tmp"},
         {}},
        {"DeletedFileByItsPath",
         false,
         [](const qortest::BindMountedWorld& world, RecordingSink* sink) {
             wipeAndDeleteFile(world.boundFile, sink, WipeOptions{});
         },
         {"sub/bound.tmp"},
         {}},
        {"WipedFileBelowARoot",
         true,
         [](const qortest::BindMountedWorld& world, RecordingSink* sink) {
             wipeAndDeleteFile(world.target, QStringLiteral("sub/bound.tmp"), sink, WipeOptions{});
         },
         {"sub/bound.tmp"},
         {}},
        {"WipedFolderBelowARoot",
         true,
         [](const qortest::BindMountedWorld& world, RecordingSink* sink) {
             wipeFolderTree(world.target, QStringLiteral("sub"), sink, false, WipeOptions{});
         },
         {"sub/bound", "sub/bound.tmp"},
         {"sub/own.tmp"}},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.name);
        qortest::ScopedTestEnvironment env;
        wipetest::ScopedWipeSwitch wiping(way.wiping);
        qortest::BindMountedWorld world;
        ASSERT_TRUE(world.make(env.path() + "/target", env.path() + "/outside")) << world.error.toStdString();
        const QStringList before = qortest::treeState(world.outside);
        RecordingSink sink;
        way.run(world, &sink);
        EXPECT_EQ(qortest::treeState(world.outside), before);
        QStringList told;
        for (const QString& path : way.told)
            told << "not removed: " + world.target + "/" + path;
        QStringList problems = sink.problems;
        problems.sort();
        EXPECT_EQ(problems, told);
        EXPECT_EQ(sink.reasons, QStringList(told.size(), QStringLiteral("a mount point")));
        for (const QString& path : way.gone)
            EXPECT_FALSE(QFileInfo::exists(world.target + "/" + path)) << path.toStdString();
    }
}

// Trash items that are bind mounts: the secure empty wipes the Trash's own
// items and leaves those two, told.
TEST(FlatWiperMounts, ARecycleBinItemBoundThereIsLeft)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedWipeSwitch wiping(true);
    const QString trash = env.path() + "/data/Trash";
    qortest::BindMountedWorld world;
    ASSERT_TRUE(world.make(trash + "/files", env.path() + "/outside")) << world.error.toStdString();
    for (const char* item : {"own.tmp", "sub"}) {
        ASSERT_TRUE(qortest::writeFile(trash + "/info/" + item + ".trashinfo",
                                       QByteArray("[Trash Info]\nPath=/home/u/") + item + "\n"));
    }
    // The items themselves bound: the Trash's "files" holds the mount points.
    ASSERT_TRUE(world.mounts.bind(env.path() + "/outside/folder", trash + "/files/boundItem"));
    ASSERT_TRUE(world.mounts.bind(env.path() + "/outside/single.tmp", trash + "/files/boundItem.tmp"));
    const QStringList before = qortest::treeState(world.outside);
    RecordingSink sink;
    EXPECT_NE(wipeRecycleBin(&sink, WipeOptions{}), win::S_OK);
    EXPECT_EQ(qortest::treeState(world.outside), before);
    EXPECT_FALSE(QFileInfo::exists(trash + "/files/own.tmp"));
    for (const char* mountPoint : {"boundItem", "boundItem.tmp", "sub/bound", "sub/bound.tmp"})
        EXPECT_TRUE(sink.problems.contains("not removed: " + trash + "/files/" + mountPoint))
            << mountPoint << "\n"
            << sink.problems.join('\n').toStdString();
}

// The Trash's "files" or "info" itself a bind mount of an outside folder
// that looks like one (an item and its .trashinfo): that Trash is not
// listed, so neither the outside item nor its .trashinfo is wiped.
TEST(FlatWiperMounts, ATrashWhosePartIsBoundThereIsNotEmptied)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    for (const char* part : {"files", "info"}) {
        SCOPED_TRACE(part);
        qortest::ScopedTestEnvironment env;
        wipetest::ScopedWipeSwitch wiping(true);
        const QString trash = env.path() + "/data/Trash";
        const QString outside = env.path() + "/outside";
        for (const QString& base : {trash, outside}) {
            ASSERT_TRUE(qortest::writeFile(base + "/files/item.tmp", QByteArray(3000, 'i')));
            ASSERT_TRUE(qortest::writeFile(base + "/info/item.tmp.trashinfo", "[Trash Info]\nPath=/home/u/item.tmp\n"));
        }
        qortest::ScopedMounts mounts;
        ASSERT_TRUE(mounts.bind(outside + "/" + part, trash + "/" + part)) << mounts.error.toStdString();
        const QStringList before = qortest::treeState(outside);
        RecordingSink sink;
        EXPECT_EQ(wipeRecycleBin(&sink, WipeOptions{}), win::E_FAIL);
        EXPECT_EQ(qortest::treeState(outside), before);
        EXPECT_EQ(sink.problems, QStringList{"not removed: " + trash});
        EXPECT_EQ(sink.reasons, QStringList{"the Recycle Bin could not be listed: a mount point"});
    }
}

}  // namespace
