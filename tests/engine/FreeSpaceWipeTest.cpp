#include "engine/DiskInfo.h"
#include "engine/FillFolder.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/NtfsVolume.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace {

using enginetest::FakeWindow;
using enginetest::LogCapture;
using enginetest::WorkerRecorder;
using Op = platform::FaultInjectingFileSystem::Operation;

constexpr quint64 kMiB = quint64(1) << 20;
const QString kFolder = QStringLiteral("Qor{}roQ");
const QString kMftCaption = QStringLiteral("0 100 Process: Wiping Unused MFT Records ...");

// Names and sizes of what is in a folder: "tmp_0.dmp=67108864".
QStringList listing(const QString& folder)
{
    QStringList out;
    for (const QString& name : enginetest::namesIn(folder))
        out << QStringLiteral("%1=%2").arg(name).arg(QFileInfo(folder + '/' + name).size());
    return out;
}

// Drive D: is a folder of the test's own.
class FreeSpaceDrive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive = env.path() + "/d";
        ASSERT_TRUE(QDir().mkpath(drive));
        env.setVar("QOR_DRIVES", "D=" + drive);
    }
    QString fillFolder() const { return drive + '/' + kFolder; }

    qortest::ScopedTestEnvironment env;
    QString drive;
};

// Whatever is already where the fill folder goes is refused with a line, and
// nothing is written through it.
TEST_F(FreeSpaceDrive, RefusesAnExistingFillFolderOrLink)
{
    const QString outside = env.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    const struct
    {
        const char* what;
        std::function<bool(const QString& at)> make;
    } rows[] = {
        {"a folder", [](const QString& at) { return enginetest::writeFile(at + "/mine.txt", "mine"); }},
        {"a link to a folder", [&outside](const QString& at) { return QFile::link(outside, at); }},
        {"a dangling link", [this](const QString& at) { return QFile::link(env.path() + "/nowhere", at); }},
        {"a file", [](const QString& at) { return enginetest::writeFile(at, "file"); }},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(row.make(fillFolder())) << row.what;
        const QStringList before = listing(fillFolder());
        {
            // Should the refusal fail, the fill must not take the test's disk.
            enginetest::ScopedFaultyFileSystem faulty;
            platform::VolumeInfo volume;
            volume.fileSystem = QStringLiteral("NTFS");
            volume.freeBytesToCaller = 3 * kMiB;
            faulty.fs.setVolume(volume);
            WorkerRecorder worker;
            DiskInfo disk(2);
            EXPECT_EQ(disk.wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS), 1);
            EXPECT_EQ(worker.lines, QStringList{"2|free space not wiped: " + fillFolder() + " (already exists)"})
                << row.what;
            EXPECT_TRUE(worker.progress.isEmpty()) << row.what;
            EXPECT_EQ(faulty.fs.calls(Op::CreateFile), 0) << row.what;
        }
        EXPECT_EQ(listing(fillFolder()), before) << row.what;
        EXPECT_TRUE(enginetest::namesIn(outside).isEmpty()) << row.what;
        EXPECT_TRUE(QFileInfo(fillFolder()).isSymLink() || QFileInfo::exists(fillFolder())) << row.what;
        QDir(fillFolder()).removeRecursively();
        QFile::remove(fillFolder());
    }
    // Without a worker the line goes straight to the log, at the same level.
    ASSERT_TRUE(QDir().mkpath(fillFolder()));
    LogCapture log;
    DiskInfo(2).wipeFreeSpace(nullptr, WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(log.lines, QStringList{"    free space not wiped: " + fillFolder() + " (already exists)"});
}

