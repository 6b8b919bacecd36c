#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/RandomSource.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/SystemFacts.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FaultInjectingFileSystem;
using Op = platform::FaultInjectingFileSystem::Operation;
using wipetest::RecordingSink;

// A private folder, the Linux file system behind a fault injector with
// 512-byte sectors and 4096-byte clusters, and wiping switched on.
class FlatWiper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.path() + "/work";
        ASSERT_TRUE(QDir().mkpath(folder));
        faulty.fs.setUnits(512, 4096);
        savedSwitch = wipeBeforeDelete.load();
        wipeBeforeDelete = true;
    }
    void TearDown() override
    {
        wipeBeforeDelete = savedSwitch;
        for (int fd : fds)
            ::close(fd);
    }
    // Creates a file and keeps a descriptor on it, to look at its content
    // after its names are gone.
    int keep(const QString& path, const QByteArray& data)
    {
        EXPECT_TRUE(wipetest::makeFile(path, data));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        EXPECT_GE(fd, 0);
        fds.append(fd);
        return fd;
    }

    qortest::ScopedTestEnvironment env;
    wipetest::ScopedFaultyFileSystem faulty;
    QString folder;
    QList<int> fds;
    bool savedSwitch = false;
};

QByteArray randomBytes(quint32 state, int size)
{
    const quint32 saved = randomState();
    setRandomState(state);
    QByteArray out(size, '\0');
    fillRandom(reinterpret_cast<unsigned char*>(out.data()), unsigned(size));
    setRandomState(saved);
    return out;
}

class EachMethod : public FlatWiper, public ::testing::WithParamInterface<WipeAlgorithmId>
{
};

TEST_P(EachMethod, LeavesItsLastPassAndRemovesTheFile)
{
    const WipeAlgorithmId id = GetParam();
    const QString path = folder + "/secret.txt";
    const int fd = keep(path, wipetest::sampleData(5000));
    constexpr quint32 kState = 0x1234;
    setRandomState(kState);
    RecordingSink sink;

    wipeAndDeleteFile(path, &sink, WipeOptions{id, false, false});

    EXPECT_TRUE(wipetest::namesIn(folder).isEmpty());
    EXPECT_EQ(faulty.fs.calls(Op::Rename), 26);
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
    EXPECT_EQ(sink.files, QStringList{path});
    // Every pass wrote 5120 bytes (5000 rounded up to the sector).
    const QByteArray content = wipetest::readAll(fd);
    ASSERT_EQ(content.size(), 5120);
    QByteArray expected;
    switch (id) {
    case WIPE_ZEROS:
        expected = QByteArray(5120, '\0');
        break;
    case WIPE_GUTMANN:
        // Seven random passes of 1280 steps come before the last one.
        expected = randomBytes(randomStateAfter(kState, 7 * 1280), 5120);
        break;
    default:
        expected = randomBytes(kState, 5120);
        break;
    }
    EXPECT_EQ(content, expected);
}

INSTANTIATE_TEST_SUITE_P(FlatWiper, EachMethod,
                         ::testing::Values(WIPE_ZEROS, WIPE_PSEUDO_RANDOM, WIPE_DOD_3, WIPE_DOD_7, WIPE_GUTMANN));

TEST_F(FlatWiper, MultiChunkRandomPassesTakeTheStreamInChunkOrder)
{
    // Chunks are filled ahead on a helper while the previous one is written;
    // the file must still hold the stream in order. Gutmann: 8 random passes.
    const QString path = folder + "/large.bin";
    const int size = 5 * 131072 + 1000;
    const int rounded = 5 * 131072 + 1024;
    const int fd = keep(path, wipetest::sampleData(size));
    setRandomState(31337);
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_GUTMANN, false, false), WipeOutcome::Overwritten);
    EXPECT_EQ(wipetest::readAll(fd), randomBytes(randomStateAfter(31337, 7 * (rounded / 4)), rounded));
    EXPECT_EQ(randomState(), randomStateAfter(31337, 8 * (rounded / 4)));
    EXPECT_EQ(faulty.fs.calls(Op::Sync), 35);
}

