// A wipe list entry's folder that is no longer what was listed when its
// matches are wiped: the entry `lnk/T` (lnk leading to `real`) with `lnk`
// then pointed at another folder holding the same names; a bind mount of
// that other folder (same disk) placed over a listed subfolder (needs root);
// or the other folder moved into the subfolder's place. The change comes
// between the listing and the wipe of a later match, as the first match is
// opened. The other folder stays byte for byte, the folder that changed is
// told once, and the list did not finish successfully (D59).

#include "CategoryRunRecorder.h"

#include "categories/CategoryWipelist.h"
#include "core/RunSnapshot.h"
#include "engine/CoreController.h"
#include "engine/wipe/WipeTestSupport.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

using Op = platform::FaultInjectingFileSystem::Operation;

enum class Change {
    Relinked,     // the link above the entry's folder points elsewhere
    MountedOver,  // a bind mount over a listed subfolder
    Replaced,     // another folder moved into a listed subfolder's place
};

struct Row
{
    const char* name;
    Change change;
};

class WipelistChangedFolder : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        CoreController::destroyForTest();
        real = env.root() + "/real";
        other = env.path() + "/other";
        for (const char* name : {"T/big.tmp", "T/sub/x.tmp", "T/sub/deep/y.tmp"})
            ASSERT_TRUE(qortest::writeFile(real + "/" + name, QByteArray(100000, name[2])));
        for (const char* name : {"T/sub/x.tmp", "T/sub/deep/y.tmp"})
            ASSERT_TRUE(qortest::writeFile(other + "/" + name, QByteArray(3000, 'o')));
        ASSERT_TRUE(QFile::link(real, env.root() + "/lnk"));
    }
    void TearDown() override { CoreController::destroyForTest(); }

    qortest::ScopedTestEnvironment env;
    QString real;
    QString other;
};

TEST_P(WipelistChangedFolder, NothingBelowItIsTouchedAndItIsToldOnce)
{
    const Change change = GetParam().change;
    if (change == Change::MountedOver && !qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    const QString folder = change == Change::Relinked ? env.root() + "/lnk/T" : real + "/T";
    const QString changed = change == Change::Relinked ? folder : folder + "/sub";
    const QString otherSub = other + "/T/sub";
    const QStringList before = qortest::treeState(otherSub);

    qortest::ScopedMounts mounts;
    wipetest::ScopedFaultyFileSystem faulty;
    faulty.fs.before(Op::OpenForRewrite, platform::FaultInjectingFileSystem::exactly(folder + "/big.tmp"),
                     [&](const QString&) {
                         switch (change) {
                             case Change::Relinked:
                                 ASSERT_TRUE(QFile::remove(env.root() + "/lnk"));
                                 ASSERT_TRUE(QFile::link(other, env.root() + "/lnk"));
                                 break;
                             case Change::MountedOver:
                                 ASSERT_TRUE(mounts.bind(otherSub, changed)) << mounts.error.toStdString();
                                 break;
                             case Change::Replaced:
                                 ASSERT_TRUE(QFile::rename(changed, changed + ".old"));
                                 ASSERT_TRUE(QFile::rename(otherSub, changed));
                                 break;
                         }
                     });
    RunSnapshot snapshot;
    snapshot.wipeOptions.algorithm = WIPE_DOD_3;
    snapshot.wipeListEntries = {WipeListEntry{folder, {"*.*"}, {}, false, false, true}};
    qortest::RecordedWorker worker(snapshot);
    CategoryWipelist list(0);
    EXPECT_FALSE(list.run(&worker.thread, worker.thread.snapshot()));
    CoreController::destroyForTest();

    EXPECT_EQ(qortest::treeState(change == Change::Replaced ? changed : otherSub), before);
    QStringList lines;
    for (const QString& line : worker.lines) {
        if (line.startsWith(QLatin1String("1|")) || line.startsWith(QLatin1String("2|")))
            lines << line;
    }
    EXPECT_EQ(lines, QStringList({
                         "1|Wipe List cleaning: started",
                         "2|wiped: " + folder + "/big.tmp",
                         "2|not removed: " + changed + " (changed since it was listed)",
                         "1|Wipe List cleaning: finished not successfully",
                     }));
    // The first match went from the folder that was listed.
    EXPECT_FALSE(QFileInfo::exists(real + "/T/big.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Changes, WipelistChangedFolder,
                         ::testing::Values(Row{"LinkAboveTheFolderRepointed", Change::Relinked},
                                           Row{"SubfolderMountedOver", Change::MountedOver},
                                           Row{"SubfolderReplaced", Change::Replaced}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
