/*
 * Checks that a folder below a root is opened with no symbolic link on the way and no step above
 * the root, once through openat2 and once through a walk of one component at a time, chosen by
 * setComponentWalk. The fixture builds a small tree holding relative and absolute links and opens
 * the root as `top`, and every relative path is opened from that handle. Each outcome is judged by
 * its error code, by the path the Directory reports and by the inode behind its descriptor.
 * Further tests cover bind mounts, which only openKnownFolderBelow crosses, and openAnchoredRoot,
 * which accepts links only in QOR_ROOT and in the drive roots named by QOR_DRIVES. The last test
 * covers splitRelativePath, which splits a relative path or refuses it.
 */
#include "platform/AnchoredRoot.h"
#include "platform/LinuxFileSystem.h"

#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::Directory;
using platform::FsStatus;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// root/a/b, root/file.txt; links: root/linkmid -> a, root/a/linkend -> b,
// root/abs -> the outside folder (absolute), root/a/up -> .. ; the outside
// folder beside root. Run with openat2 and with the component walk.
class FolderBelowRoot : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Set first, so every open made by this fixture's fs uses the method chosen by the
        // parameter.
        fs.setComponentWalk(GetParam());
        root = env.path() + "/root";
        outside = env.path() + "/outside";
        ASSERT_TRUE(QDir().mkpath(root + "/a/b"));
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(qortest::writeFile(root + "/file.txt", "file"));
        ASSERT_EQ(::symlink("a", native(root + "/linkmid").constData()), 0);
        ASSERT_EQ(::symlink("b", native(root + "/a/linkend").constData()), 0);
        // An absolute link to a folder outside root; it must be refused as a link whatever its
        // target.
        ASSERT_EQ(::symlink(native(outside).constData(), native(root + "/abs").constData()), 0);
        // Through this link "a/up/a" would lead back to root/a, yet it is refused because `up` is
        // a link.
        ASSERT_EQ(::symlink("..", native(root + "/a/up").constData()), 0);
        // `top` is opened once here, and every openDirectoryBelow call in the tests starts from
        // it.
        ASSERT_TRUE(fs.openRootDirectory(root, &top).ok());
    }

    // Returns 0 when stat fails.
    static quint64 inodeOf(const QString& path)
    {
        struct stat st;
        return ::stat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

    qortest::ScopedTestEnvironment env;
    platform::LinuxFileSystem fs;
    QString root, outside;
    Directory top;
};

TEST_P(FolderBelowRoot, NoComponentMayBeALinkOrLeaveTheRoot)
{
    struct Row
    {
        const char* relative;
        win::LONG error;
        const char* reached;  // below root, when opened
    };
    // "./a//b/" reaches a/b because empty and "." components are dropped, and "" opens root
    // itself. Any ".." is refused as a bad parameter, even in "a/../a", which would stay inside
    // root, and so is an absolute path. A file where a folder is needed gives ERROR_DIRECTORY.
    const Row rows[] = {
        {"a", win::ERROR_SUCCESS, "a"},
        {"a/b", win::ERROR_SUCCESS, "a/b"},
        {"./a//b/", win::ERROR_SUCCESS, "a/b"},
        {"", win::ERROR_SUCCESS, ""},
        {"linkmid/b", win::ERROR_CANT_RESOLVE_FILENAME, nullptr},
        {"a/linkend", win::ERROR_CANT_RESOLVE_FILENAME, nullptr},
        {"abs", win::ERROR_CANT_RESOLVE_FILENAME, nullptr},
        {"a/up/a", win::ERROR_CANT_RESOLVE_FILENAME, nullptr},
        {"..", win::ERROR_INVALID_PARAMETER, nullptr},
        {"a/../a", win::ERROR_INVALID_PARAMETER, nullptr},
        {"../outside", win::ERROR_INVALID_PARAMETER, nullptr},
        {"/tmp", win::ERROR_INVALID_PARAMETER, nullptr},
        {"missing/b", win::ERROR_FILE_NOT_FOUND, nullptr},
        {"file.txt", win::ERROR_DIRECTORY, nullptr},
        {"file.txt/x", win::ERROR_DIRECTORY, nullptr},
    };
    for (const Row& row : rows) {
        Directory below;
        const FsStatus status = fs.openDirectoryBelow(top, row.relative, &below);
        EXPECT_EQ(status.error, row.error) << row.relative << ": " << status.reason().toStdString();
        if (!row.reached) {
            EXPECT_FALSE(below.isOpen()) << row.relative;
            continue;
        }
        ASSERT_TRUE(below.isOpen()) << row.relative;
        // An empty `reached` stands for root itself.
        const QString expected = *row.reached ? root + '/' + row.reached : root;
        EXPECT_EQ(below.path(), expected) << row.relative;
        struct stat st;
        ASSERT_EQ(::fstat(below.fd(), &st), 0);
        // Comparing inodes checks that the descriptor refers to that folder, not only that the
        // reported path string matches.
        EXPECT_EQ(st.st_ino, inodeOf(expected)) << row.relative;
    }
}