TEST_F(FlatWiper, APersonsPathFollowsALinkedFolderButABuiltOneDoesNot)
{
    const QByteArray data = wipetest::sampleData(100);
    const int fd = keep(folder + "/real/file.txt", data);
    ASSERT_EQ(::symlink(QFile::encodeName(folder + "/real").constData(),
                        QFile::encodeName(folder + "/alias").constData()), 0);
    // A path the program built below a root passes through no link.
    wipetest::RecordingSink built;
    wipeAndDeleteFile(folder, "alias/file.txt", &built, WipeOptions{});
    EXPECT_EQ(wipetest::readAll(fd), data);
    EXPECT_EQ(wipetest::namesIn(folder + "/real"), QStringList{"file.txt"});
    EXPECT_EQ(built.problems, (QStringList{"not overwritten: " + folder + "/alias/file.txt",
                                           "not removed: " + folder + "/alias/file.txt"}));
    // A person's path is taken as they saw it: a link among its folders is
    // followed, only the file itself would not be.
    wipetest::RecordingSink sink;
    wipeAndDeleteFile(folder + "/alias/file.txt", &sink, WipeOptions{});
    EXPECT_TRUE(wipetest::namesIn(folder + "/real").isEmpty());
    EXPECT_EQ(wipetest::readAll(fd), QByteArray(512, '\0'));
    EXPECT_TRUE(sink.problems.isEmpty());
}

TEST_F(FlatWiper, VolumeNamesOnlyForFixedDrivesOrRemovableOnesWhenAsked)
{
    platform::VolumeInfo removable;
    removable.label = "STICK";
    removable.fileSystem = "FAT32";
    removable.driveType = win::DRIVE_REMOVABLE;
    faulty.fs.setVolume(removable);
    QString label, name;
    EXPECT_EQ(getVolumeInfo(folder, &label, &name, false), win::DRIVE_REMOVABLE);
    EXPECT_TRUE(label.isEmpty() && name.isEmpty());
    EXPECT_EQ(getVolumeInfo(folder, &label, &name, true), win::DRIVE_REMOVABLE);
    EXPECT_EQ(label, QString("STICK"));
    EXPECT_EQ(name, QString("FAT32"));
    faulty.fs.clear();
    // The real volume of the test folder: a disk, or a RAM disk where /tmp is one.
    const win::UINT type = getVolumeInfo(folder, &label, &name, false);
    EXPECT_TRUE(type == win::DRIVE_FIXED || type == win::DRIVE_RAMDISK || type == win::DRIVE_REMOVABLE) << type;
    EXPECT_EQ(name.isEmpty(), type != win::DRIVE_FIXED);
    EXPECT_EQ(getVolumeInfo(folder + "/missing", &label, &name, true), win::DRIVE_NO_ROOT_DIR);
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(FlatWiper, ClusterTipsReachTheEndOfTheCluster)
{
    const QString path = folder + "/tips.txt";
    const int fd = keep(path, wipetest::sampleData(1000));
    wipeFileContent(path, nullptr, WIPE_ZEROS, true, false);
    EXPECT_EQ(wipetest::readAll(fd), QByteArray(4096, '\0'));
    EXPECT_TRUE(QFile::exists(path));  // overwriting alone neither renames nor deletes
}

// A sparse file keeps its holes: its data runs, the tail at its end
// included, are overwritten up to their sector or cluster, and it takes no
// more room than before (a large one would otherwise fill the disk).
TEST_F(FlatWiper, ASparseFileKeepsItsHolesAndLosesItsData)
{
    constexpr quint64 kSize = (quint64(256) << 20) + 1000;
    const QByteArray data = wipetest::sampleData(6000);
    for (const bool clusterTips : {false, true}) {
        SCOPED_TRACE(clusterTips ? "cluster tips" : "no cluster tips");
        const QString path = folder + "/sparse.bin";
        if (!wipetest::makeSparseFile(path, kSize, {0, quint64(128) << 20, kSize - 6000}, data))
            GTEST_SKIP() << "no sparse files where the tests run";
        const quint64 allocated = wipetest::allocatedBytes(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_ZEROS, clusterTips, false), WipeOutcome::Overwritten);
        EXPECT_EQ(file.size(), qint64(clusterTips ? (kSize + 4095) / 4096 * 4096 : (kSize + 511) / 512 * 512));
        EXPECT_LE(wipetest::allocatedBytes(path), allocated);
        for (const quint64 offset : {quint64(0), quint64(128) << 20, kSize - 6000}) {
            ASSERT_TRUE(file.seek(qint64(offset)));
            EXPECT_EQ(file.read(6000), QByteArray(6000, '\0')) << offset;
        }
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(FlatWiper, StopEndsTheOverwriteAndLeavesTheFileInPlace)
{
    const QString path = folder + "/big.bin";
    const int gather = 1 << 20;
    const QByteArray original = wipetest::sampleData(3 * gather + gather / 2);
    const int fd = keep(path, original);
    RecordingSink sink(3);  // stops before the fourth (1 MiB) write of the first pass

    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_DOD_3, false, false});

    EXPECT_EQ(wipetest::namesIn(folder), QStringList{"big.bin"});
    EXPECT_EQ(faulty.fs.calls(Op::Rename), 0);
    EXPECT_EQ(faulty.fs.calls(Op::DeleteFile), 0);
    const QByteArray content = wipetest::readAll(fd);
    EXPECT_EQ(content.left(3 * gather), QByteArray(3 * gather, '\0'));
    EXPECT_EQ(content.mid(3 * gather), original.mid(3 * gather));
    EXPECT_FALSE(content.contains(char(0xFF)));  // pass 2 never ran
    // Not wiped, and said so: the file is still there, partly overwritten.
    EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path});
    EXPECT_EQ(sink.reasons, QStringList{"stopped"});
}

