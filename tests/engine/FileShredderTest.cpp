#include "engine/FileShredder.h"

#include "EngineTestSupport.h"
#include "support/BusyProgram.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include "engine/ShredList.h"
#include "platform/TreeLister.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using enginetest::FakeWindow;
using enginetest::LogCapture;
using enginetest::WorkerRecorder;

class FileShredderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            const QString path = env.path() + "/pick/" + name;
            ASSERT_TRUE(enginetest::writeFile(path, QByteArray(1500, 'x')));
            paths << path;
        }
    }
    bool anyLeft() const
    {
        for (const QString& path : paths)
            if (QFileInfo::exists(path))
                return true;
        return false;
    }

    qortest::ScopedTestEnvironment env;
    QStringList paths;
    FakeWindow window;
};

// Without a worker (the Cindral panel): the method is the window's, the
// progress bar is the window's, and the lines go straight to the log at
// level 0, each written before its file is touched.
TEST_F(FileShredderTest, WithoutWorkerUsesTheWindowAndLogsAtLevelZero)
{
    LogCapture log;
    window.values["comboBox_WipingFilesAlgorithm"] = WIPE_DOD_3;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(nullptr, paths));
    EXPECT_EQ(window.progress, QList<int>({1, 2, 3}));
    EXPECT_EQ(log.lines, QStringList({"wiped: " + paths[0], "wiped: " + paths[1], "wiped: " + paths[2]}));
    EXPECT_FALSE(anyLeft());
}

// With a worker (a wipe-list run): the method is the run's snapshot, never
// the window, and lines and progress go through the worker, the lines at
// level 2.
TEST_F(FileShredderTest, WithWorkerUsesTheSnapshotAndLogsAtLevelTwo)
{
    LogCapture log;
    RunSnapshot snapshot;
    snapshot.wipeOptions.algorithm = WIPE_GUTMANN;
    WorkerRecorder worker(snapshot);
    window.values["comboBox_WipingFilesAlgorithm"] = 9;  // no method: it would leave the files
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), paths));
    EXPECT_EQ(worker.progress, QList<int>({1, 2, 3}));
    EXPECT_EQ(worker.lines, QStringList({"2|wiped: " + paths[0], "2|wiped: " + paths[1], "2|wiped: " + paths[2]}));
    EXPECT_FALSE(anyLeft());
    EXPECT_TRUE(window.progress.isEmpty());
    EXPECT_EQ(window.reads, 0);
    EXPECT_TRUE(log.lines.isEmpty());
}

// What could not be done gets its own line after the "wiped" line, at the
// same level.
TEST_F(FileShredderTest, FailuresFollowTheWipedLineAtItsLevel)
{
    ASSERT_TRUE(QDir().mkpath(env.path() + "/pick/folder/sub"));
    const QString folder = env.path() + "/pick/folder";
    {
        LogCapture log;
        window.values["comboBox_WipingFilesAlgorithm"] = 9;
        FileShredder shredder(&window);
        shredder.wipePath(nullptr, paths[0]);
        EXPECT_EQ(log.lines,
                  QStringList({"wiped: " + paths[0], "not overwritten: " + paths[0] + " (no wiping method 9)",
                               "not removed: " + paths[0] + " (no wiping method 9)"}));
        EXPECT_TRUE(QFileInfo::exists(paths[0]));
    }
    WorkerRecorder worker;
    FileShredder shredder(&window);
    shredder.wipePath(worker.thread(), folder);
    EXPECT_EQ(worker.lines, QStringList({"2|wiped: " + folder, "2|not removed: " + folder + " (not empty)"}));
}

