#include "engine/DiskInfo.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/MountInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <unistd.h>

namespace {

using enginetest::WorkerRecorder;
using Op = platform::FaultInjectingFileSystem::Operation;

constexpr quint64 kMiB = quint64(1) << 20;

class LoopFreeSpace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive = env.path() + "/mnt";
        image = env.path() + "/disk.img";
        env.setVar("QOR_DRIVES", "D=" + drive);
    }

    qortest::ScopedTestEnvironment env;
    enginetest::ScopedMount mount;
    QString drive;
    QString image;
};

// Data really gone: a file's content reaches the image, the file is deleted
// the ordinary way (its blocks are free but still hold it), and after the
// free-space wipe the content is nowhere in the image.
TEST_F(LoopFreeSpace, DeletedContentIsNowhereInTheImageAfterwards)
{
    if (!mount.mountExt4Image(image, drive, 32 * kMiB))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << mount.error.toStdString();
    // ext4 holds back a few free clusters (2%, at most 4096) that no process
    // may write, and which ones stay free is the allocator's choice; without
    // that reserve the free space is wholly the process's, and the result
    // does not depend on where the allocator put the deleted file.
    QString type, device;
    ASSERT_TRUE(platform::mountOf(drive, &type, &device));
    QFile reserve("/sys/fs/ext4/" + QFileInfo(device).fileName() + "/reserved_clusters");
    if (reserve.open(QIODevice::WriteOnly))
        reserve.write("0\n");
    reserve.close();
    const QByteArray marker = "QOR-FREE-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray content;
    while (content.size() < int(kMiB))
        content += marker + ' ';
    const QString secret = drive + "/secret.bin";
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        ASSERT_TRUE(file.flush());
        ASSERT_EQ(::fsync(file.handle()), 0);
    }
    ::sync();
    ASSERT_TRUE(enginetest::contentOf(image).contains(marker)) << "the marker never reached the image";
    ASSERT_TRUE(QFile::remove(secret));
    ::sync();
    ASSERT_TRUE(enginetest::contentOf(image).contains(marker)) << "a plain delete wiped it already";
    const quint64 before = enginetest::availableBytes(drive);

    WorkerRecorder worker;
    DiskInfo disk(2);
    ASSERT_EQ(disk.rootPath(), drive);
    EXPECT_EQ(disk.fileSystem(), "ext4");
    EXPECT_EQ(disk.wipeFreeSpace(worker.thread(), WIPE_PSEUDO_RANDOM, WIPE_ZEROS), 1);
    EXPECT_TRUE(worker.lines.isEmpty()) << worker.lines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(drive + "/Qor{}roQ"));
    // Within a few blocks: the folder's own block may come back later.
    const quint64 after = enginetest::availableBytes(drive);
    EXPECT_LE(qMax(before, after) - qMin(before, after), 4 * 4096u) << before << " " << after;

    ASSERT_TRUE(mount.unmount()) << mount.error.toStdString();
    EXPECT_FALSE(enginetest::contentOf(image).contains(marker));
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
