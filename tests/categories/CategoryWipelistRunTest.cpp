// The wipe list's run over a real folder with the real shredder: which names
// the folder entries' masks take, what they leave (a link's target above
// all), the log and progress of a run, and a stop between files.

#include "CategoryRunRecorder.h"

#include "categories/CategoryWipelist.h"
#include "core/RunSnapshot.h"
#include "engine/CoreController.h"
#include "engine/wipe/WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qortest::LogLines;
using qortest::RecordedWorker;

namespace {

// A folder A (in drive C:) holding x.tmp, UP.TMP, keep.tmp, .h.tmp, Makefile,
// B/y.tmp and link.tmp, a link to a secret outside it.
class WipelistRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreController::destroyForTest();
        folder = env.root() + "/A";
        secret = env.path() + "/secret.tmp";
        makeWorld();
    }
    void TearDown() override { CoreController::destroyForTest(); }

    void makeWorld()
    {
        for (const char* name : {"x.tmp", "UP.TMP", "keep.tmp", ".h.tmp", "Makefile", "B/y.tmp"})
            ASSERT_TRUE(qortest::writeFile(folder + "/" + name, QByteArray(2000, name[0])));
        ASSERT_TRUE(qortest::writeFile(secret, "secret"));
        ASSERT_TRUE(QFile::link(secret, folder + "/link.tmp"));
    }
    void clearWorld()
    {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QFile::remove(secret));
    }

    // What is left in A, hidden entries and links included, sorted.
    QStringList left() const
    {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    }
    RunSnapshot snapshotOf(const QStringList& files, const QList<WipeListEntry>& entries) const
    {
        RunSnapshot snapshot;
        snapshot.wipeOptions.algorithm = WIPE_DOD_3;
        snapshot.wipeListFiles = files;
        snapshot.wipeListEntries = entries;
        return snapshot;
    }

    qortest::ScopedTestEnvironment env;
    QString folder;
    QString secret;
};