// A stop that comes once the last pass is on the disk cut nothing short: the
// file goes as any wiped file does, and nothing is told.
TEST_F(FlatWiper, AStopAfterTheLastPassCutsNothingShort)
{
    const QString path = folder + "/done.bin";
    const int fd = keep(path, wipetest::sampleData(1000));
    RecordingSink sink;
    sink.stopWhen = [this] { return faulty.fs.calls(Op::Sync) >= 3; };

    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_DOD_3, false, false});

    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(wipetest::namesIn(folder), QStringList());
    EXPECT_EQ(wipetest::readAll(fd).left(1000).indexOf(wipetest::sampleData(1000).left(64)), -1);
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
}

TEST_F(FlatWiper, ClearSwitchDeletesWithoutOverwritingAndKeepsReadOnlyFiles)
{
    wipeBeforeDelete = false;
    const QString path = folder + "/plain.txt";
    const QByteArray original = wipetest::sampleData(3000);
    const int fd = keep(path, original);
    wipeAndDeleteFile(path, nullptr, WipeOptions{});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(wipetest::readAll(fd), original);

    // Read-only files at the top stay (the delete is refused, as on Windows);
    // below it the plain tree delete clears the attribute first.
    const QString tree = folder + "/tree";
    const int kept = keep(tree + "/a.txt", original);
    wipetest::makeFile(tree + "/locked.txt", original);
    ASSERT_TRUE(QFile::setPermissions(tree + "/locked.txt", QFile::ReadOwner));
    wipetest::makeFile(tree + "/sub/ro.txt", original);
    ASSERT_TRUE(QFile::setPermissions(tree + "/sub/ro.txt", QFile::ReadOwner));
    wipetest::makeFile(tree + "/sub/b.txt", original);
    RecordingSink sink;
    wipeFolderTree(tree, &sink, false, WipeOptions{});
    EXPECT_EQ(wipetest::readAll(kept), original);
    EXPECT_EQ(wipetest::namesIn(tree), QStringList{"locked.txt"});
    EXPECT_EQ(wipetest::contentOf(tree + "/locked.txt"), original);
    EXPECT_EQ(sink.problems, QStringList{"not removed: " + tree + "/locked.txt"});
    EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), 0);
}

