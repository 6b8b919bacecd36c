/*
 * Tests the recycle bin code against a scratch environment with three Trash folders, each holding
 * one item and its .trashinfo. These are the home Trash, plus a per-user .Trash-<uid> and a sticky
 * shared .Trash/<uid> on a drive declared through QOR_DRIVES. SetUp builds all three. The tests
 * then check the order of the folders, the names and original paths decoded from the info files,
 * and that folders which are links, lack the sticky bit or have another owner are skipped. They
 * also check that emptying deletes items, info files and directorysizes without following links.
 */
#include "platform/RecycleBin.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Includes hidden entries but not . and .., so an emptied folder gives an empty list.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every listed item by its path; false when a Trash folder could not be listed.
bool listByPath(QMap<QString, platform::RecycleBinItem>* byPath)
{
    std::vector<platform::RecycleBinFolder> folders;
    const bool listed = platform::listRecycleBin(&folders);
    byPath->clear();
    // Flattens all folders into one map keyed by item path; a path seen twice would keep only the
    // last item.
    for (const platform::RecycleBinFolder& folder : folders) {
        for (const platform::RecycleBinItem& item : folder.items)
            byPath->insert(item.path, item);
    }
    return listed;
}

class RecycleBin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = env.path() + "/data/Trash";
        drive = env.path() + "/driveD";
        // Declares drive D at driveD, so Trash folders on that drive are looked for as well as the
        // home one.
        env.setVar("QOR_DRIVES", "D=" + drive);
        uid = QString::number(::getuid());
        // The stored Path is percent-encoded: report%20v2.txt is expected back as display name
        // "report v2.txt" and original path "/report v2.txt".
        put(home, "report.txt", "report%20v2.txt");
        put(drive + "/.Trash-" + uid, "d.txt", "notes/d.txt");
        ASSERT_TRUE(QDir().mkpath(drive + "/.Trash"));
        // Mode 01777 sets the sticky bit on the shared .Trash; without it the folder is rejected,
        // as UnsafeTrashFoldersAreNotUsed shows.
        ASSERT_EQ(::chmod(QFile::encodeName(drive + "/.Trash").constData(), 01777), 0);
        put(drive + "/.Trash/" + uid, "shared.txt", "/elsewhere/shared.txt");
    }

    // Pairs an item under files/<name> with its info file info/<name>.trashinfo, matched by name,
    // and fails the test at once if either write fails.
    void put(const QString& trash, const QString& name, const QString& path)
    {
        ASSERT_TRUE(qortest::writeFile(trash + "/files/" + name, "x"));
        ASSERT_TRUE(qortest::writeFile(trash + "/info/" + name + ".trashinfo",
                                       "[Trash Info]\nPath=" + path.toUtf8() + "\nDeletionDate=2024-01-01T00:00:00\n"));
    }

    qortest::ScopedTestEnvironment env;
    QString home, drive, uid;
};

TEST_F(RecycleBin, ListsHomeAndDriveTrashWithOriginalNames)
{
    // Expected order: the home Trash first, then the shared .Trash/<uid>, then the per-user
    // .Trash-<uid>.
    EXPECT_EQ(platform::recycleBinFolders(),
              (QStringList{home, drive + "/.Trash/" + uid, drive + "/.Trash-" + uid}));
    QMap<QString, platform::RecycleBinItem> byPath;
    ASSERT_TRUE(listByPath(&byPath));
    ASSERT_EQ(byPath.size(), 3);
    const auto report = byPath.value(home + "/files/report.txt");
    EXPECT_EQ(report.displayName, QString("report v2.txt"));
    EXPECT_EQ(report.originalPath, QString("/report v2.txt"));
    EXPECT_EQ(report.infoPath, home + "/info/report.txt.trashinfo");
    EXPECT_EQ(byPath.value(drive + "/.Trash-" + uid + "/files/d.txt").originalPath, drive + "/notes/d.txt");
    EXPECT_EQ(byPath.value(drive + "/.Trash/" + uid + "/files/shared.txt").displayName, QString("shared.txt"));
}

