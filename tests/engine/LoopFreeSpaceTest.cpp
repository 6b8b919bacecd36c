#include "engine/DiskInfo.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/FileSystem.h"
#include "platform/MountInfo.h"
#include "platform/VolumeReserve.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using enginetest::WorkerRecorder;
using Op = platform::FaultInjectingFileSystem::Operation;

constexpr quint64 kMiB = quint64(1) << 20;
// Deleted files of 1 MiB on an image of 32 MiB.
constexpr int kMarkerFiles = 16;

// How another program wrote the file that is then deleted: dd's options.
struct MarkerWrite
{
    const char* how;
    QStringList options;
};

const MarkerWrite kMarkerWrites[] = {
    {"buffered", {}},
    {"buffered with fsync", {"conv=fsync"}},
    {"direct", {"oflag=direct"}},
};

// What one wipe on a fresh image came to.
struct ImageRun
{
    QList<quint64> survivors;     // blocks still holding the deleted file's content
    QList<quint64> freeWhenFull;  // blocks free when the fill could go no further
    quint32 blockSize = 0;
    quint64 reserveBytes = 0;  // ext4's reserved clusters, as the kernel tells them
    QStringList lines;
};

class LoopFreeSpace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive = env.path() + "/mnt";
        image = env.path() + "/disk.img";
        env.setVar("QOR_DRIVES", "D=" + drive);
    }
    void TearDown() override { DiskInfo::setFillEndedHook(nullptr); }

    // A fresh 32 MiB ext4 image with mkfs's defaults; files of 1 MiB written
    // by a separate program (dd) and synced, then deleted the ordinary way,
    // so that their blocks are free but still hold them; then the free-space
    // wipe and the unmount. `noReserve` first sets ext4's reserved clusters
    // to 0.
    void wipeFreshImage(const MarkerWrite& write, bool noReserve, ImageRun* out)
    {
        *out = ImageRun();
        QFile::remove(image);
        enginetest::ScopedMount ext4;
        if (!ext4.mountExt4Image(image, drive, 32 * kMiB)) {
            skipped = "no ext4 image could be mounted here: " + ext4.error;
            return;
        }
        const QString dd = enginetest::systemProgram("dd");
        ASSERT_FALSE(dd.isEmpty());
        QString type, device;
        ASSERT_TRUE(platform::mountOf(drive, &type, &device));
        const QString reservePath = "/sys/fs/ext4/" + QFileInfo(device).fileName() + "/reserved_clusters";
        if (noReserve) {
            ASSERT_TRUE(enginetest::writeFile(reservePath, "0\n"));
        }
        const quint64 clusters = enginetest::contentOf(reservePath).trimmed().toULongLong();

        const QByteArray marker = "QOR-FREE-" + QUuid::createUuid().toByteArray(QUuid::Id128) + ' ';
        QByteArray content;
        while (content.size() < int(kMiB))
            content += marker;
        content.truncate(int(kMiB));
        ASSERT_TRUE(enginetest::writeFile(env.path() + "/marker.bin", content));
        // The image's own volume only: a sync of every disk waits for the
        // whole machine.
        platform::Directory root;
        ASSERT_TRUE(platform::fileSystem().openDirectory(drive, &root).ok());
        const auto syncDrive = [&root] { ASSERT_TRUE(platform::syncVolume(root).ok()); };
        // Deleted files everywhere, with small kept files between them, so
        // that the fill's files are split into many pieces and need block
        // maps of their own, taken from where deleted content lies.
        for (int i = 0; i < kMarkerFiles; ++i) {
            const QString name = drive + QStringLiteral("/secret%1.bin").arg(i);
            QString output;
            ASSERT_TRUE(enginetest::run(
                dd,
                QStringList{"if=" + env.path() + "/marker.bin", "of=" + name, "bs=64k", "status=none"} << write.options,
                &output))
                << output.toStdString();
            syncDrive();
            ASSERT_TRUE(enginetest::writeFile(drive + QStringLiteral("/kept%1.bin").arg(i), QByteArray(4096, 'k')));
            syncDrive();
        }
        ASSERT_TRUE(enginetest::contentOf(image).contains(marker)) << write.how << ": never reached the image";
        for (int i = 0; i < kMarkerFiles; ++i)
            ASSERT_TRUE(QFile::remove(drive + QStringLiteral("/secret%1.bin").arg(i)));
        syncDrive();
        root = platform::Directory();  // or the unmount finds the volume busy

        QString error;
        DiskInfo::setFillEndedHook([&](const QString&) {
            ASSERT_TRUE(enginetest::freeBlocksOfExt4Image(image, &out->freeWhenFull, &out->blockSize, &error))
                << error.toStdString();
        });
        WorkerRecorder worker;
        DiskInfo disk(2);
        ASSERT_EQ(disk.rootPath(), drive);
        ASSERT_EQ(disk.fileSystem(), "ext4");
        EXPECT_EQ(disk.wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS), 1);
        DiskInfo::setFillEndedHook(nullptr);
        EXPECT_FALSE(QFileInfo::exists(drive + "/Qor{}roQ"));
        ASSERT_TRUE(ext4.unmount()) << ext4.error.toStdString();
        ASSERT_NE(out->blockSize, 0u) << "the fill never ended";
        out->reserveBytes = clusters * out->blockSize;
        out->lines = worker.lines;
        // Only whole copies count: a block's end may cut one short.
        out->survivors = enginetest::blocksHolding(image, out->blockSize, marker);
    }

    qortest::ScopedTestEnvironment env;
    enginetest::ScopedMount mount;
    QString drive;
    QString image;
    QString skipped;
};