TEST_F(FlatWiper, ReadOnlyFileIsWipedAndRemovedWhenWiping)
{
    const QString path = folder + "/ro.txt";
    const int fd = keep(path, wipetest::sampleData(700));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    wipeAndDeleteFile(path, nullptr, WipeOptions{});
    EXPECT_TRUE(wipetest::namesIn(folder).isEmpty());
    EXPECT_EQ(wipetest::readAll(fd), QByteArray(1024, '\0'));
}

TEST_F(FlatWiper, FolderTreeIsWipedAndItsSubFoldersRemovedButNotTheTop)
{
    const QString top = folder + "/top";
    const int a = keep(top + "/a.txt", wipetest::sampleData(100));
    const int b = keep(top + "/sub/b.txt", wipetest::sampleData(200));
    const int c = keep(top + "/sub/deeper/c.txt", wipetest::sampleData(300));
    ASSERT_TRUE(QDir().mkpath(top + "/empty"));
    RecordingSink sink;

    wipeFolderTree(top, &sink, true, WipeOptions{});

    EXPECT_TRUE(QFileInfo(top).isDir());
    EXPECT_TRUE(wipetest::namesIn(top).isEmpty());
    for (int fd : {a, b, c})
        EXPECT_EQ(wipetest::readAll(fd), QByteArray(512, '\0'));
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
}

// How many runs of writes to `file` a sync covered (its own, or one of the
// whole volume) before the file's first rename: the passes that reached the
// disk. -1 when the file was renamed with writes not yet synced, written
// after that, or never renamed.
int syncedPassesBeforeRename(const QList<FaultInjectingFileSystem::Call>& calls, const QString& file)
{
    int synced = 0;
    bool unsynced = false;
    bool renamed = false;
    for (const FaultInjectingFileSystem::Call& call : calls) {
        if (call.operation == Op::SyncVolume || (call.operation == Op::Sync && call.path == file)) {
            synced += unsynced ? 1 : 0;
            unsynced = false;
        } else if (call.path == file && call.operation == Op::Write) {
            if (renamed)
                return -1;
            unsynced = true;
        } else if (call.path == file && call.operation == Op::Rename && !renamed) {
            if (unsynced)
                return -1;
            renamed = true;
        }
    }
    return renamed ? synced : -1;
}