// Masks match names in the entry's folder only, ignoring case, hidden names
// included; "*.*" takes names without a dot too; Flag3 alone descends; keep
// masks leave their matches; the link goes, never its target. A relative
// folder, a drive the machine lacks, a missing folder or a link in the
// folder's place names nothing, and each says so in its own line; links and
// ".." above the folder's last component are what the system makes of them.
TEST_F(WipelistRunTest, MasksTakeTheirNamesAndLeaveTheRest)
{
    const QStringList keep{"keep*"};
    const QStringList all{".h.tmp", "B", "B/y.tmp", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"};
    const struct
    {
        const char* name;
        WipeListEntry entry;
        QStringList left;
        QStringList problems = {};
    } rows[] = {
        {"Tmp", WipeListEntry{folder, {"*.tmp"}, keep}, {"B", "B/y.tmp", "Makefile", "keep.tmp"}},
        {"TmpWithFlag3", WipeListEntry{folder, {"*.tmp"}, keep, false, false, true}, {"B", "Makefile", "keep.tmp"}},
        // B matches too, and stays: it is not empty.
        {"EveryNameWithFlag1And2",
         WipeListEntry{folder, {"*.*"}, keep, true, true},
         {"B", "B/y.tmp", "keep.tmp"},
         {"not removed: " + folder + "/B (not empty)"}},
        {"PathsInMasks",
         WipeListEntry{folder, {"../*", "B/*.tmp"}, keep, false, false, true},
         {".h.tmp", "B", "B/y.tmp", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}},
        {"WindowsForm", WipeListEntry{"C:\\A", {"*.tmp"}, keep}, {"B", "B/y.tmp", "Makefile", "keep.tmp"}},
        {"WindowsFormWithSlashes", WipeListEntry{"c:/A/", {"*.TMP"}, keep}, {"B", "B/y.tmp", "Makefile", "keep.tmp"}},
        {"Relative", WipeListEntry{"A", {"*.*"}, {}}, all, {"not removed: A (not an absolute path)"}},
        {"UnknownDrive",
         WipeListEntry{"Q:\\A", {"*.*"}, {}},
         all,
         {"not removed: Q:\\A (no drive Q: on this machine)"}},
        {"Missing",
         WipeListEntry{env.root() + "/none", {"*.*"}, {}},
         all,
         {"not removed: " + env.root() + "/none (No such file or directory)"}},
        // The folder is opened as a picked path: a link in its place is not
        // scanned, one above it is followed.
        {"FolderIsALink",
         WipeListEntry{env.root() + "/L", {"*.*"}, {}},
         all,
         {"not removed: " + env.root() + "/L (a symbolic link)"}},
        {"LinkAboveTheFolder",
         WipeListEntry{env.root() + "/L/B", {"*.*"}, {}},
         {".h.tmp", "B", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}},
        // LB leads to A/B, so LB/.. is A, where the system finds B.
        {"DotDotAfterALink",
         WipeListEntry{env.root() + "/LB/../B", {"*.*"}, {}},
         {".h.tmp", "B", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}},
        {"NoWipeMask",
         WipeListEntry{folder, {}, keep, false, false, true},
         {".h.tmp", "B", "B/y.tmp", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}},
        // An empty mask names no file (as a name filter it takes only an empty name).
        {"EmptyMask",
         WipeListEntry{folder, {""}, keep, false, false, true},
         {".h.tmp", "B", "B/y.tmp", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}},
    };
    // A relative folder would name A from here.
    ASSERT_TRUE(QFile::link(folder, env.root() + "/L"));
    ASSERT_TRUE(QFile::link(folder + "/B", env.root() + "/LB"));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(env.root()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedWorker worker(snapshotOf({}, {row.entry}));
        CategoryWipelist list(0);
        EXPECT_TRUE(list.run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(left(), row.left);
        EXPECT_EQ(qortest::readFile(secret), "secret");
        QStringList problems;
        for (const QString& line : worker.lines) {
            if (line.startsWith(QLatin1String("2|not ")))
                problems << line.mid(2);
        }
        EXPECT_EQ(problems, row.problems);
        // Nothing found and nothing to tell: nothing logged.
        EXPECT_EQ(worker.lines.isEmpty(), row.left == all && row.problems.isEmpty());
        clearWorld();
        makeWorld();
    }
    QDir::setCurrent(saved);
}

// The masks are the name filters of a folder listing (Qt's wildcards,
// ignoring the case of every letter): "[...]" is a set, so x.[ch] is no
// match of *.[ch]; a keep mask keeps what it names, whatever the case of a
// letter outside ASCII; a mask Qt cannot read (a[b) names nothing, not even
// the file it spells.
TEST_F(WipelistRunTest, MasksAreQtNameFiltersAndKeepMasksKeep)
{
    const QString m = env.path() + "/M";
    const QStringList all{"1.txt", "a.c", "a.h", "a[b", "x.[ch]", "\u00e4rger.txt"};
    const struct
    {
        const char* name;
        QStringList wipe;
        QStringList keep;
        QStringList left;
    } rows[] = {
        {"Set", {"*.[ch]"}, {}, {"1.txt", "a[b", "x.[ch]", "\u00e4rger.txt"}},
        {"KeepSet", {"*"}, {"*.[ch]"}, {"a.c", "a.h"}},
        {"KeepOtherCase", {"*"}, {"\u00c4RGER.txt"}, {"\u00e4rger.txt"}},
        {"KeepNegatedSet", {"*.*"}, {"[!a-z]*"}, {"1.txt", "\u00e4rger.txt"}},
        {"InvalidPattern", {"a[b"}, {}, all},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : all)
            ASSERT_TRUE(qortest::writeFile(m + "/" + name, "keep me"));
        RecordedWorker worker(snapshotOf({}, {WipeListEntry{m, row.wipe, row.keep}}));
        CategoryWipelist list(0);
        EXPECT_TRUE(list.run(&worker.thread, worker.thread.snapshot()));
        QStringList left = QDir(m).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, row.left);
        for (const QString& name : left)
            EXPECT_EQ(qortest::readFile(m + "/" + name), "keep me") << name.toStdString();
        if (row.left == all)
            EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
        else
            EXPECT_EQ(worker.lines.last(), "1|Wipe List cleaning: finished successfully");
        ASSERT_TRUE(QDir(m).removeRecursively());
    }
}