// A fill folder that was made but cannot be opened is refused with a line and
// does not stay behind.
TEST_F(FreeSpaceDrive, RemovesAFillFolderItCannotOpen)
{
    enginetest::ScopedFaultyFileSystem faulty;
    platform::VolumeInfo volume;
    volume.freeBytesToCaller = 3 * kMiB;
    faulty.fs.setVolume(volume);
    faulty.fs.fail(Op::OpenSubDirectory, platform::FaultInjectingFileSystem::exactly(fillFolder()),
                   platform::FsStatus::refused(win::ERROR_GEN_FAILURE, "no descriptors"));
    WorkerRecorder worker;
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(worker.lines, QStringList{"2|free space not wiped: " + fillFolder() + " (no descriptors)"});
    EXPECT_EQ(faulty.fs.calls(Op::CreateFile), 0);
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

// The MFT phase on a drive that says it is NTFS, with the table's numbers
// given by the test: the drive has no free space, so only MFT files are made.
class MftPhase : public FreeSpaceDrive
{
protected:
    void SetUp() override
    {
        FreeSpaceDrive::SetUp();
        env.setVar("QOR_ELEVATED", "1");
        setFileSystem("NTFS");
        snapshot.wipeMft = true;
    }
    void TearDown() override { platform::setNtfsVolumeDataSource(nullptr); }
    void setFileSystem(const QString& name)
    {
        platform::VolumeInfo volume;
        volume.fileSystem = name;
        volume.driveType = win::DRIVE_FIXED;
        volume.freeBytesToCaller = 0;
        faulty.fs.setVolume(volume);
    }
    // The table answers with `records(call)` records of `recordSize` bytes;
    // `atCall` runs before each answer.
    void setTable(quint32 recordSize, std::function<quint32(int call)> records)
    {
        platform::setNtfsVolumeDataSource(
            [this, recordSize, records](const QString& root, platform::NtfsVolumeData* out) {
                EXPECT_EQ(root, drive);
                const int call = ++queries;
                if (atCall)
                    atCall(call);
                out->bytesPerFileRecordSegment = recordSize;
                out->mftValidDataLength = quint64(records(call)) * recordSize;
                return true;
            });
    }

    enginetest::ScopedFaultyFileSystem faulty;
    RunSnapshot snapshot;
    std::atomic<int> queries{0};
    std::function<void(int call)> atCall;
};

// Files of the record size less 488 bytes are made until a look at the
// table, every 20 files, finds it grown; each is wiped with the MFT method
// and removed, and the folder goes.
TEST_F(MftPhase, FillsUntilTheTableGrowsThenWipesEveryFile)
{
    QStringList seen;
    atCall = [this, &seen](int call) {
        if (call == 4)
            seen = listing(fillFolder());
    };
    setTable(1024, [](int call) { return call < 4 ? 100u : 101u; });
    snapshot.spaceAlgorithm = WIPE_ZEROS;
    WorkerRecorder worker(snapshot);
    DiskInfo disk(2);
    EXPECT_EQ(disk.wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_DOD_3), 1);

    EXPECT_EQ(worker.inits, QStringList{kMftCaption});
    EXPECT_EQ(queries, 4);  // the first count, then at 0, 20 and 40 files
    ASSERT_EQ(seen.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(seen.contains(QStringLiteral("tmp_%1.mdp=536").arg(i))) << i;
    EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), 40);
    EXPECT_EQ(faulty.fs.calls(Op::SyncFile), 40 * 3);
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
}

// A stand-in file system that writes every pass elsewhere and keeps a
// journal of file contents.
platform::DataPlacement copiedAndJournalled()
{
    platform::DataPlacement placement;
    placement.landing = platform::DataPlacement::Landing::Elsewhere;
    placement.journal = QStringLiteral("/volume");
    return placement;
}

// The fill files are the wipe's own new data: wherever the file system
// writes their passes, they count as wiped, and nothing is told of them
// (the free space they filled is what counts).
TEST_F(MftPhase, FillFilesCountWhereverTheirPassesLand)
{
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::any(), copiedAndJournalled());
    setTable(1024, [](int call) { return call < 4 ? 100u : 101u; });
    WorkerRecorder worker(snapshot);
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_DOD_3);
    EXPECT_EQ(faulty.fs.calls(Op::SyncFile), 40 * 3);
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

// The fill also ends once more files were made than the table had records.
TEST_F(MftPhase, EndsPastTheFirstCountWithBigRecords)
{
    QStringList seen;
    atCall = [this, &seen](int call) {
        if (call == 3)
            seen = listing(fillFolder());
    };
    setTable(4096, [](int) { return 10u; });
    WorkerRecorder worker(snapshot);
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(queries, 3);
    ASSERT_EQ(seen.size(), 20);
    EXPECT_TRUE(seen.contains("tmp_19.mdp=3608"));
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

// A stop in the MFT phase wipes nothing more, and its files still go.
TEST_F(MftPhase, StopRemovesTheFilesUnwiped)
{
    WorkerRecorder worker(snapshot);
    atCall = [&worker](int call) {
        if (call == 3)
            worker.thread()->setStopRequested(true);
    };
    setTable(1024, [](int) { return 1000u; });
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(faulty.fs.calls(Op::CreateFile), 21);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), 0);
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

