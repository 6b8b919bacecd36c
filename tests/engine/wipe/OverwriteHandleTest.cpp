#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/RandomSource.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "WipeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using wipetest::MemoryFile;
using wipetest::RecordingSink;

TEST(OverwriteHandle, ChunkPlanOfA300000ByteFile)
{
    // Gutmann's pass 6 shows the chunk index in the bytes: 0x92, 0x49, 0x24.
    MemoryFile file(300000);
    ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_GUTMANN));
    ASSERT_EQ(file.writes.size(), 35 * 3);
    EXPECT_EQ(file.syncs, 35);
    const auto* pass6 = &file.writes[6 * 3];
    const quint64 sizes[] = {131072, 131072, 37888};  // 37856 rounded up to the sector
    const quint64 offsets[] = {0, 131072, 262144};
    const char bytes[] = {char(0x92), char(0x49), char(0x24)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pass6[i].size, sizes[i]);
        EXPECT_EQ(pass6[i].offset, offsets[i]);
        EXPECT_TRUE(pass6[i].uniform);
        EXPECT_EQ(pass6[i].head.at(0), bytes[i]);
    }
}

TEST(OverwriteHandle, LengthRoundsUpToTheUnit)
{
    struct Row
    {
        quint64 length;
        unsigned unit;
        quint64 chunk;
    };
    // 1000 bytes: one sector-rounded chunk of 1024, or a cluster of 4096.
    for (const Row row : {Row{1000, 512, 1024}, Row{1000, 4096, 4096}, Row{512, 512, 512}, Row{1, 512, 512},
                          Row{131073, 65536, 131072 + 65536}}) {
        SCOPED_TRACE(row.length);
        MemoryFile file(row.length);
        ASSERT_TRUE(overwriteHandle(file, nullptr, row.unit, 0, WIPE_ZEROS));
        quint64 written = 0;
        for (const auto& w : file.writes)
            written += w.size;
        EXPECT_EQ(written, row.chunk);
        EXPECT_EQ(file.writes.constLast().offset + file.writes.constLast().size, row.chunk);
    }
    // A unit larger than the chunk makes the chunk one unit.
    MemoryFile big(600000);
    ASSERT_TRUE(overwriteHandle(big, nullptr, 262144, 0, WIPE_ZEROS));
    ASSERT_EQ(big.writes.size(), 3);
    EXPECT_EQ(big.writes[0].size, 262144u);
}

TEST(OverwriteHandle, EmptyUnknownMethodAndUnknownUnit)
{
    MemoryFile empty(0);
    EXPECT_TRUE(overwriteHandle(empty, nullptr, 512, 0, WIPE_DOD_3));
    EXPECT_TRUE(empty.writes.isEmpty());

    MemoryFile file(1000);
    EXPECT_FALSE(overwriteHandle(file, nullptr, 512, 0, 7));
    EXPECT_FALSE(overwriteHandle(file, nullptr, 0, 0, WIPE_ZEROS));
    EXPECT_TRUE(file.writes.isEmpty());
    MemoryFile none(0);
    EXPECT_TRUE(overwriteHandle(none, nullptr, 512, 0, 7));
}

TEST(OverwriteHandle, FilesOfFourGibibytesAndMore)
{
    for (quint64 length : {quint64(1) << 32, (quint64(1) << 32) + 1}) {
        SCOPED_TRACE(length);
        MemoryFile file(length);
        file.keepWrites = false;
        ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_ZEROS));
        EXPECT_EQ(quint64(file.writeCount), (length + 131071) / 131072);
    }
}

TEST(OverwriteHandle, FailedWriteEndsThePassAndTheResultUnlessLaterPassesRewriteAll)
{
    // Three chunks a pass. A failure in the last pass leaves the result false.
    MemoryFile late(300000);
    late.failWrites = {7};  // pass 2, chunk 1
    EXPECT_FALSE(overwriteHandle(late, nullptr, 512, 0, WIPE_DOD_3));
    EXPECT_EQ(late.writeCount, 8);  // the failed pass wrote no further chunk
    EXPECT_EQ(late.syncs, 3);

    // A small file whose first pass fails: the two later passes write more
    // than three times its length (rounding), so the total rule holds.
    MemoryFile small(100);
    small.failWrites = {0};
    EXPECT_TRUE(overwriteHandle(small, nullptr, 512, 0, WIPE_DOD_3));

    MemoryFile unsynced(1000);
    unsynced.failSyncs = true;
    EXPECT_FALSE(overwriteHandle(unsynced, nullptr, 512, 0, WIPE_ZEROS));
}

TEST(OverwriteHandle, StopEndsThePassAtTheNextChunkAndSkipsLaterPasses)
{
    // Polls: one before each chunk and one after each pass. Pass 0 of a
    // three-chunk file takes 4 polls; stopping at the 6th ends pass 1 after
    // its first chunk.
    MemoryFile file(300000);
    RecordingSink sink(5);
    EXPECT_FALSE(overwriteHandle(file, &sink, 512, 0, WIPE_DOD_3));
    ASSERT_EQ(file.writes.size(), 3 + 1);
    EXPECT_EQ(file.writes.constLast().head.at(0), char(0xFF));  // pass 1
    EXPECT_EQ(file.syncs, 2);

    // A one-chunk file whose second pass is stopped after it: still false.
    MemoryFile tiny(100);
    RecordingSink after(3);
    EXPECT_FALSE(overwriteHandle(tiny, &after, 512, 0, WIPE_DOD_3));
    EXPECT_EQ(tiny.writes.size(), 2);
}

TEST(OverwriteHandle, RandomPassesContinueTheSharedStream)
{
    setRandomState(5);
    MemoryFile file(2048);
    ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_PSEUDO_RANDOM));
    EXPECT_EQ(randomState(), randomStateAfter(5, 2048 / 4));
}

}  // namespace