TEST_P(FolderBelowRoot, ALinkOnTheWayIsNamedInTheReason)
{
    Directory below;
    const FsStatus status = fs.openDirectoryBelow(top, "linkmid/b", &below);
    // The reason names the full path of the link component, root/linkmid, not the path that was
    // asked for.
    EXPECT_TRUE(status.reason().contains(root + "/linkmid")) << status.reason().toStdString();
}

TEST_P(FolderBelowRoot, ARootReachedThroughALinkIsStillThatFolder)
{
    // The root's own path may pass through a link; only the components below it may not.
    ASSERT_EQ(::symlink(native(root).constData(), native(env.path() + "/alias").constData()), 0);
    Directory aliased, below;
    ASSERT_TRUE(fs.openRootDirectory(env.path() + "/alias", &aliased).ok());
    ASSERT_TRUE(fs.openDirectoryBelow(aliased, "a/b", &below).ok());
    struct stat st;
    ASSERT_EQ(::fstat(below.fd(), &st), 0);
    EXPECT_EQ(st.st_ino, inodeOf(root + "/a/b"));
}

// A folder of the same disk bound over root/a (another mount, the same
// device): below a folder the program works in, the way stops at it and
// names it (D53, D59); on the way down to a known folder it is crossed, as
// the machine was set up.
TEST_P(FolderBelowRoot, AMountOnTheWayIsCrossedOnlyOnTheWayToAKnownFolder)
{
    qortest::ScopedMounts mounts;
    ASSERT_TRUE(QDir().mkpath(outside + "/b"));
    // A bind mount may be denied to the process running the test, and the test is skipped in that
    // case.
    if (!mounts.bind(outside, root + "/a"))
        GTEST_SKIP() << mounts.error.toStdString();
    for (const char* relative : {"a", "a/b"}) {
        SCOPED_TRACE(relative);
        Directory below;
        FsStatus status = fs.openDirectoryBelow(top, relative, &below);
        // Both "a" and "a/b" are refused at the mount point, and the reason names root/a.
        EXPECT_EQ(status.error, win::ERROR_NOT_SAME_DEVICE);
        EXPECT_EQ(status.reason(), "a mount point: " + root + "/a");
        EXPECT_FALSE(below.isOpen());
        // openKnownFolderBelow crosses the mount, so "a" lands on outside's inode and "a/b" on
        // outside/b's.
        status = fs.openKnownFolderBelow(top, relative, &below);
        ASSERT_TRUE(status.ok()) << status.reason().toStdString();
        struct stat st;
        ASSERT_EQ(::fstat(below.fd(), &st), 0);
        EXPECT_EQ(st.st_ino, inodeOf(outside + (QByteArray(relative) == "a" ? "" : "/b")));
    }
}

// A parameter of false runs openat2 and true runs the component walk, and the test names say
// which.
INSTANTIATE_TEST_SUITE_P(Openat2AndComponentWalk, FolderBelowRoot, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ComponentWalk" : "Openat2";
                         });

