/*
 * Checks that wiping or deleting a folder tree removes the symbolic links, FIFO and hard-linked
 * name inside it without reaching the files and folder they lead to outside. SetUp builds an
 * outside area and a tree holding those entries and saves the global wipe switch, which TearDown
 * restores so no test leaks its setting to the next. expectOutsideUntouched, run after each
 * operation, compares every outside content and the outside listing. The last test bind-mounts a
 * file from a tmpfs over a name in the tree and checks that the walk leaves it unwritten.
 */
#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/FileRemoval.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using wipetest::RecordingSink;

// A tree holding a link to an outside file, a link to an outside folder, a
// FIFO, and a file whose content has a second name outside.
class LinkSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outside = env.path() + "/outside";
        tree = env.path() + "/tree";
        ASSERT_TRUE(wipetest::makeFile(outside + "/target.txt", targetData));
        ASSERT_TRUE(wipetest::makeFile(outside + "/dir/inner.txt", innerData));
        ASSERT_TRUE(wipetest::makeFile(outside + "/shared.txt", sharedData));
        ASSERT_TRUE(QDir().mkpath(tree + "/sub"));
        ASSERT_EQ(::symlink(QFile::encodeName(outside + "/target.txt").constData(),
                            QFile::encodeName(tree + "/link-file").constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(outside + "/dir").constData(),
                            QFile::encodeName(tree + "/sub/link-dir").constData()), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/fifo").constData(), 0600), 0);
        // hard.txt shares its inode with outside/shared.txt, giving a link count of 2; after the
        // wipe the count must drop to 1, so only the tree's name was removed.
        ASSERT_EQ(::link(QFile::encodeName(outside + "/shared.txt").constData(),
                         QFile::encodeName(tree + "/hard.txt").constData()), 0);
        ASSERT_TRUE(wipetest::makeFile(tree + "/own.txt", "own"));
        // Read here and restored in TearDown, because some tests assign wipeBeforeDelete directly.
        saved = wipeBeforeDelete.load();
    }
    void TearDown() override { wipeBeforeDelete = saved; }

    void expectOutsideUntouched()
    {
        EXPECT_EQ(wipetest::contentOf(outside + "/target.txt"), targetData);
        EXPECT_EQ(wipetest::contentOf(outside + "/dir/inner.txt"), innerData);
        EXPECT_EQ(wipetest::contentOf(outside + "/shared.txt"), sharedData);
        // The listing check catches files added or removed outside, not only changed content.
        EXPECT_EQ(wipetest::namesIn(outside), (QStringList{"dir", "shared.txt", "target.txt"}));
    }

    qortest::ScopedTestEnvironment env;
    QString outside, tree;
    const QByteArray targetData = wipetest::sampleData(3000, 'k');
    const QByteArray innerData = wipetest::sampleData(2000, 'm');
    const QByteArray sharedData = wipetest::sampleData(1000, 'p');
    bool saved = false;
};

TEST_F(LinkSafety, WipingATreeRemovesLinksAndFifoButNeverReachesOutside)
{
    RecordingSink sink;
    wipeFolderTree(tree, &sink, true, WipeOptions{WIPE_DOD_3, true, true});
    expectOutsideUntouched();
    EXPECT_TRUE(wipetest::namesIn(tree).isEmpty()) << wipetest::namesIn(tree).join(' ').toStdString();
    // The links and the FIFO go without any report; the hard-linked name is the only problem told,
    // since its content is shared with an outside name and is not overwritten.
    EXPECT_EQ(sink.problems, QStringList{"hard-linked, name removed: " + tree + "/hard.txt"});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(outside + "/shared.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

TEST_F(LinkSafety, PlainDeleteOfATreeNeverReachesOutside)
{
    wipeBeforeDelete = false;
    // With the switch off and no sink the tree is emptied; deleteTree is then run on it again, and
    // outside must still be intact after both passes.
    wipeFolderTree(tree, nullptr, false, WipeOptions{});
    expectOutsideUntouched();
    EXPECT_TRUE(wipetest::namesIn(tree).isEmpty());
    deleteTree(tree, nullptr);
    expectOutsideUntouched();
}

TEST_F(LinkSafety, NamedLinksAreRemovedThemselves)
{
    wipeBeforeDelete = true;
    RecordingSink sink;
    wipeAndDeleteFile(tree + "/link-file", &sink, WipeOptions{});
    EXPECT_FALSE(QFileInfo(tree + "/link-file").isSymLink());
    // Called directly on the FIFO and the hard-linked file, wipeFileContent returns an outcome for
    // each instead of writing through it.
    EXPECT_EQ(wipeFileContent(tree + "/fifo", &sink, WIPE_ZEROS, false, false), WipeOutcome::NotRegular);
    EXPECT_EQ(wipeFileContent(tree + "/hard.txt", &sink, WIPE_ZEROS, false, false), WipeOutcome::HardLinked);
    // A folder named through a link is not walked.
    wipeFolderTree(tree + "/sub/link-dir", &sink, true, WipeOptions{});
    deleteTree(tree + "/sub/link-dir", &sink);
    // The path is a link to a folder, so the expected answer is -1 rather than an emptiness result
    // for the folder behind it.
    EXPECT_EQ(isFolderEmpty(tree + "/sub/link-dir"), -1);
    expectOutsideUntouched();
    EXPECT_TRUE(QFileInfo(tree + "/sub/link-dir").isSymLink());
    EXPECT_TRUE(sink.problems.contains("not removed: " + tree + "/sub/link-dir"));
    // The link stays in place, is told as not removed, and its reason is the last one recorded.
    EXPECT_EQ(sink.reasons.constLast(), QString("a symbolic link"));
}

// A file of another file system mounted over a name inside the tree: the
// walk must not overwrite what lies on the other side.
TEST_F(LinkSafety, FileMountedIntoTheTreeIsNotOverwritten)
{
    const QString other = env.path() + "/other";
    ASSERT_TRUE(QDir().mkpath(other));
    // Mounting needs privileges the test may lack, so failure skips rather than fails.
    if (::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "a file system could not be mounted here";
    const QByteArray precious = wipetest::sampleData(2000, 'r');
    const QString bound = tree + "/bound.txt";
    bool bind = wipetest::makeFile(other + "/precious.txt", precious) && wipetest::makeFile(bound, "");
    // The bind result is kept instead of asserted here, so that the unmounts below still run
    // before the ASSERT can return early.
    bind = bind
           && ::mount(QFile::encodeName(other + "/precious.txt").constData(), QFile::encodeName(bound).constData(),
                      nullptr, MS_BIND, nullptr)
                  == 0;
    RecordingSink sink;
    if (bind)
        wipeFolderTree(tree, &sink, true, WipeOptions{});
    // Read while the tmpfs is still mounted; after the unmount its file is gone.
    const QByteArray after = wipetest::contentOf(other + "/precious.txt");
    if (bind)
        ::umount2(QFile::encodeName(bound).constData(), MNT_DETACH);
    ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
    ASSERT_TRUE(bind) << "the bind mount failed";
    EXPECT_EQ(after, precious);
    // A mount point cannot be removed by the walk, so it must be told as not removed.
    EXPECT_TRUE(sink.problems.contains("not removed: " + bound)) << sink.problems.join('\n').toStdString();
    expectOutsideUntouched();
}

}  // namespace
