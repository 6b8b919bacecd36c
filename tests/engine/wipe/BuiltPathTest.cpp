/*
 * Checks that a path the wiper builds from a root and a relative part is refused when it crosses a
 * symbolic link or leaves the root, while a configured drive root and a final link are still
 * handled. The BuiltPath fixture sets up a root with a real file, links to an outside folder, and
 * an alias link to the root. Every test then checks that the outside files keep their content and
 * names. Each test runs twice, with the parameter switching the fault-injecting file system's real
 * layer between openat2 and a component-by-component walk. Refusals are read from the
 * RecordingSink's problems and reasons.
 */
#include "engine/wipe/FileRemoval.h"

#include "WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

using wipetest::RecordingSink;

// Encodes a path with Qt's file-name encoding into the bytes the POSIX symlink and open calls
// take; each temporary's constData() is used only within its own full expression.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Paths the program builds below a root: root/real/doc.txt, root/real/link.txt
// (a link to the outside file), root/sub and root/real/mid (links to the
// outside folder), alias (a link to root); outside/doc.txt must never be
// touched. Run with openat2 and with the component walk.
class BuiltPath : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Set before any file is made, so the whole test runs under one walk: true walks component
        // by component, false uses openat2.
        faulty.real.setComponentWalk(GetParam());
        root = env.path() + "/root";
        outside = env.path() + "/outside";
        ASSERT_TRUE(wipetest::makeFile(outside + "/doc.txt", precious));
        ASSERT_TRUE(wipetest::makeFile(outside + "/more/inner.txt", precious));
        ASSERT_TRUE(wipetest::makeFile(root + "/real/doc.txt", wipetest::sampleData(100, 'd')));
        // An absolute link, so the final component of root/real/link.txt is itself a link to the
        // outside file.
        ASSERT_EQ(::symlink(native(outside + "/doc.txt").constData(), native(root + "/real/link.txt").constData()), 0);
        ASSERT_EQ(::symlink(native(outside).constData(), native(root + "/sub").constData()), 0);
        // A relative link: from root/real, ../../outside resolves to the outside folder next to
        // root.
        ASSERT_EQ(::symlink("../../outside", native(root + "/real/mid").constData()), 0);
        // alias sits next to root, not inside it, and points at root; later tests use it as a
        // linked root.
        ASSERT_EQ(::symlink(native(root).constData(), native(env.path() + "/alias").constData()), 0);
        // The global switch outlives each test, so it is saved here and restored in TearDown.
        saved = wipeBeforeDelete.load();
        wipeBeforeDelete = true;
    }
    void TearDown() override
    {
        wipeBeforeDelete = saved;
        // Only the drive-root test opens fd; -1 means there is nothing to close.
        if (fd >= 0)
            ::close(fd);
    }
    void expectOutsideUntouched()
    {
        EXPECT_EQ(wipetest::contentOf(outside + "/doc.txt"), precious);
        EXPECT_EQ(wipetest::contentOf(outside + "/more/inner.txt"), precious);
        // Both contents and names: outside must still hold exactly doc.txt and the more folder,
        // with 3000 precious bytes in each file.
        EXPECT_EQ(wipetest::namesIn(outside), (QStringList{"doc.txt", "more"}));
    }

    qortest::ScopedTestEnvironment env;
    wipetest::ScopedFaultyFileSystem faulty;
    QString root, outside;
    const QByteArray precious = wipetest::sampleData(3000, 'p');
    bool saved = false;
    int fd = -1;
};

TEST_P(BuiltPath, ALinkOnTheWayOrAPathLeavingTheRootIsRefusedAndTold)
{
    for (const bool wiping : {true, false}) {
        wipeBeforeDelete = wiping;
        // Five ways out: the sub link, the mid link one level down, a ".." step, a ".." that
        // re-enters through sub, and an absolute path passed as the relative part.
        for (const QString& relative :
             {QStringLiteral("sub/doc.txt"), QStringLiteral("real/mid/doc.txt"), QStringLiteral("../outside/doc.txt"),
              QStringLiteral("real/../sub/doc.txt"), outside + "/doc.txt"}) {
            RecordingSink sink;
            wipeAndDeleteFile(root, relative, &sink, WipeOptions{WIPE_DOD_3, true, true});
            expectOutsideUntouched();
            const QString path = root + '/' + relative;
            QStringList told;
            // With wiping on, the refusal is told twice, overwrite first and then removal. The
            // told path is the joined string as given, for example root + "/../outside/doc.txt",
            // and is not resolved.
            if (wiping)
                told << "not overwritten: " + path;
            told << "not removed: " + path;
            EXPECT_EQ(sink.problems, told) << relative.toStdString();
        }
    }
}

