// The flat wiper writes a file's passes only where they land on its own
// blocks (D61), as the file system in force says; here a stand-in says it.

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/InPlace.h"

#include "WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using Landing = platform::DataPlacement::Landing;
using Op = platform::FaultInjectingFileSystem::Operation;

struct LandingRow
{
    const char* name;
    Landing landing;
    bool keeps;  // a watched file's data still lies where it did after its first pass
    int writes;  // of a one-write file wiped with DoD 3 passes
    bool told;
};

class FlatWiperPlacement : public ::testing::TestWithParam<LandingRow>
{
protected:
    qortest::ScopedTestEnvironment env;
    wipetest::ScopedFaultyFileSystem faulty;
    wipetest::ScopedWipeSwitch wiping{true};
};

// A file whose passes would land elsewhere is not written at all; one whose
// data moved with its first pass gets no further pass; both are told and
// still removed. The others are wiped as ever.
TEST_P(FlatWiperPlacement, WritesOnlyWhereThePassesLandInPlace)
{
    const LandingRow& row = GetParam();
    const QString path = env.path() + "/file.bin";
    ASSERT_TRUE(wipetest::makeFile(path, wipetest::sampleData(600)));
    platform::DataPlacement placement;
    placement.landing = row.landing;
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::exactly(path), placement, row.keeps);

    wipetest::RecordingSink sink;
    wipeAndDeleteFile(path, &sink, WipeOptions{WIPE_DOD_3, false, false});

    EXPECT_EQ(faulty.fs.calls(Op::Write), row.writes);
    EXPECT_FALSE(QFileInfo::exists(path));
    if (row.told) {
        EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path});
        EXPECT_EQ(sink.reasons, QStringList{QString::fromLatin1(kCopiesElsewhere)});
    } else {
        EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
    }
}

const LandingRow kRows[] = {
    {"InPlace", Landing::InPlace, true, 3, false},
    {"Elsewhere", Landing::Elsewhere, true, 0, true},
    {"WatchedAndKept", Landing::Watch, true, 3, false},
    {"WatchedAndMoved", Landing::Watch, false, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Landings, FlatWiperPlacement, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LandingRow>& info) { return info.param.name; });

}  // namespace