// A file whose content could not be overwritten (a running program's file,
// an open refused, a pass whose sync failed) still goes, but it was not
// wiped: the log names it, the list goes on with the other files, and the
// result says the list was not wiped; so does an item's, which names it.
TEST_F(FileShredderTest, AFileNotOverwrittenIsNotCalledWipedThoughItGoes)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const QString busyPath = env.path() + "/pick/busy.bin";
    qortest::BusyProgram busy(busyPath);
    ASSERT_TRUE(busy.running()) << busy.error.toStdString();
    const struct
    {
        const char* what;
        QString path;
        Op op;
        int error;  // injected at the path with `op`; 0: none (the file is busy itself)
        WipeAlgorithmId method;
    } rows[] = {
        {"a running program", busyPath, Op::OpenForRewrite, 0, WIPE_ZEROS},
        {"an open refused", paths[1], Op::OpenForRewrite, ETXTBSY, WIPE_ZEROS},
        // The first pass's own sync (the last one's is the batch's).
        {"a sync that failed", paths[1], Op::SyncFile, EIO, WIPE_DOD_3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        window.values["comboBox_WipingFilesAlgorithm"] = row.method;
        enginetest::ScopedFaultyFileSystem faulty;
        if (row.error != 0)
            faulty.fs.fail(row.op, platform::FaultInjectingFileSystem::exactly(row.path),
                           platform::FsStatus::fromErrno(row.error));
        for (const QString& path : paths)
            ASSERT_TRUE(enginetest::writeFile(path, QByteArray(1500, 'x')));
        const QStringList list{paths[0], row.path, paths[2]};
        {
            LogCapture log;
            FileShredder shredder(&window);
            EXPECT_FALSE(shredder.wipePaths(nullptr, list));
            ASSERT_EQ(log.lines.size(), 4) << log.lines.join('\n').toStdString();
            EXPECT_EQ(log.lines[1], "wiped: " + row.path);
            EXPECT_TRUE(log.lines[2].startsWith("not overwritten: " + row.path + " (")) << log.lines[2].toStdString();
            EXPECT_EQ(log.lines[3], "wiped: " + paths[2]);
        }
        for (const QString& path : list)
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();

        // The same as items (an entry below its root): the one not
        // overwritten is named.
        if (row.path == busyPath)
            continue;
        ASSERT_TRUE(enginetest::writeFile(row.path, "b"));
        RunSnapshot snapshot;
        snapshot.wipeOptions.algorithm = row.method;
        WorkerRecorder worker(snapshot);
        FileShredder shredder(&window);
        QStringList notOverwritten;
        const QList<ShredItem> items{ShredItem::below(env.path(), "pick/" + QFileInfo(row.path).fileName().toUtf8())};
        EXPECT_FALSE(shredder.wipeItems(worker.thread(), items, 0, &notOverwritten));
        EXPECT_EQ(notOverwritten, QStringList{row.path});
        EXPECT_FALSE(QFileInfo::exists(row.path));
    }
}

// Small files of a list share the sync of their last pass: their names go
// only after it, and when it fails every file it was for is told not
// overwritten (its last pass may never have reached the disk), still goes,
// and makes the list's result false; a folder later in the list goes after
// its files.
TEST_F(FileShredderTest, FilesWaitingForTheSharedSyncAreToldWhenItFails)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const QString folder = env.path() + "/pick";
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the shared sync fails" : "the shared sync works");
        for (const QString& path : paths)
            ASSERT_TRUE(enginetest::writeFile(path, QByteArray(1500, 'x')));
        enginetest::ScopedFaultyFileSystem faulty;
        if (fails)
            faulty.fs.fail(Op::SyncVolume, platform::FaultInjectingFileSystem::any(), platform::FsStatus::fromErrno(EIO));
        faulty.fs.recordCalls();
        WorkerRecorder worker;
        FileShredder shredder(&window);
        QStringList notOverwritten;
        QList<ShredItem> items;
        for (const QString& path : paths)
            items << ShredItem::picked(path);
        items << ShredItem::picked(folder);
        EXPECT_EQ(shredder.wipeItems(worker.thread(), items, 0, &notOverwritten), !fails);
        EXPECT_EQ(notOverwritten, fails ? paths : QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder));
        int volumeSyncs = 0;
        for (const auto& call : faulty.fs.recordedCalls()) {
            if (call.operation == Op::SyncVolume) {
                ++volumeSyncs;
            } else if (call.operation == Op::DeleteFile) {
                EXPECT_EQ(volumeSyncs, 1) << call.path.toStdString();
            }
            EXPECT_NE(call.operation, Op::SyncFile);
        }
        // What the shared sync tells comes when the folder's turn makes the
        // batch finish.
        QStringList expected;
        for (const QString& path : paths)
            expected << "2|wiped: " + path;
        expected << "2|wiped: " + folder;
        for (const QString& path : fails ? paths : QStringList())
            expected << "2|not overwritten: " + path + " (" + platform::FsStatus::fromErrno(EIO).reason() + ")";
        EXPECT_EQ(worker.lines, expected);
    }
}

