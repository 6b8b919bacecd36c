/*
 * Tests the private-file helpers. makePrivateFolderNoLink refuses a folder path whose last
 * component is a symbolic link but follows links above it. appendToPrivateFile writes only to a
 * plain name in such a folder, and only where that name is absent or a regular file.
 * removePrivateFile is checked through a linked parent.
 */
#include "platform/PrivateFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// What may stand where a private file is appended to, and what must not be
// written through or into.
TEST(PrivateFiles, AppendTakesOnlyARegularFileOfAPlainName)
{
    qortest::ScopedTestEnvironment env;
    const QString folder = env.path() + "/QOR";
    ASSERT_TRUE(platform::makePrivateFolderNoLink(folder));
    const QByteArray fifo = QFile::encodeName(folder + "/fifo");
    // A FIFO stands where a file could be; opening it to write would wait for a reader.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    // A link inside the private folder that points at its own subfolder.
    ASSERT_TRUE(QFile::link(folder + "/sub", folder + "/linked"));
    struct Row
    {
        const char* name;
        bool written;
    };
    const Row rows[] = {
        {"fresh.log", true},
        {"fifo", false},     // would block a writer, and is no file
        {"sub", false},      // a folder
        {"linked", false},   // a link, even to something of ours
        {"sub/x.log", false},  // a path, not a name
        {"..", false},
        {"", false},
    };
    // Each name gets its own append; only fresh.log may be created, and "sub/x.log" must leave
    // nothing behind, as checked next.
    for (const Row& row : rows)
        EXPECT_EQ(platform::appendToPrivateFile(folder, row.name, "x\n"), row.written) << row.name;
    EXPECT_FALSE(QFileInfo::exists(folder + "/sub/x.log"));
    EXPECT_EQ(qortest::readFile(folder + "/fresh.log"), QByteArray("x\n"));
}

TEST(PrivateFiles, FolderThatIsALinkIsRefusedButLinksAboveItAreFollowed)
{
    qortest::ScopedTestEnvironment env;
    const QString real = env.path() + "/real";
    ASSERT_TRUE(QDir().mkpath(real + "/QOR"));
    ASSERT_TRUE(QFile::link(real, env.path() + "/linkedhome"));
    ASSERT_TRUE(QFile::link(real + "/QOR", env.path() + "/QOR"));

    // The last component is itself a link, so the folder is refused and nothing is written through
    // it, with or without a trailing slash.
    EXPECT_FALSE(platform::makePrivateFolderNoLink(env.path() + "/QOR"));
    EXPECT_FALSE(platform::appendToPrivateFile(env.path() + "/QOR", "a.log", "x\n"));
    EXPECT_FALSE(platform::appendToPrivateFile(env.path() + "/QOR/", "a.log", "x\n"));
    EXPECT_FALSE(QFileInfo::exists(real + "/QOR/a.log"));

    EXPECT_TRUE(platform::makePrivateFolderNoLink(env.path() + "/linkedhome/QOR"));
    // Folders missing under a followed link are made: new/QOR did not exist.
    EXPECT_TRUE(platform::makePrivateFolderNoLink(env.path() + "/linkedhome/new/QOR"));
    EXPECT_TRUE(platform::appendToPrivateFile(env.path() + "/linkedhome/QOR", "a.log", "x\n"));
    EXPECT_EQ(qortest::readFile(real + "/QOR/a.log"), QByteArray("x\n"));
    EXPECT_TRUE(platform::removePrivateFile(env.path() + "/linkedhome/QOR", "a.log"));
    EXPECT_FALSE(QFileInfo::exists(real + "/QOR/a.log"));
    // Removing a file that is not there still returns true.
    EXPECT_TRUE(platform::removePrivateFile(env.path() + "/linkedhome/QOR", "a.log"));  // nothing there is no error
}

}  // namespace
