// Passes count only where they land on the data's own blocks (D61), tried
// on real file systems in loop images: ext4 rewrites a file and its streams
// where they lie; btrfs writes every pass to new blocks unless the file is
// NOCOW (and keeps small files inline in its tree); XFS writes a stream's
// new value elsewhere, and a new copy of what a reflink shares.

#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/InPlace.h"
#include "engine/wipe/WipeRun.h"

#include "WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using wipetest::LandingCase;

class FlatWiperLanding : public wipetest::LandingFixture
{
protected:
    wipetest::ScopedWipeSwitch wiping{true};
};

TEST_P(FlatWiperLanding, TellsWhatItCouldNotOverwriteInPlace)
{
    const LandingCase& c = GetParam();
    wipetest::RecordingSink sink;
    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_DOD_3, false, true});

    // Removed either way; not overwritten is told, each with its reason.
    EXPECT_FALSE(QFileInfo::exists(path));
    QStringList expected;
    if (c.contentTold)
        expected << "not overwritten: " + path;
    if (c.streamTold)
        expected << "not overwritten: " + path + ":note";
    QStringList problems = sink.problems;
    problems.sort();
    EXPECT_EQ(problems, expected);
    for (const QString& reason : sink.reasons)
        EXPECT_EQ(reason, QString::fromLatin1(kCopiesElsewhere));
    // What is called overwritten left nothing on the disk, its stream
    // neither.
    if (!c.contentTold) {
        EXPECT_FALSE(markerLeft());
    }
    if (!c.streamTold) {
        EXPECT_FALSE(streamMarkerLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, FlatWiperLanding, ::testing::ValuesIn(wipetest::kLandingCases),
                         wipetest::landingCaseName);

// A volume mounted data=journal keeps every file's content in its journal
// as well: the run says so once, however many files it wipes there.
TEST(FlatWiperJournal, AVolumeMountedDataJournalIsToldOncePerRun)
{
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedWipeSwitch wiping(true);
    wipetest::LoopVolume volume;
    if (!volume.mount(env.path(), "ext4", "data=journal", 32))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << volume.error.toStdString();
    const auto makeFiles = [&volume] {
        for (const char* name : {"a.txt", "b.txt"})
            ASSERT_TRUE(wipetest::makeFile(volume.mountPoint + "/tree/" + name, wipetest::sampleData(3000)));
    };
    wipetest::RecordingSink sink;
    {
        const WipeRun run;
        makeFiles();
        wipeFolderTree(volume.mountPoint + "/tree", &sink, true, WipeOptions{});
        makeFiles();
        wipeAndDeleteFile(volume.mountPoint + "/tree/a.txt", &sink, WipeOptions{});
    }
    const QString line = "journal keeps copies: " + volume.mountPoint;
    EXPECT_EQ(sink.problems, QStringList{line});
    // The next run tells it again.
    {
        const WipeRun run;
        wipeAndDeleteFile(volume.mountPoint + "/tree/b.txt", &sink, WipeOptions{});
    }
    EXPECT_EQ(sink.problems, QStringList({line, line}));
    EXPECT_TRUE(wipetest::namesIn(volume.mountPoint + "/tree").isEmpty());
}

}  // namespace