// QOR_ROOT and a drive's root are taken as given, links in their own paths
// included; every folder below them is reached with no link on the way, the
// last component included; a folder outside every drive is reached from "/"
// the same way.
TEST(AnchoredRoot, OnlyTheDrivesRootsMayBeReachedThroughALink)
{
    qortest::ScopedTestEnvironment env;
    const QString base = env.path();
    ASSERT_TRUE(QDir().mkpath(base + "/c/Users/u/Temp"));
    ASSERT_TRUE(QDir().mkpath(base + "/d/data"));
    ASSERT_TRUE(QDir().mkpath(base + "/elsewhere/x"));
    ASSERT_TRUE(QDir().mkpath(base + "/plain/x"));
    // C-link and D-link are the drive roots reached through links. TempLink is a link as the last
    // component, Mid is a link in the middle, and alias is a link outside every drive.
    ASSERT_EQ(::symlink(native(base + "/c").constData(), native(base + "/C-link").constData()), 0);
    ASSERT_EQ(::symlink(native(base + "/d").constData(), native(base + "/D-link").constData()), 0);
    ASSERT_EQ(::symlink(native(base + "/elsewhere").constData(), native(base + "/c/Users/u/TempLink").constData()), 0);
    ASSERT_EQ(::symlink(native(base + "/elsewhere").constData(), native(base + "/c/Mid").constData()), 0);
    ASSERT_EQ(::symlink(native(base + "/elsewhere").constData(), native(base + "/alias").constData()), 0);
    // QOR_ROOT names the C drive's root and QOR_DRIVES maps D to its root, and both of these links
    // are accepted.
    env.setVar("QOR_ROOT", base + "/C-link");
    env.setVar("QOR_DRIVES", "D=" + base + "/D-link");
    const QString c = base + "/C-link";
    // Outside every drive, the path is walked from "/": the temporary folder
    // is named by its real path, whatever leads to it here.
    const QString real = QFileInfo(base).canonicalFilePath();
    // The `link` field is empty wherever the reason is not checked. The relative "Users/u/Temp"
    // and any ".." are refused as bad parameters.
    const struct
    {
        QString path;
        win::LONG error;
        QString link;  // named in the reason
    } rows[] = {
        {c, win::ERROR_SUCCESS, ""},
        {c + "/Users/u/Temp", win::ERROR_SUCCESS, ""},
        {c + "/./Users//u/Temp/", win::ERROR_SUCCESS, ""},
        {base + "/D-link/data", win::ERROR_SUCCESS, ""},
        {real + "/plain/x", win::ERROR_SUCCESS, ""},
        {c + "/Users/u/TempLink", win::ERROR_CANT_RESOLVE_FILENAME, c + "/Users/u/TempLink"},
        {c + "/Mid/x", win::ERROR_CANT_RESOLVE_FILENAME, c + "/Mid"},
        {real + "/alias/x", win::ERROR_CANT_RESOLVE_FILENAME, real + "/alias"},
        {c + "/Users/../Users/u/Temp", win::ERROR_INVALID_PARAMETER, ""},
        {"Users/u/Temp", win::ERROR_INVALID_PARAMETER, ""},
        {c + "/Users/u/none", win::ERROR_FILE_NOT_FOUND, ""},
    };
    // Each row runs under both methods, with a new LinuxFileSystem for each method.
    for (const bool componentWalk : {false, true}) {
        platform::LinuxFileSystem fs;
        fs.setComponentWalk(componentWalk);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.path.toStdString() + (componentWalk ? ", component walk" : ", openat2"));
            platform::Directory dir;
            const platform::FsStatus status = platform::openAnchoredRoot(fs, row.path, &dir);
            EXPECT_EQ(status.error, row.error) << status.reason().toStdString();
            // dir is open exactly when the row expects success.
            EXPECT_EQ(dir.isOpen(), row.error == win::ERROR_SUCCESS);
            if (!row.link.isEmpty()) {
                EXPECT_EQ(status.reason(), "a symbolic link: " + row.link);
            }
        }
    }
    // anchoredRealPath resolves only the drive root's link: C-link/Users/u/Temp becomes
    // base/c/Users/u/Temp, while Mid is left as written, giving base/c/Mid/x rather than a path
    // below elsewhere.
    EXPECT_EQ(platform::anchoredRealPath(c + "/Users/u/Temp"), base + "/c/Users/u/Temp");
    EXPECT_EQ(platform::anchoredRealPath(base + "/D-link/data"), base + "/d/data");
    EXPECT_EQ(platform::anchoredRealPath(c + "/Mid/x"), base + "/c/Mid/x");
}

TEST(SplitRelativePath, ComponentsAndRefusals)
{
    struct Row
    {
        QByteArray relative;
        QList<QByteArray> components;
        bool ok;
    };
    // "." and empty components are dropped. A "..", a leading "/" and an embedded NUL are refused,
    // and bytes that are not valid UTF-8 are kept as given.
    const Row rows[] = {
        {"a/b", {"a", "b"}, true},
        {"a//./b/", {"a", "b"}, true},
        {"", {}, true},
        {"a/..", {}, false},
        {"/a", {}, false},
        {QByteArray("a\0b", 3), {}, false},
        {"odd-\xff/x", {"odd-\xff", "x"}, true},
    };
    for (const Row& row : rows) {
        QList<QByteArray> components;
        const FsStatus status = platform::splitRelativePath(row.relative, &components);
        // The components are compared even on refusal, so a refused path must leave the list
        // empty.
        EXPECT_EQ(status.ok(), row.ok) << row.relative.toStdString();
        EXPECT_EQ(components, row.components) << row.relative.toStdString();
        if (!row.ok) {
            EXPECT_EQ(status.error, win::ERROR_INVALID_PARAMETER);
        }
    }
}

}  // namespace
