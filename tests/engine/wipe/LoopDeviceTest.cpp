#include "engine/wipe/FileRemoval.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using wipetest::run;

// The data really leaves the disk: a small ext4 image mounted through a loop
// device shows the file's content before the wipe and nowhere after it.
class LoopDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a loop device";
        const QStringList sbin = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
        mkfs = QStandardPaths::findExecutable("mkfs.ext4", sbin);
        mount = QStandardPaths::findExecutable("mount", sbin);
        umount = QStandardPaths::findExecutable("umount", sbin);
        if (mkfs.isEmpty() || mount.isEmpty() || umount.isEmpty())
            GTEST_SKIP() << "mkfs.ext4, mount or umount not found (e2fsprogs, mount)";
        image = env.path() + "/disk.img";
        mountPoint = env.path() + "/mnt";
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(16 << 20));
        file.close();
        QString output;
        ASSERT_TRUE(run(mkfs, {"-q", "-F", "-E", "nodiscard", image}, &output)) << output.toStdString();
        if (!run(mount, {"-o", "loop", image, mountPoint}, &output))
            GTEST_SKIP() << "the loop device could not be mounted here: " << output.toStdString();
        mounted = true;
        saved = wipeBeforeDelete.load();
        wipeBeforeDelete = true;
    }
    void TearDown() override
    {
        wipeBeforeDelete = saved;
        if (mounted) {
            QString output;
            if (!run(umount, {mountPoint}, &output))
                run(umount, {"-l", mountPoint}, &output);
        }
    }
    bool unmount()
    {
        QString output;
        mounted = !run(umount, {mountPoint}, &output);
        EXPECT_FALSE(mounted) << output.toStdString();
        return !mounted;
    }

    qortest::ScopedTestEnvironment env;
    QString mkfs, mount, umount, image, mountPoint;
    bool mounted = false;
    bool saved = false;
};

TEST_F(LoopDevice, WipedContentIsNowhereInTheImage)
{
    const QByteArray marker = "QOR-MARKER-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray content;
    while (content.size() < 100000)
        content += marker + ' ';
    const QString path = mountPoint + "/secret.bin";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        ASSERT_TRUE(file.flush());
        ASSERT_EQ(::fsync(file.handle()), 0);
    }
    ::sync();
    ASSERT_TRUE(wipetest::contentOf(image).contains(marker)) << "the marker never reached the image";

    wipetest::RecordingSink sink;
    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_DOD_3, true, true});
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
    EXPECT_TRUE(wipetest::namesIn(mountPoint).filter("secret").isEmpty());

    ASSERT_TRUE(unmount());
    EXPECT_FALSE(wipetest::contentOf(image).contains(marker));
}

// A stream's content leaves its own block: the attribute's block (found by
// debugfs) holds no copy once the file is wiped with its streams and gone.
// The journal may keep the copy that its commit wrote; nothing else does.
TEST_F(LoopDevice, AStreamLeavesNoCopyOutsideTheJournal)
{
    const QByteArray marker = "QOR-STREAM-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray value;
    while (value.size() < 900)
        value += marker + ' ';
    value.truncate(900);
    const QString path = mountPoint + "/noted.txt";
    ASSERT_TRUE(wipetest::makeFile(path, "a file with a note"));
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.note", value.constData(), size_t(value.size()), 0),
              0);
    ::sync();
    wipetest::Ext4AttributeBlock where;
    QString error;
    if (!wipetest::ext4AttributeBlock(image, "/noted.txt", &where, &error))
        GTEST_SKIP() << error.toStdString();
    ASSERT_TRUE(where.blockSize > 0 && !where.journal.isEmpty());
    ASSERT_NE(where.block, 0u) << "the attribute is kept in the inode, not in a block of its own";
    ASSERT_TRUE(
        wipetest::contentOf(image).mid(qsizetype(where.block) * where.blockSize, where.blockSize).contains(marker));

    wipetest::RecordingSink sink;
    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_ZEROS, false, true});
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(unmount());
    const QByteArray raw = wipetest::contentOf(image);
    EXPECT_FALSE(raw.mid(qsizetype(where.block) * where.blockSize, where.blockSize).contains(marker.left(20)));
    EXPECT_EQ(wipetest::copiesOutsideJournal(raw, marker.left(20), where), QList<quint64>());
}

}  // namespace
