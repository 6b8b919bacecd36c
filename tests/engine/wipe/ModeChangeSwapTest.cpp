// A read-only entry swapped, between the wiper's look at it and its change
// of the entry's mode, for a hard link of a read-only (0444) file outside
// the tree: that file keeps its mode and content at every place the wipers
// clear the attribute (D60, D3): the plain delete of a tree, the overwrite,
// and the removal after the random renames.

#include "engine/wipe/FileRemoval.h"

#include "WipeTestSupport.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Op = platform::FaultInjectingFileSystem::Operation;

struct Row
{
    const char* name;
    bool wiping;
    const char* entry;      // below the tree, read-only
    bool firstChangeFails;  // the overwrite's change fails: the removal's comes next, after the renames
};

TEST(ModeChangeSwap, AnOutsideFileSwappedInKeepsItsMode)
{
    const Row rows[] = {
        {"PlainDeleteOfATree", false, "d/f.txt", false},
        {"Overwrite", true, "f.txt", false},
        {"RemovalAfterTheRenames", true, "f.txt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qortest::ScopedTestEnvironment env;
        wipetest::ScopedWipeSwitch wiping(row.wiping);
        const QString tree = env.path() + "/tree";
        const QString outside = env.path() + "/outside";
        const QString entry = tree + "/" + row.entry;
        ASSERT_TRUE(wipetest::makeFile(entry, wipetest::sampleData(3000, 'e')));
        ASSERT_TRUE(wipetest::makeFile(outside + "/keep.txt", wipetest::sampleData(3000, 'k')));
        ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), 0444), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(outside + "/keep.txt").constData(), 0444), 0);
        const QStringList before = qortest::treeState(outside);

        wipetest::ScopedFaultyFileSystem faulty;
        const QString folder = QFileInfo(entry).path();
        // The entry under whatever name it has by then (the renames change it).
        const auto inFolder = platform::FaultInjectingFileSystem::inFolder(folder);
        if (row.firstChangeFails)
            faulty.fs.fail(Op::SetReadOnly, inFolder, platform::FsStatus::fromErrno(EIO), 1);
        int changes = 0;
        faulty.fs.before(
            Op::SetReadOnly, inFolder,
            [&](const QString& path) {
                if (++changes != (row.firstChangeFails ? 2 : 1))
                    return;
                ASSERT_TRUE(QFile::rename(path, path + ".aside"));
                ASSERT_EQ(
                    ::link(QFile::encodeName(outside + "/keep.txt").constData(), QFile::encodeName(path).constData()),
                    0);
            },
            -1);
        wipetest::RecordingSink sink;
        wipeFolderTree(tree, &sink, false, WipeOptions{});

        EXPECT_EQ(changes, row.firstChangeFails ? 2 : 1);
        EXPECT_EQ(qortest::treeState(outside), before) << sink.problems.join('\n').toStdString();
    }
}

}  // namespace