// Every pass of every file reaches the disk before the next one starts and
// before the file's first rename, and nothing is written to it afterwards:
// small files share the sync of their last pass (one sync of the volume for
// many, in batches), a large one syncs its own. The renames and deletes of a
// folder's files reach the disk with one sync of that folder after its last
// delete.
TEST_F(FlatWiper, TreeWalkSyncsEveryPassBeforeTheRenamesAndEachFolderAfterItsDeletes)
{
    const QString top = folder + "/top";
    QStringList files = {top + "/sub/c.txt", top + "/sub/big.bin"};
    for (int i = 0; i < 150; ++i)
        files << top + QStringLiteral("/f%1.txt").arg(i);
    const struct
    {
        WipeAlgorithmId method;
        int passes;
    } rows[] = {{WIPE_ZEROS, 1}, {WIPE_DOD_3, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.passes);
        for (const QString& file : files)
            ASSERT_TRUE(
                wipetest::makeFile(file, wipetest::sampleData(file.endsWith(".bin") ? 3 * 1024 * 1024 + 7 : 3000)));
        faulty.fs.clear();
        faulty.fs.recordCalls();

        wipeFolderTree(top, nullptr, true, WipeOptions{row.method, false, false});

        EXPECT_TRUE(wipetest::namesIn(top).isEmpty());
        const QList<FaultInjectingFileSystem::Call> calls = faulty.fs.recordedCalls();
        for (const QString& file : files)
            EXPECT_EQ(syncedPassesBeforeRename(calls, file), row.passes) << file.toStdString();
        // Far fewer syncs than passes written: the small files share theirs.
        EXPECT_LT(faulty.fs.calls(Op::Sync) + faulty.fs.calls(Op::SyncVolume), (row.passes - 1) * files.size() + 10);
        for (const QString& dir : {top, top + "/sub"}) {
            SCOPED_TRACE(dir.toStdString());
            int lastDelete = -1;
            for (int i = 0; i < calls.size(); ++i) {
                if (calls[i].operation == Op::DeleteFile && FaultInjectingFileSystem::inFolder(dir)(calls[i].path))
                    lastDelete = i;
            }
            ASSERT_GE(lastDelete, 0);
            bool syncedAfter = false;
            for (int i = lastDelete + 1; i < calls.size(); ++i)
                syncedAfter = syncedAfter || (calls[i].operation == Op::SyncDirectory && calls[i].path == dir);
            EXPECT_TRUE(syncedAfter);
        }
    }
}

// When the shared sync fails, the files it was for may not have reached the
// disk: each one is told not overwritten, and still goes.
TEST_F(FlatWiper, FilesWhoseSharedSyncFailedAreToldNotOverwritten)
{
    const QString top = folder + "/top";
    const QStringList files = {top + "/a.txt", top + "/b.txt"};
    for (const QString& file : files)
        ASSERT_TRUE(wipetest::makeFile(file, wipetest::sampleData(3000)));
    faulty.fs.fail(Op::SyncVolume, FaultInjectingFileSystem::any(), platform::FsStatus::fromErrno(EIO));
    RecordingSink sink;

    wipeFolderTree(top, &sink, true, WipeOptions{});

    EXPECT_TRUE(wipetest::namesIn(top).isEmpty());
    QStringList problems = sink.problems;  // in the folder's listing order
    problems.sort();
    EXPECT_EQ(problems, QStringList({"not overwritten: " + files[0], "not overwritten: " + files[1]}));
}

TEST_F(FlatWiper, StopDuringATreeWalkLeavesTheRestUntouched)
{
    const QString top = folder + "/top";
    for (int i = 0; i < 5; ++i)
        wipetest::makeFile(top + QStringLiteral("/sub/f%1.txt").arg(i), wipetest::sampleData(100));
    RecordingSink sink(3);  // three polls per small file, then one after it: stops there
    wipeFolderTree(top, &sink, true, WipeOptions{});
    EXPECT_EQ(wipetest::namesIn(top + "/sub").size(), 4);
    EXPECT_TRUE(QFileInfo(top + "/sub").isDir());
}

TEST_F(FlatWiper, FileWhoseDeleteFailsGetsItsOldNameBack)
{
    const QString path = folder + "/stuck.txt";
    keep(path, wipetest::sampleData(2000));
    faulty.fs.fail(Op::DeleteFile, FaultInjectingFileSystem::inFolder(folder),
                   platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, "in use"));
    RecordingSink sink;

    wipeAndDeleteFile(path, &sink, WipeOptions{});

    EXPECT_EQ(wipetest::namesIn(folder), QStringList{"stuck.txt"});
    EXPECT_EQ(faulty.fs.calls(Op::Rename), 27);  // 26 rounds and the way back
    EXPECT_EQ(wipetest::contentOf(path), QByteArray(2048, '\0'));
    EXPECT_EQ(sink.problems, QStringList{"not removed: " + path});
    EXPECT_EQ(sink.reasons, QStringList{"in use"});
}

