#include "platform/TreeLister.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/LinuxFileSystem.h"

#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ListedEntry;
using platform::TreeLister;

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// The relative paths of a listing, as text, in the order handed out.
QStringList pathsOf(const QList<ListedEntry>& entries)
{
    QStringList paths;
    for (const ListedEntry& entry : entries)
        paths << QFile::decodeName(entry.relativePath);
    return paths;
}

// The names a listing handed out, in its order.
QStringList namesOf(const QList<ListedEntry>& entries)
{
    QStringList names;
    for (const ListedEntry& entry : entries)
        names << QFile::decodeName(entry.name);
    return names;
}

class TreeListerTest : public ::testing::Test
{
protected:
    QList<ListedEntry> listed(const TreeLister& lister, const QString& relative = QString())
    {
        QList<ListedEntry> entries;
        EXPECT_TRUE(lister.list(top, relative, &entries).ok());
        return entries;
    }

    qortest::ScopedTestEnvironment env;
    QString top = env.path() + "/top";
    QString outside = env.path() + "/outside";
};

// One folder holding one entry of every kind the filters tell apart.
class EveryKindOfEntry : public TreeListerTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qortest::writeFile(outside + "/target.txt", "t"));
        ASSERT_TRUE(qortest::writeFile(top + "/file.txt", "f"));
        ASSERT_TRUE(qortest::writeFile(top + "/folder/inside.txt", "i"));
        ASSERT_TRUE(qortest::writeFile(top + "/.hidden", "h"));
        ASSERT_TRUE(qortest::writeFile(top + "/.hiddenfolder/inside.txt", "i"));
        ASSERT_TRUE(makeLink(outside + "/target.txt", top + "/live.lnk"));
        ASSERT_TRUE(makeLink(outside, top + "/folder.lnk"));
        ASSERT_TRUE(makeLink(outside + "/gone.txt", top + "/dead.lnk"));
        ASSERT_TRUE(makeLink(top + "/loop.lnk", top + "/loop.lnk"));
        ASSERT_TRUE(makeLink(outside + "/gone.txt", top + "/.dead-hidden"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(top + "/fifo").constData(), 0600), 0);
    }
};

class TreeListerFilters : public EveryKindOfEntry, public ::testing::WithParamInterface<int>
{
};