// Each entry gives its own matches once, in entry order (a path two entries
// reach comes twice); keep masks ignore case as wipe masks do.
TEST_F(WipelistRunTest, EachEntryGivesItsMatchesOnce)
{
    const QString c2 = env.path() + "/C2";
    ASSERT_TRUE(qortest::writeFile(c2 + "/z.txt", "z"));
    ASSERT_TRUE(qortest::writeFile(c2 + "/w.tmp", "w"));
    // A name that is not UTF-8: matched by the text it reads as, kept as its bytes.
    const QByteArray raw = "r\xff.tmp";
    const int fd = ::open((QFile::encodeName(c2) + "/" + raw).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QList<ShredItem> items = CategoryWipelist::collectFolderItems(
        {WipeListEntry{folder, {"x*", "*.tmp"}, {"keep*", "UP*"}}, WipeListEntry{c2, {"*.txt", "R*"}, {}},
         WipeListEntry{folder, {"x.tmp"}, {}}});
    QList<QByteArray> relatives;
    QStringList roots;
    for (const ShredItem& item : items) {
        relatives << item.relative;
        roots << item.root;
    }
    EXPECT_EQ(relatives, QList<QByteArray>({".h.tmp", "link.tmp", "x.tmp", raw, "z.txt", "x.tmp"}));
    EXPECT_EQ(roots, QStringList({folder, folder, folder, c2, c2, folder}));
}

// An empty list, or entries that find nothing, log nothing and succeed, with
// a worker and without.
TEST_F(WipelistRunTest, NothingToShredLogsNothing)
{
    for (const RunSnapshot& snapshot :
         {snapshotOf({}, {}), snapshotOf({}, {WipeListEntry{folder, {"*.none"}, {}}, WipeListEntry{folder, {}, {}}})}) {
        RecordedWorker worker(snapshot);
        CategoryWipelist list(0);
        EXPECT_TRUE(list.run(&worker.thread, worker.thread.snapshot()));
        EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
        LogLines log;
        EXPECT_TRUE(list.run(nullptr, snapshot));
        EXPECT_TRUE(log.lines.isEmpty());
    }
}

// The plain files, as stored: a Windows-form path names its file; a
// relative one names nothing, whatever the working folder holds.
TEST_F(WipelistRunTest, StoredFilesMustBeAbsolute)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    RecordedWorker worker(snapshotOf({"x.tmp", "B/y.tmp", "C:\\A\\UP.TMP"}, {}));
    CategoryWipelist list(0);
    EXPECT_TRUE(list.run(&worker.thread, worker.thread.snapshot()));
    QDir::setCurrent(saved);
    EXPECT_EQ(left(), QStringList({".h.tmp", "B", "B/y.tmp", "Makefile", "keep.tmp", "link.tmp", "x.tmp"}));
}