TEST_P(BuiltPath, AFolderBehindALinkIsNeitherWipedNorDeleted)
{
    for (const QString& relative :
         {QStringLiteral("sub"), QStringLiteral("sub/more"), QStringLiteral("real/mid"), QStringLiteral("..")}) {
        RecordingSink wiped, deleted;
        // The wipe and the plain tree delete must each refuse every case with one identical
        // problem naming the joined path.
        wipeFolderTree(root, relative, &wiped, true, WipeOptions{});
        deleteTree(root, relative, &deleted);
        expectOutsideUntouched();
        EXPECT_EQ(wiped.problems, QStringList{"not removed: " + root + '/' + relative}) << relative.toStdString();
        EXPECT_EQ(deleted.problems, wiped.problems) << relative.toStdString();
    }
}

// A drive's root as configured is taken as given, a link included.
TEST_P(BuiltPath, ALinkedDriveRootIsStillUsedAndAFinalLinkIsRemovedItself)
{
    // Declares alias as drive D's root, so reaching real/doc.txt through that link is allowed.
    env.setVar("QOR_DRIVES", "D=" + env.path() + "/alias");
    // Opened before the wipe so the overwritten content can still be read once the name is gone.
    fd = ::open(native(root + "/real/doc.txt").constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    RecordingSink sink;
    wipeAndDeleteFile(env.path() + "/alias", "real/doc.txt", &sink, WipeOptions{});
    wipeAndDeleteFile(root, "real/link.txt", &sink, WipeOptions{});
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('|').toStdString();
    // At least the original 100 bytes, all of them zero: the file was overwritten, not only
    // unlinked.
    const QByteArray after = wipetest::readAll(fd);
    EXPECT_GE(after.size(), 100);
    EXPECT_EQ(after.count('\0'), after.size());
    // Only mid remains: doc.txt was deleted, and link.txt was removed as a link while
    // outside/doc.txt stayed.
    EXPECT_EQ(wipetest::namesIn(root + "/real"), QStringList{"mid"});
    expectOutsideUntouched();
    // A missing entry is nothing to do.
    wipeAndDeleteFile(root, "real/gone.txt", &sink, WipeOptions{});
    // Neither a missing file nor a missing folder on the way adds a problem.
    wipeAndDeleteFile(root, "nowhere/gone.txt", &sink, WipeOptions{});
    EXPECT_TRUE(sink.problems.isEmpty());
}

// Any other root the program built is reached from its drive's root (here
// "/") with no link on the way: through the alias it is refused and told,
// until the alias is a drive's root.
TEST_P(BuiltPath, ARootReachedThroughALinkIsWalkedOnlyWhenTheLinkIsADrivesRoot)
{
    ASSERT_TRUE(wipetest::makeFile(root + "/tree/a/one.txt", "one"));
    ASSERT_TRUE(wipetest::makeFile(root + "/other/two.txt", "two"));
    // canonicalFilePath resolves links in the environment's own path, so alias is the only link on
    // the way.
    const QString alias = QFileInfo(env.path()).canonicalFilePath() + "/alias";
    RecordingSink refused;
    wipeFolderTree(alias, "tree", &refused, true, WipeOptions{});
    deleteTree(alias, "other", &refused);
    // Two refusals in call order, each naming alias as the link, and both trees are left as they
    // were.
    EXPECT_EQ(refused.problems, (QStringList{"not removed: " + alias + "/tree", "not removed: " + alias + "/other"}));
    EXPECT_EQ(refused.reasons, (QStringList{"a symbolic link: " + alias, "a symbolic link: " + alias}));
    EXPECT_EQ(wipetest::namesIn(root + "/tree"), QStringList{"a"});
    EXPECT_EQ(wipetest::namesIn(root + "/other"), QStringList{"two.txt"});

    // Once alias is configured as a drive's root, the same two calls go through and empty both
    // folders.
    env.setVar("QOR_DRIVES", "D=" + alias);
    RecordingSink sink;
    wipeFolderTree(alias, "tree", &sink, true, WipeOptions{});
    deleteTree(alias, "other", &sink);
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('|').toStdString();
    EXPECT_TRUE(wipetest::namesIn(root + "/tree").isEmpty());
    EXPECT_TRUE(wipetest::namesIn(root + "/other").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Openat2AndComponentWalk, BuiltPath, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // true is named ComponentWalk and false Openat2, matching the switch
                             // set in SetUp.
                             return info.param ? "ComponentWalk" : "Openat2";
                         });

}  // namespace