// With ext4's reserve as it comes, some free clusters are kept from every
// process: the fill goes on past the first "disk full" until nothing but
// that reserve is free, the reserve is told with its size, and whatever is
// left of the deleted files lies there, nowhere else (not under the fill's
// own block maps or folder). Without a reserve nothing is left at all.
TEST_F(LoopFreeSpace, DeletedContentSurvivesOnlyInTheReportedReserve)
{
    for (const bool noReserve : {false, true}) {
        for (const MarkerWrite& write : kMarkerWrites) {
            const std::string how = std::string(write.how) + (noReserve ? ", no reserve" : ", the reserve kept");
            ImageRun result;
            wipeFreshImage(write, noReserve, &result);
            if (!skipped.isEmpty())
                GTEST_SKIP() << skipped.toStdString();
            if (HasFatalFailure())
                return;
            EXPECT_LE(quint64(result.freeWhenFull.size()) * result.blockSize, result.reserveBytes)
                << how << ": free when the fill ended";
            const QString told =
                result.reserveBytes == 0
                    ? QString()
                    : QStringLiteral("2|free space not wiped: %1 KiB on D: (reserved by the file system)")
                          .arg((result.reserveBytes + 1023) / 1024);
            EXPECT_EQ(result.lines.join('\n').toStdString(), told.toStdString()) << how;
            for (const quint64 block : std::as_const(result.survivors))
                EXPECT_TRUE(std::binary_search(result.freeWhenFull.begin(), result.freeWhenFull.end(), block))
                    << how << ": block " << block << " was not free when the fill ended";
            EXPECT_LE(quint64(result.survivors.size()) * result.blockSize, result.reserveBytes) << how;
            if (noReserve)
                EXPECT_TRUE(result.survivors.isEmpty()) << how << ": " << result.survivors.size() << " blocks";
            else
                EXPECT_GT(result.reserveBytes, 0u) << how;
        }
    }
}