// A stored file's text that may stand for a name that is not valid UTF-8
// (U+FFFD in place of its bytes) is told and wipes neither of the files that
// read as it; a real name holding U+FFFD alone in its folder still goes.
TEST_F(WipelistRunTest, StoredFileThatMayStandForANameThatIsNotUtf8WipesNoLookalike)
{
    const QByteArray dir = QFile::encodeName(env.path());
    for (const QByteArray& name : {QByteArray("/bad\xff.txt"), QByteArray("/bad\xef\xbf\xbd.txt")})
        ASSERT_TRUE(qortest::writeFile(QFile::decodeName(dir) + "/x", "x") &&
                    ::rename((dir + "/x").constData(), (dir + name).constData()) == 0);
    ASSERT_TRUE(QDir().mkpath(env.path() + "/real"));
    const QString real = env.path() + "/real/only\uFFFD.txt";
    ASSERT_TRUE(qortest::writeFile(real, "real"));
    const QString lookalike = env.path() + "/bad\uFFFD.txt";
    LogLines log;
    CategoryWipelist list(0);
    // A folder that reads as another one's name: neither is scanned.
    for (const QByteArray& name : {QByteArray("/dir\xff"), QByteArray("/dir\xef\xbf\xbd")})
        ASSERT_EQ(::mkdir((dir + name).constData(), 0700), 0);
    const QString lookalikeFolder = env.path() + "/dir\uFFFD";
    ASSERT_TRUE(qortest::writeFile(lookalikeFolder + "/in.tmp", "in"));
    RunSnapshot snapshot = snapshotOf({lookalike, real}, {WipeListEntry{lookalikeFolder, {"*.*"}, {}}});
    EXPECT_TRUE(list.run(nullptr, snapshot));
    EXPECT_EQ(qortest::readFile(lookalike), "x");
    EXPECT_EQ(::access((dir + "/bad\xff.txt").constData(), F_OK), 0);
    EXPECT_FALSE(QFile::exists(real));
    EXPECT_EQ(qortest::readFile(lookalikeFolder + "/in.tmp"), "in");
    EXPECT_TRUE(
        log.lines.join('\n').contains("not overwritten: " + lookalikeFolder + " (the name is not valid UTF-8)"));
    EXPECT_TRUE(log.lines.join('\n').contains("not overwritten: " + lookalike + " (the name is not valid UTF-8)"))
        << log.lines.join('\n').toStdString();
}

// A worker's run as the log shows it: the plain files, then the entries'
// matches below their folder, each "wiped" line followed by what could not
// be done; the progress runs over both lists in one range.
class WipelistWorkerRunTest : public WipelistRunTest
{
protected:
    void SetUp() override
    {
        WipelistRunTest::SetUp();
        for (const char* name : {"p1.txt", "p2.txt"}) {
            plain << env.path() + "/" + name;
            ASSERT_TRUE(qortest::writeFile(plain.last(), "plain"));
        }
    }
    // Runs with a worker whose reports reach the log as the controller's
    // relay passes them; `onProgress` sees each value, `onStart` the worker
    // before the run.
    bool runLogged(const std::function<void(RecordedWorker&, int)>& onProgress = {},
                   const std::function<void(RecordedWorker&)>& onStart = {})
    {
        RecordedWorker worker(snapshotOf(plain, {WipeListEntry{folder, {"*.*"}, {"keep*"}}}));
        if (onStart)
            onStart(worker);
        WipingThread* t = &worker.thread;
        ProgressController* log = ProgressController::instance();
        QObject::connect(t, &WipingThread::signalWriteToLog, t,
                         [log](const QString& s, const QString& d, int l) { log->writeToLog(s, d, l); });
        QObject::connect(t, &WipingThread::signalWriteToLogNL, t, [log] { log->writeToLogNL(); });
        QObject::connect(t, &WipingThread::signalSetProgressBarValue, t, [&worker, &onProgress, this](int value) {
            progress << value;
            if (onProgress)
                onProgress(worker, value);
        });
        CategoryWipelist list(1);
        const bool r = list.run(t, worker.thread.snapshot());
        for (const QString& line : worker.lines) {
            if (line.startsWith(QLatin1String("bar ")))
                bars << line;
        }
        return r;
    }

    LogLines log;
    QStringList plain;
    QList<int> progress;
    QStringList bars;
};