// Qt's own listing of the same folder is the measure: the lister must hand
// out what QDir lists under the same filter flags, also when it counts with
// the types the folder's listing gives.
TEST_P(TreeListerFilters, ListsWhatQtListsUnderTheSameFilters)
{
    const QDir::Filters filters(GetParam());
    QStringList expected = QDir(top).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
    expected.sort();
    for (const bool counting : {false, true}) {
        TreeLister lister(filters);
        lister.setCounting(counting);
        const QList<ListedEntry> entries = listed(lister);
        QStringList got = counting ? namesOf(entries) : pathsOf(entries);
        got.sort();
        EXPECT_EQ(got, expected) << "filters " << GetParam() << (counting ? ", counting" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(QtFilterFlags, TreeListerFilters,
                         ::testing::Values(int(QDir::Files | QDir::Dirs), int(QDir::System), int(QDir::Files),
                                           int(QDir::Dirs), int(QDir::Files | QDir::Dirs | QDir::System),
                                           int(QDir::Files | QDir::Dirs | QDir::Hidden),
                                           int(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden)));

TEST_F(EveryKindOfEntry, TellsLiveAndDeadLinksApart)
{
    QStringList dead, live;
    for (const ListedEntry& entry : listed(TreeLister(QDir::Files | QDir::Dirs | QDir::System))) {
        if (entry.info.type == platform::EntryType::Symlink)
            (entry.isDeadLink() ? dead : live) << QFile::decodeName(entry.name);
        EXPECT_FALSE(entry.isFolder() && entry.info.type == platform::EntryType::Symlink);
    }
    EXPECT_EQ(dead, QStringList({"dead.lnk", "loop.lnk"}));
    EXPECT_EQ(live, QStringList({"folder.lnk", "live.lnk"}));
}

TEST_F(TreeListerTest, WalksFoldersBeforeWhatTheyHoldInAFixedOrder)
{
    for (const char* file : {"e.txt", "b.txt", "a/z.txt", "a/c/d.txt", "a/.h/x.txt", "B/y.txt"})
        ASSERT_TRUE(qortest::writeFile(top + "/" + file, "x"));
    TreeLister lister;
    lister.setRecursive(true);
    // Entries that are not folders first, then folders, each by raw name;
    // a hidden folder is neither listed nor walked.
    EXPECT_EQ(pathsOf(listed(lister)),
              QStringList({"b.txt", "e.txt", "B", "B/y.txt", "a", "a/z.txt", "a/c", "a/c/d.txt"}));

    TreeLister plain;
    EXPECT_EQ(pathsOf(listed(plain)), QStringList({"b.txt", "e.txt", "B", "a"}));

    TreeLister withHidden(QDir::Files | QDir::Dirs | QDir::Hidden);
    withHidden.setRecursive(true);
    EXPECT_TRUE(pathsOf(listed(withHidden)).contains("a/.h/x.txt"));
}

TEST_F(TreeListerTest, NeverWalksALinkedFolder)
{
    ASSERT_TRUE(qortest::writeFile(outside + "/secret.txt", "s"));
    ASSERT_TRUE(qortest::writeFile(top + "/sub/own.txt", "o"));
    ASSERT_TRUE(makeLink(outside, top + "/sub/away"));
    TreeLister lister(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden);
    lister.setRecursive(true);
    EXPECT_EQ(pathsOf(listed(lister)), QStringList({"sub", "sub/away", "sub/own.txt"}));
}

TEST_F(TreeListerTest, APatternPicksNamesButEveryFolderIsStillWalked)
{
    for (const char* file : {"z.log", "y.txt", "logs/x.LOG", "logs/w.log.txt", "a.log/inner.log"})
        ASSERT_TRUE(qortest::writeFile(top + "/" + file, "x"));
    TreeLister lister;
    lister.setRecursive(true);
    lister.setPattern("*.log");
    EXPECT_EQ(pathsOf(listed(lister)), QStringList({"z.log", "a.log", "a.log/inner.log", "logs/x.LOG"}));
}

TEST(TreeListerPattern, MatchesAsWindowsWildcards)
{
    struct Row
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Row rows[] = {
        {"thumbcache_32.db", "thumbcache_*.db", true},
        {"THUMBCACHE_IDX.DB", "thumbcache_*.db", true},  // ASCII case is ignored
        {"thumbcache_32.db.bak", "thumbcache_*.db", false},
        {"FontCache3.0.0.0.dat", "*FontCache*.dat", true},
        {"~FontCache-System.dat", "*FontCache*.dat", true},
        {"FontCache.da", "*FontCache*.dat", false},
        {"a.lnk", "*.lnk", true},
        {".lnk", "*.lnk", true},
        {"a.lnk.txt", "*.lnk", false},
        {"aXbYc", "a*b*c", true},
        {"aXbYcZ", "a*b*c", false},
        {"abc", "a**c", true},
        {"a.txt", "?.txt", true},
        {"\xc3\xa9.txt", "?.txt", true},  // "é" is one character
        {"\xc3\xa9.txt", "??.txt", false},
        {"\xff.txt", "?.txt", true},  // a byte that is no UTF-8 counts alone
        {"\xff\xfe.txt", "?.txt", false},
        {"\xc3\xa9", "\xc3\x89", false},  // case is not folded beyond ASCII
        {"anything", "*", true},
        {"anything", "", true},
        {"x", "x?", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TreeLister::matchesPattern(row.name, row.pattern), row.matches)
            << row.name << " against " << row.pattern;
}

TEST_F(TreeListerTest, HandsOutANameThatIsNotUtf8AsItsBytes)
{
    ASSERT_TRUE(QDir().mkpath(top + "/sub"));
    const QByteArray raw = QFile::encodeName(top) + "/sub/bad\xff.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    TreeLister lister;
    lister.setRecursive(true);
    lister.setPattern("*.txt");
    const QList<ListedEntry> entries = listed(lister);
    // The temporary world's clean-up goes by text and cannot name it.
    ::unlink(raw.constData());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).name, QByteArray("bad\xff.txt"));
    EXPECT_EQ(entries.at(0).relativePath, QByteArray("sub/bad\xff.txt"));
}

TEST_F(TreeListerTest, AFolderBelowTheRootReachedThroughALinkIsNotListed)
{
    ASSERT_TRUE(qortest::writeFile(outside + "/secret.txt", "s"));
    ASSERT_TRUE(QDir().mkpath(top));
    ASSERT_TRUE(makeLink(outside, top + "/Temp"));
    QList<ListedEntry> entries;
    const platform::FsStatus status = TreeLister().list(top, "Temp", &entries);
    EXPECT_EQ(status.error, win::ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(TreeLister().list(top, "missing", &entries).notFound());
}

TEST_F(TreeListerTest, AFolderThatCannotBeListedIsToldAndTheWalkGoesOn)
{
    for (const char* file : {"a/x.txt", "b/y.txt"})
        ASSERT_TRUE(qortest::writeFile(top + "/" + file, "x"));
    platform::LinuxFileSystem real;
    platform::FaultInjectingFileSystem fs(real);
    fs.fail(platform::FaultInjectingFileSystem::Operation::ListDirectory,
            platform::FaultInjectingFileSystem::exactly(top + "/a"), platform::FsStatus::fromErrno(EACCES));
    platform::setFileSystem(&fs);
    QStringList told;
    TreeLister lister;
    lister.setRecursive(true);
    lister.setFailureHandler([&told](const QString& path, const platform::FsStatus&) { told << path; });
    const QStringList paths = pathsOf(listed(lister));
    platform::setFileSystem(nullptr);
    EXPECT_EQ(paths, QStringList({"a", "b", "b/y.txt"}));
    EXPECT_EQ(told, QStringList({top + "/a"}));
}

TEST_F(TreeListerTest, AVisitThatSaysStopEndsTheWalk)
{
    for (const char* file : {"a.txt", "b.txt", "sub/c.txt"})
        ASSERT_TRUE(qortest::writeFile(top + "/" + file, "x"));
    platform::Directory dir;
    ASSERT_TRUE(platform::fileSystem().openDirectory(top, &dir).ok());
    TreeLister lister;
    lister.setRecursive(true);
    QStringList seen;
    lister.walk(dir, [&seen](const ListedEntry& entry) {
        seen << QFile::decodeName(entry.relativePath);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, QStringList({"a.txt", "b.txt"}));
}

// A chain of folders "d" deeper than any path, with a file at some depths.
// The path of the folder at depth k below the top is 2k - 1 bytes long, its
// file's 2k + 4: within the limit of 4095 bytes lie the folders down to
// depth 2048 and the files down to depth 2045.
class DeepChain : public TreeListerTest
{
protected:
    // In memory where it can be: a disk takes long to make and remove it.
    void SetUp() override { mounts.tmpfs(top, 64); }
    void TearDown() override { qortest::removeTreeOfAnyDepth(top); }

    qortest::ScopedMounts mounts;

    static QString folderAt(int depth)
    {
        QStringList parts;
        for (int k = 0; k < depth; ++k)
            parts << "d";
        return parts.join('/');
    }
};

// Under a descriptor limit that a walk holding one descriptor per level
// reaches within some 30 levels, every entry within the limit comes, in the
// lister's order, and what lies deeper is told once, for the first folder
// that holds some of it.
TEST_F(DeepChain, ListsEverythingWithinThePathLimitWithFewDescriptorsAndTellsTheRestOnce)
{
    ASSERT_TRUE(qortest::makeFolderChain(top, 3000, "d", {1, 2045, 2046, 2500}));
    QStringList expected;
    for (int depth = 1; depth <= 2048; ++depth) {
        if (depth - 1 == 1 || depth - 1 == 2045)
            expected << folderAt(depth - 1) + "/file";
        expected << folderAt(depth);
    }
    QStringList told;
    TreeLister lister(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    lister.setRecursive(true);
    lister.setFailureHandler(
        [&told](const QString& path, const platform::FsStatus& status) { told << path + ": " + status.reason(); });
    QList<ListedEntry> entries;
    {
        qortest::ScopedDescriptorLimit limit(32);
        ASSERT_TRUE(limit.ok());
        EXPECT_TRUE(lister.list(top, QString(), &entries).ok());
    }
    EXPECT_EQ(pathsOf(entries), expected);
    const QString reason = "too deep: some of what it holds lies more than 4095 bytes below " + top;
    EXPECT_EQ(told, QStringList({top + "/" + folderAt(2046) + ": " + reason}));
}

// A folder closed on the way down is opened again on the way back up, for
// the folders it holds after the one walked: from the folder below through
// "..", else (here: ".." always fails) from the top by its names. Either way
// the listing is the same.
TEST_F(DeepChain, AFolderThatCannotBeReachedThroughDotDotIsReachedFromTheTop)
{
    ASSERT_TRUE(qortest::makeFolderChain(top, 40, "d", {40}));
    for (int depth : {3, 25})
        ASSERT_TRUE(qortest::writeFile(top + "/" + folderAt(depth) + "/e/z", "z"));
    TreeLister lister;
    lister.setRecursive(true);
    const QStringList plain = pathsOf(listed(lister));
    EXPECT_EQ(plain.size(), 45);
    EXPECT_EQ(plain.mid(41),
              QStringList({folderAt(25) + "/e", folderAt(25) + "/e/z", folderAt(3) + "/e", folderAt(3) + "/e/z"}));
    platform::LinuxFileSystem real;
    platform::FaultInjectingFileSystem fs(real);
    fs.fail(platform::FaultInjectingFileSystem::Operation::OpenParentDirectory,
            platform::FaultInjectingFileSystem::any(), platform::FsStatus::fromErrno(EACCES));
    platform::setFileSystem(&fs);
    const QStringList fromTop = pathsOf(listed(lister));
    platform::setFileSystem(nullptr);
    EXPECT_EQ(fromTop, plain);
    EXPECT_GT(fs.calls(platform::FaultInjectingFileSystem::Operation::OpenParentDirectory), 0);
}

// Nothing mounted inside the listed folder is walked or handed out by a
// recursive listing, neither another file system nor a bind mount of a
// folder or a single file of the same disk (same device, another mount):
// whoever took it would act on what lies outside. Each is told, whether the
// mount IDs come from statx or, as on an older kernel, from /proc. A
// listing of one folder's own entries hands out a folder mounted there (as
// a browser's profile on a disk of its own is found), never a file.
TEST_F(TreeListerTest, NeitherHandsOutNorWalksWhatIsMountedInside)
{
    if (!qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    ASSERT_TRUE(qortest::writeFile(top + "/own.txt", "o"));
    ASSERT_TRUE(qortest::writeFile(top + "/sub/own.txt", "o"));
    ASSERT_TRUE(qortest::writeFile(outside + "/folder/secret.tmp", "s"));
    ASSERT_TRUE(qortest::writeFile(outside + "/single.tmp", "s"));
    qortest::ScopedMounts mounts;
    ASSERT_TRUE(mounts.tmpfs(top + "/mounted", 1)) << mounts.error.toStdString();
    ASSERT_TRUE(qortest::writeFile(top + "/mounted/other.txt", "x"));
    ASSERT_TRUE(mounts.bind(top + "/mounted/other.txt", top + "/bound.txt")) << mounts.error.toStdString();
    ASSERT_TRUE(mounts.bind(outside + "/folder", top + "/sub/bindDir")) << mounts.error.toStdString();
    ASSERT_TRUE(mounts.bind(outside + "/single.tmp", top + "/sub/bound.tmp")) << mounts.error.toStdString();

    for (const bool fromProc : {false, true}) {
        SCOPED_TRACE(fromProc ? "mount IDs from /proc" : "mount IDs from statx");
        platform::LinuxFileSystem::setMountIdsFromProc(fromProc);
        // Counting looks at every entry where a mount lies inside.
        for (const bool counting : {false, true}) {
            SCOPED_TRACE(counting ? "counting" : "listing");
            QStringList told;
            TreeLister lister;
            lister.setRecursive(true);
            lister.setCounting(counting);
            lister.setFailureHandler([&told](const QString& path, const platform::FsStatus& status) {
                told << path + ": " + status.reason();
            });
            const QList<ListedEntry> entries = listed(lister);
            if (counting)
                EXPECT_EQ(namesOf(entries), QStringList({"own.txt", "sub", "own.txt"}));
            else
                EXPECT_EQ(pathsOf(entries), QStringList({"own.txt", "sub", "sub/own.txt"}));
            EXPECT_EQ(told, QStringList({top + "/bound.txt: a mount point", top + "/mounted: a mount point",
                                         top + "/sub/bound.tmp: a mount point", top + "/sub/bindDir: a mount point"}));
        }
        EXPECT_EQ(pathsOf(listed(TreeLister(), "sub")), QStringList({"own.txt", "bindDir"}));
    }
    platform::LinuxFileSystem::setMountIdsFromProc(false);
}

}  // namespace