// A fill file that cannot be removed is reported once, after the clean-up
// has tried again; one that goes on the second try is not reported at all.
TEST_F(MftPhase, FillFileLeftBehindIsReportedOnce)
{
    setTable(1024, [](int) { return 10u; });
    const QString stuck = fillFolder() + "/tmp_3.mdp";
    const struct
    {
        int failures;
        QStringList lines;
    } rows[] = {
        {1, {}},
        {-1, {"2|not removed: " + stuck + " (locked)", "2|not removed: " + fillFolder() + " (not empty)"}},
    };
    for (const auto& row : rows) {
        faulty.fs.fail(Op::DeleteFile, platform::FaultInjectingFileSystem::exactly(stuck),
                       platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, "locked"), row.failures);
        WorkerRecorder worker(snapshot);
        DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
        EXPECT_EQ(worker.lines, row.lines) << row.failures;
    }
}

// The phase runs only on NTFS, elevated, with the option on: from the run's
// snapshot with a worker, from the window's box without one. A volume whose
// table cannot be read, or whose record size makes no sense, has no phase.
TEST_F(MftPhase, RunsOnlyWhereItsConditionsHold)
{
    const struct
    {
        const char* why;
        const char* fileSystem;
        const char* elevated;
        bool worker;
        bool option;
        quint32 recordSize;
        int queries;
        int files;
    } rows[] = {
        {"all conditions, worker", "NTFS", "1", true, true, 1024, 3, 20},
        {"all conditions, window", "NTFS", "1", false, true, 1024, 3, 20},
        {"FAT32", "FAT32", "1", true, true, 1024, 0, 0},
        {"not elevated", "NTFS", "0", true, true, 1024, 0, 0},
        {"option off, worker", "NTFS", "1", true, false, 1024, 0, 0},
        {"option off, window", "NTFS", "1", false, false, 1024, 0, 0},
        {"records too small for a file", "NTFS", "1", true, true, 488, 1, 0},
    };
    for (const auto& row : rows) {
        faulty.fs.clear();
        setFileSystem(QString::fromLatin1(row.fileSystem));
        env.setVar("QOR_ELEVATED", QString::fromLatin1(row.elevated));
        queries = 0;
        setTable(row.recordSize, [](int) { return 10u; });
        FakeWindow window;
        window.checked["checkBox_WipeMFT"] = row.option;
        snapshot.wipeMft = row.option;
        WorkerRecorder worker(snapshot);
        LogCapture log;
        DiskInfo(2, &window).wipeFreeSpace(row.worker ? worker.thread() : nullptr, WIPE_ZEROS, WIPE_ZEROS);
        EXPECT_EQ(queries, row.queries) << row.why;
        EXPECT_EQ(faulty.fs.calls(Op::CreateFile), row.files) << row.why;
        EXPECT_EQ(worker.inits.size(), row.worker && row.queries > 0 ? 1 : 0) << row.why;
        EXPECT_FALSE(QFileInfo::exists(fillFolder())) << row.why;
        EXPECT_TRUE(log.lines.isEmpty()) << row.why;
    }
}

// A small real file system, mounted for the test (root only).
class RealFreeSpace : public FreeSpaceDrive
{
protected:
    void SetUp() override
    {
        FreeSpaceDrive::SetUp();
        if (!mount.mountTmpfs(drive, 200 * kMiB))
            GTEST_SKIP() << "no tmpfs of 200 MiB: " << mount.error.toStdString();
        ASSERT_EQ(enginetest::availableBytes(drive), 200 * kMiB);
    }

    enginetest::ScopedMount mount;
};

// 200 MiB available: four fill files, three of 64 MiB and the last with
// the 8 MiB left, progress 0, 25, 50, 75 in the fill and again in the wipe;
// every file is wiped and removed and the free space comes back.
TEST_F(RealFreeSpace, FillsToTheEndWipesAndRemovesEveryFile)
{
    enginetest::ScopedFaultyFileSystem faulty;
    WorkerRecorder worker;
    QStringList afterFill;
    QStringList afterFirstWipe;
    quint64 freeWhenFull = 1;
    worker.onProgress = [&](int) {
        if (worker.progress.size() == 5) {
            afterFill = listing(fillFolder());
            freeWhenFull = enginetest::availableBytes(drive);
        } else if (worker.progress.size() == 6) {
            afterFirstWipe = listing(fillFolder());
        }
    };
    DiskInfo disk(2);
    EXPECT_EQ(disk.wipeFreeSpace(worker.thread(), WIPE_PSEUDO_RANDOM, WIPE_ZEROS), 1);

    EXPECT_EQ(worker.progress, QList<int>({0, 25, 50, 75, 0, 0, 25, 50, 75}));
    EXPECT_EQ(afterFill,
              QStringList({"tmp_0.dmp=67108864", "tmp_1.dmp=67108864", "tmp_2.dmp=67108864", "tmp_3.dmp=8388608"}));
    EXPECT_EQ(freeWhenFull, 0u);
    EXPECT_EQ(afterFirstWipe.size(), 3);
    EXPECT_FALSE(afterFirstWipe.join(' ').contains("tmp_0.dmp"));
    EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), 4);
    EXPECT_EQ(faulty.fs.calls(Op::SyncFile), 4);
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
    EXPECT_EQ(enginetest::availableBytes(drive), 200 * kMiB);
}