TEST_F(WipelistWorkerRunTest, LogsEachPathAndRunsTheProgressOverBothLists)
{
    EXPECT_TRUE(runLogged());
    EXPECT_EQ(log.lines, QStringList({"", "  Wipe List cleaning: started", "    wiped: " + plain[0],
                                      "    wiped: " + plain[1], "    wiped: " + folder + "/.h.tmp",
                                      "    wiped: " + folder + "/Makefile", "    wiped: " + folder + "/UP.TMP",
                                      "    wiped: " + folder + "/link.tmp", "    wiped: " + folder + "/x.tmp",
                                      "    wiped: " + folder + "/B", "    not removed: " + folder + "/B (not empty)",
                                      "  Wipe List cleaning: finished successfully"}));
    EXPECT_EQ(bars, QStringList({"bar shown 1", "bar 0 8 Process: Wipe List"}));
    EXPECT_EQ(progress, QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(QFile::exists(plain[0]) || QFile::exists(plain[1]));
    EXPECT_EQ(left(), QStringList({"B", "B/y.tmp", "keep.tmp"}));
    EXPECT_EQ(qortest::readFile(secret), "secret");
}

// A plain file that could not be overwritten (a running program's file)
// still goes, and so does everything after it; the list then did not finish
// successfully, and the log names the file.
TEST_F(WipelistWorkerRunTest, AFileNotOverwrittenLeavesTheRestWipedAndTheListNotSuccessful)
{
    wipetest::ScopedFaultyFileSystem faulty;
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::OpenForRewrite,
                platform::FaultInjectingFileSystem::exactly(plain[0]), platform::FsStatus::fromErrno(ETXTBSY));

    EXPECT_FALSE(runLogged());
    ASSERT_GE(log.lines.size(), 4);
    EXPECT_EQ(log.lines.mid(2, 2),
              QStringList({"    wiped: " + plain[0], "    not overwritten: " + plain[0] + " (" +
                                                         platform::FsStatus::fromErrno(ETXTBSY).reason() + ")"}));
    EXPECT_EQ(log.lines.last(), "  Wipe List cleaning: finished not successfully");
    EXPECT_FALSE(QFile::exists(plain[0]) || QFile::exists(plain[1]));
    EXPECT_EQ(left(), QStringList({"B", "B/y.tmp", "keep.tmp"}));
}

// A stop after the first path: the other paths stay, and the list says it
// was stopped instead of finished (D33, D41).
TEST_F(WipelistWorkerRunTest, StopAfterTheFirstPathLeavesTheRest)
{
    EXPECT_TRUE(runLogged([](RecordedWorker& worker, int) { worker.thread.setStopRequested(true); }));
    EXPECT_EQ(log.lines, QStringList({"", "  Wipe List cleaning: started", "    wiped: " + plain[0],
                                      "  Wipe List cleaning: stopped"}));
    EXPECT_EQ(progress, QList<int>{1});
    EXPECT_FALSE(QFile::exists(plain[0]));
    EXPECT_TRUE(QFile::exists(plain[1]));
    EXPECT_EQ(left(), QStringList({".h.tmp", "B", "B/y.tmp", "Makefile", "UP.TMP", "keep.tmp", "link.tmp", "x.tmp"}));
}

// A stop inside a file, once its first pass is on the disk: the file stays,
// partly overwritten, the log names it after its "wiped" line, and neither
// the list nor its result calls it done (D33, D54).
TEST_F(WipelistWorkerRunTest, StopInsideAFileNamesTheFileItDidNotFinish)
{
    wipetest::ScopedFaultyFileSystem faulty;
    WipingThread* running = nullptr;
    // The first pass's sync asks for the stop.
    faulty.fs.before(platform::FaultInjectingFileSystem::Operation::SyncFile, platform::FaultInjectingFileSystem::any(),
                     [&running](const QString&) { running->setStopRequested(true); });

    EXPECT_FALSE(runLogged({}, [&running](RecordedWorker& worker) { running = &worker.thread; }));
    EXPECT_EQ(log.lines,
              QStringList({"", "  Wipe List cleaning: started", "    wiped: " + plain[0],
                           "    not overwritten: " + plain[0] + " (stopped)", "  Wipe List cleaning: stopped"}));
    // DoD 5220.22-M's first pass is zeros; the second never ran.
    EXPECT_EQ(qortest::readFile(plain[0]), QByteArray(5, '\0'));
    EXPECT_EQ(qortest::readFile(plain[1]), "plain");
    EXPECT_EQ(faulty.fs.calls(platform::FaultInjectingFileSystem::Operation::SyncFile), 1);
}

}  // namespace