TEST_F(RecycleBin, UnsafeTrashFoldersAreNotUsed)
{
    // A shared .Trash without the sticky bit, and a per-user one that is a link.
    ASSERT_EQ(::chmod(QFile::encodeName(drive + "/.Trash").constData(), 0777), 0);
    // Replaces the per-user folder with a symlink to a directory holding keep.txt; neither listing
    // nor emptying may reach through it.
    ASSERT_TRUE(QDir(drive + "/.Trash-" + uid).removeRecursively());
    ASSERT_TRUE(qortest::writeFile(env.path() + "/elsewhere/files/keep.txt", "keep"));
    ASSERT_EQ(::symlink(QFile::encodeName(env.path() + "/elsewhere").constData(),
                        QFile::encodeName(drive + "/.Trash-" + uid).constData()), 0);
    EXPECT_EQ(platform::recycleBinFolders(), QStringList{home});
    // Emptying still succeeds when only the home Trash remains in use, and keep.txt behind the
    // link survives.
    EXPECT_EQ(platform::emptyRecycleBin(), win::S_OK);
    EXPECT_EQ(qortest::readFile(env.path() + "/elsewhere/files/keep.txt"), QByteArray("keep"));
}

// A Trash folder someone else owns may be theirs to swap under us: it is not
// used, not even the home one.
class RecycleBinOwner : public RecycleBin, public ::testing::WithParamInterface<const char*>
{
protected:
    // Maps the test parameter to the folder handed to another owner: "home", "shared", and any
    // other value gives the per-user folder.
    QString folder() const
    {
        const QString which = GetParam();
        if (which == "home")
            return home;
        return which == "shared" ? drive + "/.Trash/" + uid : drive + "/.Trash-" + uid;
    }
};

TEST_P(RecycleBinOwner, AFolderOfAnotherOwnerIsNotUsed)
{
    // Changing ownership to another user needs root, so non-root runs skip instead of failing.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a Trash folder to another user";
    constexpr uid_t kNobody = 65534;
    const QString theirs = folder();
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);

    EXPECT_FALSE(platform::recycleBinFolders().contains(theirs));
    // Two of the fixture's three folders remain once the foreign-owned one is excluded, and their
    // two items are listed.
    EXPECT_EQ(platform::recycleBinFolders().size(), 2);
    QMap<QString, platform::RecycleBinItem> byPath;
    EXPECT_TRUE(listByPath(&byPath));
    EXPECT_EQ(byPath.size(), 2);
    EXPECT_EQ(platform::emptyRecycleBin(), win::S_OK);
    // The foreign-owned folder keeps its one item and its one info file, untouched by emptying.
    EXPECT_EQ(names(theirs + "/files").size(), 1);
    EXPECT_EQ(names(theirs + "/info").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(TrashFolders, RecycleBinOwner, ::testing::Values("home", "shared", "perUser"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(RecycleBin, EmptyingRemovesItemsInfoAndSizesWithoutFollowingLinks)
{
    // A link inside files points at an outside folder; emptying must remove the link without
    // deleting keep.txt behind it.
    ASSERT_TRUE(qortest::writeFile(env.path() + "/outside/keep.txt", "keep"));
    ASSERT_EQ(::symlink(QFile::encodeName(env.path() + "/outside").constData(),
                        QFile::encodeName(home + "/files/folderlink").constData()), 0);
    ASSERT_TRUE(qortest::writeFile(home + "/files/tree/ro.txt", "ro"));
    // A read-only file inside a nested folder must still be deleted.
    ASSERT_TRUE(QFile::setPermissions(home + "/files/tree/ro.txt", QFile::ReadOwner));
    // A directorysizes file in the home Trash is expected to be removed along with the items.
    ASSERT_TRUE(qortest::writeFile(home + "/directorysizes", "1 2 tree\n"));

    EXPECT_EQ(platform::emptyRecycleBin(), win::S_OK);

    for (const QString& trash : platform::recycleBinFolders()) {
        EXPECT_TRUE(names(trash + "/files").isEmpty()) << trash.toStdString();
        EXPECT_TRUE(names(trash + "/info").isEmpty()) << trash.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/directorysizes"));
    EXPECT_EQ(qortest::readFile(env.path() + "/outside/keep.txt"), QByteArray("keep"));
    QMap<QString, platform::RecycleBinItem> byPath;
    EXPECT_TRUE(listByPath(&byPath));
    EXPECT_TRUE(byPath.isEmpty());
}

}  // namespace