TEST_F(FlatWiper, FailedOverwriteIsToldAndTheFileStillRemoved)
{
    const QString path = folder + "/unwritable.txt";
    keep(path, wipetest::sampleData(100));
    faulty.fs.fail(Op::Write, FaultInjectingFileSystem::any(), platform::FsStatus::fromErrno(EIO));
    RecordingSink sink;
    wipeAndDeleteFile(path, &sink, WipeOptions{});
    EXPECT_TRUE(wipetest::namesIn(folder).isEmpty());
    EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path});
}

TEST_F(FlatWiper, LockedFileIsRetriedAndAVanishedOneEndsAtOnce)
{
    const QString path = folder + "/locked.txt";
    const int fd = keep(path, wipetest::sampleData(100));
    faulty.fs.fail(Op::OpenForOverwrite, FaultInjectingFileSystem::exactly(path),
                   platform::FsStatus::fromErrno(EAGAIN), 2);
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_ZEROS, false, false), WipeOutcome::Overwritten);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), 3);
    EXPECT_EQ(wipetest::readAll(fd), QByteArray(512, '\0'));

    faulty.fs.clear();
    const QString gone = folder + "/gone.txt";
    wipetest::makeFile(gone, "x");
    faulty.fs.fail(
        Op::OpenForOverwrite,
        [gone](const QString& p) { return p == gone && QFile::remove(gone); }, platform::FsStatus::fromErrno(EAGAIN));
    EXPECT_EQ(wipeFileContent(gone, nullptr, WIPE_ZEROS, false, false), WipeOutcome::Missing);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), 1);

    // Refused for its rights: not retried.
    faulty.fs.clear();
    faulty.fs.fail(Op::OpenForOverwrite, FaultInjectingFileSystem::exactly(path),
                   platform::FsStatus::fromErrno(EACCES));
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_ZEROS, false, false), WipeOutcome::Failed);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), 1);
}

TEST_F(FlatWiper, RenamesFollowTheFileAndStopWhenItVanishes)
{
    const QString path = folder + "/moving.txt";
    wipetest::makeFile(path, "data");
    faulty.fs.fail(Op::Rename, FaultInjectingFileSystem::any(), platform::FsStatus::fromErrno(ENOENT));
    faulty.fs.fail(Op::Rename, FaultInjectingFileSystem::any(), platform::FsStatus::success(), 2);
    QString current;
    EXPECT_TRUE(renameRandomly(path, current));
    EXPECT_EQ(faulty.fs.calls(Op::Rename), 3);
    EXPECT_EQ(QFileInfo(current).path(), folder);
    EXPECT_EQ(wipetest::contentOf(current), QByteArray("data"));
    EXPECT_EQ(wipetest::namesIn(folder), QStringList{QFileInfo(current).fileName()});

    // A trailing separator: the folder is renamed inside its parent.
    faulty.fs.clear();
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    renameRandomly(folder + "/sub/", current);
    EXPECT_EQ(QFileInfo(current).path(), folder);
    EXPECT_TRUE(QFileInfo(current).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/sub"));
}

TEST_F(FlatWiper, RandomRenameNeverReplacesAnExistingFile)
{
    platform::setTickCountSource([] { return quint64(1000); });
    const QString path = folder + "/mine.txt";
    wipetest::makeFile(path, "mine");
    // The name the first attempt of the first round will pick.
    setRandomState(77);
    const QString taken = makeRandomName(0, nameRoom(folder.size() + 1, 252));
    wipetest::makeFile(folder + '/' + taken, "victim");
    setRandomState(77);

    QString current;
    renameRandomly(path, current);

    EXPECT_EQ(wipetest::contentOf(folder + '/' + taken), QByteArray("victim"));
    EXPECT_EQ(wipetest::contentOf(current), QByteArray("mine"));
    EXPECT_EQ(wipetest::namesIn(folder).size(), 2);
    platform::setTickCountSource(nullptr);
}

}  // namespace
