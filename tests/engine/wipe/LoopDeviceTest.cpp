#include "engine/wipe/FileRemoval.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs a command; its output, when it fails, in *output.
bool run(const QString& program, const QStringList& args, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        *output = program + ": did not run";
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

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

}  // namespace
