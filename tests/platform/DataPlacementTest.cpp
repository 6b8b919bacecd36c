// How a file's passes land, from the facts the file system gives (D61).

#include "platform/DataPlacement.h"

#include <gtest/gtest.h>

#include <linux/fiemap.h>
#include <linux/magic.h>

namespace {

using Landing = platform::DataPlacement::Landing;
using platform::PhysicalExtent;

constexpr quint64 kUnknownType = 0x12345678;
const QList<PhysicalExtent> kPlain{{0, 1 << 20, 65536, FIEMAP_EXTENT_LAST}};

struct LandingCase
{
    const char* name;
    quint64 magic;
    bool noCow;
    bool told;
    QList<PhysicalExtent> extents;
    Landing landing;
};

class Landings : public ::testing::TestWithParam<LandingCase>
{
};

TEST_P(Landings, FollowTheFileSystemTheFlagsAndTheExtents)
{
    const LandingCase& c = GetParam();
    EXPECT_EQ(platform::landingOf(c.magic, c.noCow, c.told, c.extents), c.landing);
}

const LandingCase kCases[] = {
    {"Ext4", EXT4_SUPER_MAGIC, false, true, kPlain, Landing::InPlace},
    {"Btrfs", BTRFS_SUPER_MAGIC, false, true, kPlain, Landing::Elsewhere},
    // Nothing on the disk: nothing is left there.
    {"BtrfsEmpty", BTRFS_SUPER_MAGIC, false, true, {}, Landing::InPlace},
    // Not written out yet: it may be by the time a pass comes.
    {"BtrfsDelayed",
     BTRFS_SUPER_MAGIC,
     false,
     true,
     {{0, 0, 4096, FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_LAST}},
     Landing::Elsewhere},
    {"BtrfsNoCow", BTRFS_SUPER_MAGIC, true, true, kPlain, Landing::Watch},
    // Inline data lies in the file system's tree, which is copied on write.
    {"BtrfsNoCowInline",
     BTRFS_SUPER_MAGIC,
     true,
     true,
     {{0, 0, 4096, FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_NOT_ALIGNED | FIEMAP_EXTENT_LAST}},
     Landing::Elsewhere},
    // Shared with a snapshot: copied once, NOCOW or not.
    {"BtrfsNoCowShared",
     BTRFS_SUPER_MAGIC,
     true,
     true,
     {{0, 1 << 20, 65536, FIEMAP_EXTENT_SHARED}},
     Landing::Elsewhere},
    {"BtrfsNoCowUntold", BTRFS_SUPER_MAGIC, true, false, {}, Landing::Elsewhere},
    {"Xfs", XFS_SUPER_MAGIC, false, true, kPlain, Landing::InPlace},
    {"XfsReflinked",
     XFS_SUPER_MAGIC,
     false,
     true,
     {{0, 1 << 20, 4096, 0}, {4096, 2 << 20, 4096, FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_LAST}},
     Landing::Elsewhere},
    {"UnknownType", kUnknownType, false, true, kPlain, Landing::Watch},
    {"UnknownTypeCompressed",
     kUnknownType,
     false,
     true,
     {{0, 1 << 20, 4096, FIEMAP_EXTENT_ENCODED}},
     Landing::Elsewhere},
    // Nothing to go by: written as ever.
    {"UnknownTypeUntold", kUnknownType, false, false, {}, Landing::InPlace},
};

INSTANTIATE_TEST_SUITE_P(Files, Landings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LandingCase>& info) { return info.param.name; });

// The data's blocks before a pass against after it, within the file's size.
TEST(SamePlace, ComparesEachByteOfDataWithinTheFile)
{
    const QList<PhysicalExtent> before{{0, 8192, 8192, 0}, {16384, 65536, 4096, 0}};
    const struct
    {
        const char* what;
        QList<PhysicalExtent> after;
        bool same;
    } rows[] = {
        {"the same runs", before, true},
        {"merged and split otherwise", {{0, 8192, 4096, 0}, {4096, 12288, 4096, 0}, {16384, 65536, 4096, 0}}, true},
        {"one block moved", {{0, 8192, 4096, 0}, {4096, 90000, 4096, 0}, {16384, 65536, 4096, 0}}, false},
        {"a run gone", {{0, 8192, 8192, 0}}, false},
        {"a block's place not known", {{0, 8192, 8192, 0}, {16384, 0, 4096, FIEMAP_EXTENT_UNKNOWN}}, false},
        // Written past the old end: a new block there holds nothing old.
        {"grown past the end", {{0, 8192, 8192, 0}, {16384, 65536, 4096, 0}, {20480, 99999, 4096, 0}}, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::samePlace(before, row.after, 20480), row.same) << row.what;

    // Runs that held nothing on the disk before (delayed, unwritten) and
    // what lies past the file's end (preallocated, trimmed at close) are
    // not compared.
    const QList<PhysicalExtent> placeless{{0, 0, 4096, FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_UNKNOWN},
                                          {4096, 8192, 4096, FIEMAP_EXTENT_UNWRITTEN},
                                          {8192, 30000, 8192, 0}};
    EXPECT_TRUE(platform::samePlace(placeless, {{0, 40000, 8192, 0}, {8192, 30000, 4096, 0}}, 12288));
    EXPECT_FALSE(platform::samePlace(placeless, {{0, 40000, 8192, 0}, {8192, 30000, 4096, 0}}, 16384));
}

}  // namespace
