#include "engine/wipe/FileRemoval.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The data really leaves the disk: a small ext4 image mounted through a loop
// device shows the file's content before the wipe and nowhere after it.
class LoopDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!volume.mount(env.path(), "ext4", QString(), 16))
            GTEST_SKIP() << "an ext4 image could not be mounted here: " << volume.error.toStdString();
        image = volume.image;
        mountPoint = volume.mountPoint;
    }
    bool unmount()
    {
        const bool done = volume.unmount();
        EXPECT_TRUE(done) << volume.error.toStdString();
        return done;
    }

    qortest::ScopedTestEnvironment env;
    wipetest::LoopVolume volume;
    // As a task's run sets it.
    wipetest::ScopedWipeSwitch wipeSwitch{true};
    QString image, mountPoint;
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