// The log shows every "\" as "/"; the file wiped is the one named.
TEST_F(FileShredderTest, LogShowsBackslashesAsSlashes)
{
    const QString odd = env.path() + "/pick/a\\b.txt";
    ASSERT_TRUE(enginetest::writeFile(odd, "data"));
    WorkerRecorder worker;
    FileShredder shredder(nullptr);
    EXPECT_TRUE(shredder.wipePath(worker.thread(), odd));
    EXPECT_EQ(worker.lines, QStringList{"2|wiped: " + env.path() + "/pick/a/b.txt"});
    EXPECT_FALSE(QFileInfo::exists(odd));
}

TEST_F(FileShredderTest, EmptyListIsTrueAndDoesNothing)
{
    WorkerRecorder worker;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), {}));
    EXPECT_TRUE(worker.progress.isEmpty());
    EXPECT_TRUE(worker.lines.isEmpty());
}

// A stop request ends a list shredded from a task run before the next path.
TEST_F(FileShredderTest, StopEndsTheListBetweenFiles)
{
    WorkerRecorder worker;
    worker.onProgress = [&worker](int) { worker.thread()->setStopRequested(true); };
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipePaths(worker.thread(), paths));
    EXPECT_EQ(worker.progress, QList<int>{1});
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
    EXPECT_TRUE(QFileInfo::exists(paths[1]));
    EXPECT_TRUE(QFileInfo::exists(paths[2]));
}

// Pending GUI events are processed before each path when the wipe runs on
// the GUI thread without a worker, never on behalf of a worker.
TEST_F(FileShredderTest, ProcessesGuiEventsOnlyWithoutWorker)
{
    FileShredder shredder(nullptr);
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    WorkerRecorder worker;
    shredder.wipePath(worker.thread(), paths[0]);
    EXPECT_FALSE(ran);
    LogCapture log;
    shredder.wipePath(nullptr, paths[1]);
    EXPECT_TRUE(ran);
}

// A file's streams go with it (D55) when the run asks for them: a wipe
// list's run by its snapshot ("WipeDataStream" as the run started), the
// Cindral panel by the window's box; the other one is never read.
TEST_F(FileShredderTest, StreamsGoWithTheFilesWhenTheRunAsksForThem)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const struct
    {
        const char* name;
        bool worker;
        bool snapshotStreams;
        bool windowStreams;
    } rows[] = {
        {"the run's snapshot on", true, true, false},
        {"the run's snapshot off", true, false, true},
        {"the window's box on", false, false, true},
        {"the window's box off", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        enginetest::ScopedFaultyFileSystem faulty;
        for (const QString& path : paths) {
            ASSERT_TRUE(enginetest::writeFile(path, QByteArray(1500, 'x')));
            if (::setxattr(QFile::encodeName(path).constData(), "user.note", "secret", 6, 0) != 0)
                GTEST_SKIP() << "no user extended attributes where the tests run";
        }
        LogCapture log;
        RunSnapshot snapshot;
        snapshot.wipeOptions.dataStreams = row.snapshotStreams;
        WorkerRecorder worker(snapshot);
        window.checked["checkBox_WipeDataStream"] = row.windowStreams;
        FileShredder shredder(&window);
        EXPECT_TRUE(shredder.wipePaths(row.worker ? worker.thread() : nullptr, paths));
        const bool streams = row.worker ? row.snapshotStreams : row.windowStreams;
        EXPECT_EQ(faulty.fs.calls(Op::OpenStream), streams ? 3 : 0);
        EXPECT_FALSE(anyLeft());
    }
}

