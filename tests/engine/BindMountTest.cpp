// Bind mounts of the same disk inside what the engine cleans or wipes: a
// Cindral drop of a folder, the clean of "User's Temporary Files", and a
// mount placed over the free-space fill folder. What lies outside never
// changes, and each mount point is told as not removed.

#include "engine/DiskInfo.h"
#include "engine/FileShredder.h"
#include "engine/ShredList.h"
#include "engine/SystemTraces.h"

#include "EngineTestSupport.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include "platform/KnownFolders.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <utility>

namespace {

using enginetest::WorkerRecorder;

#define SKIP_WITHOUT_MOUNTS()                            \
    if (!qortest::ScopedMounts::unavailable().isEmpty()) \
    GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString()

// A dropped folder is listed as the drop lists it and wiped item by item:
// the two mount points are told in their place, and the folders that hold
// them stay without a line of their own (the dropped folder itself says it
// is not empty).
TEST(EngineBindMounts, ACindralDropLeavesWhatIsBoundInside)
{
    SKIP_WITHOUT_MOUNTS();
    qortest::ScopedTestEnvironment env;
    qortest::BindMountedWorld world;
    ASSERT_TRUE(world.make(env.path() + "/drop", env.path() + "/outside")) << world.error.toStdString();
    const QStringList before = qortest::treeState(world.outside);
    enginetest::LogCapture log;
    enginetest::FakeWindow window;
    FileShredder shredder(&window);
    shredder.wipeItems(nullptr, shredListOfFolder(world.target));
    EXPECT_EQ(qortest::treeState(world.outside), before);
    EXPECT_EQ(log.lines, QStringList({
                             "wiped: " + world.target + "/own.tmp",
                             "not removed: " + world.boundFile + " (a mount point)",
                             "wiped: " + world.target + "/sub/own.tmp",
                             "not removed: " + world.boundFolder + " (a mount point)",
                             "wiped: " + world.target,
                             "not removed: " + world.target + " (not empty)",
                         }));
}

// The scan does not list what is bound into the temporary folder, and the
// clean leaves it, told.
TEST(EngineBindMounts, UsersTemporaryFilesLeaveWhatIsBoundInside)
{
    SKIP_WITHOUT_MOUNTS();
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedWipeSwitch wiping(true);
    qortest::BindMountedWorld world;
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    ASSERT_TRUE(world.make(temp, env.path() + "/outside")) << world.error.toStdString();
    const QStringList before = qortest::treeState(world.outside);
    const QString item = QStringLiteral("User's Temporary Files");
    QStringList entries;
    EXPECT_TRUE(scanFileTraces(item, &entries));
    EXPECT_EQ(entries, QStringList({"own.tmp", "sub", "own.tmp"}));
    wipetest::RecordingSink sink;
    SystemTraceRun run;
    run.sink = &sink;
    EXPECT_TRUE(cleanFileTraces(item, run));
    EXPECT_EQ(qortest::treeState(world.outside), before);
    QStringList problems = sink.problems;
    problems.sort();
    EXPECT_EQ(problems, QStringList({"not removed: " + world.boundFolder, "not removed: " + world.boundFile}));
    EXPECT_FALSE(QFileInfo::exists(temp + "/own.tmp"));
    EXPECT_FALSE(QFileInfo::exists(temp + "/sub/own.tmp"));
}

// Binds an outside folder over the fill folder between its making and its
// opening.
class MountingFileSystem : public platform::FaultInjectingFileSystem
{
public:
    MountingFileSystem(platform::FileSystem& inner, std::function<void()> mount)
        : FaultInjectingFileSystem(inner), m_mount(std::move(mount))
    {}
    platform::FsStatus openSubDirectory(const platform::Directory& parent, const QByteArray& name,
                                        platform::Directory* out) override
    {
        if (name == "Qor{}roQ" && m_mount)
            std::exchange(m_mount, nullptr)();
        return FaultInjectingFileSystem::openSubDirectory(parent, name, out);
    }

private:
    std::function<void()> m_mount;
};

TEST(EngineBindMounts, AFillFolderWithAMountPlacedOverItIsNotFilled)
{
    SKIP_WITHOUT_MOUNTS();
    qortest::ScopedTestEnvironment env;
    const QString drive = env.path() + "/d";
    const QString outside = env.path() + "/outside";
    ASSERT_TRUE(enginetest::writeFile(outside + "/kept.txt", "kept"));
    ASSERT_TRUE(QDir().mkpath(drive));
    env.setVar("QOR_DRIVES", "D=" + drive);
    const QString fillFolder = drive + "/Qor{}roQ";
    qortest::ScopedMounts mounts;
    platform::LinuxFileSystem real;
    MountingFileSystem fs(real, [&] { EXPECT_TRUE(mounts.bind(outside, fillFolder)) << mounts.error.toStdString(); });
    platform::VolumeInfo volume;
    volume.freeBytesToCaller = 3 << 20;
    fs.setVolume(volume);
    platform::setFileSystem(&fs);
    WorkerRecorder worker;
    DiskInfo(2).wipeFreeSpace(worker.thread(), WIPE_ZEROS, WIPE_ZEROS);
    platform::setFileSystem(nullptr);
    EXPECT_EQ(worker.lines, QStringList{"2|free space not wiped: " + fillFolder + " (a mount point)"});
    EXPECT_EQ(fs.calls(platform::FaultInjectingFileSystem::Operation::CreateFile), 0);
    EXPECT_EQ(enginetest::namesIn(outside), QStringList{"kept.txt"});
}

}  // namespace