// The free space's fill files too count wherever their passes land.
TEST_F(RealFreeSpace, FillFilesCountWhereverTheirPassesLand)
{
    enginetest::ScopedFaultyFileSystem faulty;
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::any(), copiedAndJournalled());
    WorkerRecorder worker;
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(faulty.fs.calls(Op::SyncFile), 4);
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

// "Disk full" is not the end while smaller writes, or writes after a sync,
// still get through: the fill goes on from there (here, the writes of the
// second file are refused that many times). Only a write that never gets
// through ends it.
TEST_F(RealFreeSpace, GoesOnPastAFirstDiskFull)
{
    const QStringList whole = {"tmp_0.dmp=67108864", "tmp_1.dmp=67108864", "tmp_2.dmp=67108864", "tmp_3.dmp=8388608"};
    const struct
    {
        const char* why;
        int refusals;
        QStringList afterFill;
    } rows[] = {
        {"one write refused", 1, whole},
        {"1 MiB and 512 KiB writes refused", 3, whole},
        {"every write refused", -1, {"tmp_0.dmp=67108864", "tmp_1.dmp=0"}},
    };
    for (const auto& row : rows) {
        enginetest::ScopedFaultyFileSystem faulty;
        faulty.fs.fail(Op::Write, platform::FaultInjectingFileSystem::exactly(fillFolder() + "/tmp_1.dmp"),
                       platform::FsStatus::refused(win::ERROR_DISK_FULL, "disk full"), row.refusals);
        QStringList afterFill;
        DiskInfo::setFillEndedHook([&](const QString& folder) { afterFill = listing(folder); });
        WorkerRecorder worker;
        DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
        DiskInfo::setFillEndedHook(nullptr);
        EXPECT_EQ(afterFill, row.afterFill) << row.why;
        EXPECT_TRUE(worker.lines.isEmpty()) << row.why << ": " << worker.lines.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(fillFolder())) << row.why;
        EXPECT_EQ(enginetest::availableBytes(drive), 200 * kMiB) << row.why;
    }
}

// A stop during the fill or during the wipe leaves no fill file and no
// folder behind, and wipes nothing more.
TEST_F(RealFreeSpace, StopLeavesNothingBehind)
{
    const struct
    {
        const char* when;
        int stopAtReport;  // after this many progress values
        QList<int> progress;
        int wiped;
    } rows[] = {
        {"during the fill", 2, {0, 25, 0}, 0},
        {"during the wipe", 7, {0, 25, 50, 75, 0, 0, 25}, 3},
    };
    for (const auto& row : rows) {
        enginetest::ScopedFaultyFileSystem faulty;
        WorkerRecorder worker;
        worker.onProgress = [&worker, &row](int) {
            if (worker.progress.size() == row.stopAtReport)
                worker.thread()->setStopRequested(true);
        };
        DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
        EXPECT_EQ(worker.progress, row.progress) << row.when;
        EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), row.wiped) << row.when;
        EXPECT_FALSE(QFileInfo::exists(fillFolder())) << row.when;
        EXPECT_EQ(enginetest::availableBytes(drive), 200 * kMiB) << row.when;
    }
}

// A fill file that cannot be written for a reason other than a full disk
// ends the fill with a line; what was written is still wiped and removed.
TEST_F(RealFreeSpace, FillFailureIsToldAndCleanedUp)
{
    enginetest::ScopedFaultyFileSystem faulty;
    faulty.fs.fail(Op::Write, platform::FaultInjectingFileSystem::exactly(fillFolder() + "/tmp_1.dmp"),
                   platform::FsStatus::refused(win::ERROR_GEN_FAILURE, "device error"), 1);
    WorkerRecorder worker;
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(worker.lines, QStringList{"2|free space not wiped: " + fillFolder() + "/tmp_1.dmp (device error)"});
    EXPECT_EQ(worker.progress, QList<int>({0, 25, 0, 0, 25}));
    EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), 2);
    EXPECT_FALSE(QFileInfo::exists(fillFolder()));
}

}  // namespace