// Items: entries below a root reached by their raw names, passing no link,
// and picked paths.
class FileShredderItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = env.path() + "/R";
        outside = env.path() + "/O";
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(outside));
    }
    QString in(const QString& relative) const { return root + "/" + relative; }
    // A file whose name is raw bytes.
    static bool writeRaw(const QByteArray& path, const QByteArray& data)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
        return ::close(fd) == 0 && written;
    }
    static bool existsRaw(const QByteArray& path)
    {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0;
    }
    // Renames `path` aside and puts a link to `target` in its place.
    static void swapForLink(const QString& path, const QString& target)
    {
        ASSERT_TRUE(QFile::rename(path, path + ".real"));
        ASSERT_TRUE(QFile::link(target, path));
    }

    qortest::ScopedTestEnvironment env;
    QString root;
    QString outside;
    FakeWindow window;
};

// A name that is not UTF-8 is wiped by its bytes; the file whose name is the
// text the log shows (U+FFFD in UTF-8) is a different file and stays (D51).
TEST_F(FileShredderItemsTest, RawNamesAreWipedNeverTheirLookalikes)
{
    const QByteArray raw = QFile::encodeName(root) + "/a\xff.tmp";
    const QByteArray lookalike = QFile::encodeName(root) + "/a\xef\xbf\xbd.tmp";
    ASSERT_TRUE(writeRaw(raw, QByteArray(3000, 'r')));
    ASSERT_TRUE(writeRaw(lookalike, QByteArray(3000, 'l')));
    const QList<ShredItem> items = listForShredding(
        root, QDir::Files, false, [](const platform::ListedEntry& entry) { return entry.name == "a\xff.tmp"; });
    ASSERT_EQ(items.size(), 1);

    WorkerRecorder worker;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipeItems(worker.thread(), items));
    EXPECT_EQ(worker.lines, QStringList{"2|wiped: " + in(QString::fromUtf8("a\xef\xbf\xbd.tmp"))});
    EXPECT_FALSE(existsRaw(raw));
    EXPECT_EQ(enginetest::contentOf(QFile::decodeName(lookalike)), QByteArray(3000, 'l'));
}

// A folder of the listing, or the root itself, no longer what was listed
// when its entries' turn comes: swapped for a link to a folder outside, or
// for that very folder moved into its place. Nothing it holds is touched,
// nor logged as wiped, and the folder is told once, itself left as it is
// (D59). Through openat2 and the component walk alike.
TEST_F(FileShredderItemsTest, AFolderChangedSinceTheListingIsToldAndNothingInItIsTouched)
{
    struct Row
    {
        const char* name;
        const char* changed;  // below the root, "" for the root itself
        bool link;            // else the outside folder itself takes its place
    };
    const Row rows[] = {
        {"FolderBelowTheRootALink", "sub", true},
        {"TheRootALink", "", true},
        {"FolderBelowTheRootReplaced", "sub", false},
        {"TheRootReplaced", "", false},
    };
    for (const bool componentWalk : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (componentWalk ? " walk" : " openat2"));
            ASSERT_TRUE(QDir(root).removeRecursively());
            ASSERT_TRUE(QDir(root + ".real").removeRecursively());
            ASSERT_TRUE(QDir(outside).removeRecursively());
            ASSERT_TRUE(enginetest::writeFile(in("sub/f.txt"), "own"));
            ASSERT_TRUE(enginetest::writeFile(outside + "/f.txt", "outside"));
            ASSERT_TRUE(enginetest::writeFile(outside + "/sub/f.txt", "outside too"));
            const QStringList before = qortest::treeState(outside);
            const QList<ShredItem> items = listForShredding(root, QDir::Files | QDir::Dirs, true);
            ASSERT_EQ(items.size(), 2);
            const QString changed = *row.changed ? in(QString::fromLatin1(row.changed)) : root;
            QString outsideNow = outside;
            if (row.link) {
                swapForLink(changed, outside);
            } else {
                const QString aside = *row.changed ? changed + ".real" : root + ".real";
                ASSERT_TRUE(QFile::rename(changed, aside));
                ASSERT_TRUE(QFile::rename(outside, changed));
                outsideNow = changed;
            }

            wipetest::ScopedFaultyFileSystem faulty;
            faulty.real.setComponentWalk(componentWalk);
            WorkerRecorder worker;
            FileShredder shredder(&window);
            EXPECT_FALSE(shredder.wipeItems(worker.thread(), items));  // not wiped
            EXPECT_EQ(worker.lines, QStringList{"2|not removed: " + changed + " (changed since it was listed)"});
            EXPECT_EQ(qortest::treeState(outsideNow), before);
            EXPECT_EQ(QFileInfo(changed).isSymLink(), row.link);
            if (row.link)
                QFile::remove(changed);
            else
                ASSERT_TRUE(QDir(changed).removeRecursively());
        }
    }
}