// A user who is not root cannot fill the blocks ext4 keeps for the
// administrator (5 % with mkfs's defaults): the log names that reserve with
// its size, beside ext4's own. The wipe runs in a child that has given up
// root.
TEST_F(LoopFreeSpace, AUserWhoIsNotRootIsToldOfTheAdministratorsReserve)
{
    enginetest::ScopedMount ext4;
    if (!ext4.mountExt4Image(image, drive, 32 * kMiB))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << ext4.error.toStdString();
    const QString debugfs = enginetest::systemProgram("debugfs");
    QString stats;
    if (debugfs.isEmpty() || !enginetest::run(debugfs, {"-R", "stats", image}, &stats))
        GTEST_SKIP() << "debugfs (e2fsprogs) is needed to read the reserve";
    quint64 reservedBlocks = 0, blockSize = 0;
    for (const QString& line : stats.split('\n')) {
        if (line.startsWith("Reserved block count:"))
            reservedBlocks = line.section(':', 1).trimmed().toULongLong();
        else if (line.startsWith("Block size:"))
            blockSize = line.section(':', 1).trimmed().toULongLong();
    }
    ASSERT_GT(reservedBlocks * blockSize, 0u) << stats.toStdString();
    const quint64 fileSystemReserve = platform::reservedFreeBytes(drive);

    // The unprivileged user may write the drive's root and reach it.
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(drive).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(env.path()).constData(), 0711), 0);
    DiskInfo disk(2);
    ASSERT_EQ(disk.rootPath(), drive);
    int lines[2];
    ASSERT_EQ(::pipe(lines), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(lines[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(2);
        WorkerRecorder worker;
        disk.wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
        const QByteArray text = worker.lines.join('\n').toUtf8();
        const bool told = ::write(lines[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(told ? 0 : 3);
    }
    ::close(lines[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(lines[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, int(n));
    ::close(lines[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;

    QStringList expected;
    if (fileSystemReserve > 0)
        expected << QStringLiteral("2|free space not wiped: %1 KiB on D: (reserved by the file system)")
                        .arg((fileSystemReserve + 1023) / 1024);
    expected << QStringLiteral("2|free space not wiped: %1 KiB on D: (reserved for the administrator)")
                    .arg((reservedBlocks * blockSize + 1023) / 1024);
    EXPECT_EQ(QString::fromUtf8(text).toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(enginetest::namesIn(drive).filter("Qor").isEmpty());
}

// On a real NTFS volume (ntfs-3g over a loop device), elevated and with the
// option on, the unused records of the table are taken by MFT fill files,
// which are wiped and removed with the rest.
TEST_F(LoopFreeSpace, WipesUnusedMftRecordsOnNtfs)
{
    const QString mkntfs = enginetest::systemProgram("mkntfs");
    const QString mountProgram = enginetest::systemProgram("mount");
    if (::geteuid() != 0 || mkntfs.isEmpty() || mountProgram.isEmpty())
        GTEST_SKIP() << "needs root, mkntfs and mount (ntfs-3g)";
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(16 * kMiB));
    file.close();
    QString output;
    ASSERT_TRUE(enginetest::run(mkntfs, {"-q", "-F", "-f", image}, &output)) << output.toStdString();
    if (!mount.mountWith({"-t", "ntfs-3g", "-o", "loop", image, drive}, drive))
        GTEST_SKIP() << "ntfs-3g could not mount here: " << mount.error.toStdString();
    env.setVar("QOR_ELEVATED", "1");

    quint32 recordSize = 0;
    const quint32 records = queryMftRecordCount(drive, &recordSize);
    ASSERT_GT(records, 0u);
    EXPECT_EQ(recordSize, 1024u);

    enginetest::ScopedFaultyFileSystem faulty;
    RunSnapshot snapshot;
    snapshot.wipeMft = true;
    WorkerRecorder worker(snapshot);
    DiskInfo disk(2);
    EXPECT_EQ(disk.fileSystem(), "NTFS");
    disk.wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    EXPECT_EQ(worker.inits, QStringList{"0 100 Process: Wiping Unused MFT Records ..."});
    // One fill file for the free space; the rest took table records.
    const int mftFiles = faulty.fs.calls(Op::CreateFile) - 1;
    EXPECT_GE(mftFiles, 1);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForRewrite), mftFiles + 1);
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
    EXPECT_TRUE(enginetest::namesIn(drive).filter("Qor").isEmpty());
}

}  // namespace