// Links, FIFOs and files hard-linked from outside lose only their name: a
// chosen folder goes whole, without a worker (the Cindral panel), and what
// lies outside keeps every byte.
TEST_F(FileShredderItemsTest, LinksFifosAndHardLinksLoseOnlyTheirName)
{
    enginetest::buildTree(
        {"O/out.txt", "O/dir/in.txt", "O/hard.txt", "R/sub/.dot", "R/lf -> O/out.txt", "R/ln -> O/dir"},
        [this](const QString& text) { return env.path() + "/" + text; });
    ASSERT_EQ(::mkfifo(QFile::encodeName(in("p")).constData(), 0600), 0);
    ASSERT_EQ(::link(QFile::encodeName(outside + "/hard.txt").constData(), QFile::encodeName(in("h")).constData()), 0);

    LogCapture log;
    FileShredder shredder(&window);
    EXPECT_TRUE(shredder.wipeItems(nullptr, shredListOfFolder(root)));
    EXPECT_EQ(log.lines, QStringList({"wiped: " + in("h"), "hard-linked, name removed: " + in("h"),
                                      "wiped: " + in("lf"), "wiped: " + in("ln"), "wiped: " + in("p"),
                                      "wiped: " + in("sub/.dot"), "wiped: " + in("sub"), "wiped: " + root}));
    EXPECT_EQ(window.progress, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(enginetest::contentOf(outside + "/out.txt"), "O/out.txt");
    EXPECT_EQ(enginetest::contentOf(outside + "/dir/in.txt"), "O/dir/in.txt");
    EXPECT_EQ(enginetest::contentOf(outside + "/hard.txt"), "O/hard.txt");
}

// The progress values count on from the base; a worker's stop request ends
// the items before the next one.
TEST_F(FileShredderItemsTest, ProgressCountsOnFromTheBaseAndStopEndsBetweenItems)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        for (const char* name : {"1", "2", "3"})
            ASSERT_TRUE(enginetest::writeFile(in(name), "data"));
        const QList<ShredItem> items = {ShredItem::below(root, "1"), ShredItem::picked(in("2")),
                                        ShredItem::below(root, "3")};
        WorkerRecorder worker;
        if (stop)
            worker.onProgress = [&worker](int) { worker.thread()->setStopRequested(true); };
        FileShredder shredder(&window);
        EXPECT_TRUE(shredder.wipeItems(worker.thread(), items, 5));
        EXPECT_EQ(worker.progress, stop ? QList<int>{6} : QList<int>({6, 7, 8}));
        EXPECT_EQ(enginetest::namesIn(root), stop ? QStringList({"2", "3"}) : QStringList());
    }
}

// Whether an item is still at its place: the entry itself, no link
// followed; a place that cannot be reached counts as still there, a missing
// folder on the way does not.
TEST_F(FileShredderItemsTest, StillThereLooksAtTheEntryItself)
{
    enginetest::buildTree({"R/a/x", "O/dir/in.txt", "R/ln -> O/dir", "R/dead -> O/none"},
                          [this](const QString& text) { return env.path() + "/" + text; });
    const struct
    {
        ShredItem item;
        bool there;
    } rows[] = {
        {ShredItem::picked(in("a/x")), true},        {ShredItem::picked(in("a/none")), false},
        {ShredItem::picked(in("none/x")), false},    {ShredItem::picked(in("dead")), true},
        {ShredItem::below(root, "a/x"), true},       {ShredItem::below(root, "a/none"), false},
        {ShredItem::below(root, "none/x"), false},   {ShredItem::below(root, "dead"), true},
        {ShredItem::below(root, "ln/in.txt"), true}, {ShredItem::below(env.path() + "/none", "x"), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.item.stillThere(), row.there) << row.item.path.toStdString();
}

}  // namespace
