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
    // The three chunks of a pass go out gathered into one write.
    MemoryFile file(300000);
    file.keepDataOfPass = 6;
    ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_GUTMANN));
    ASSERT_EQ(file.writes.size(), 35);
    EXPECT_EQ(file.syncs, 35);
    const QByteArray pass6 = file.writes[6].data;
    EXPECT_EQ(file.writes[6].offset, 0u);
    const int sizes[] = {131072, 131072, 37888};  // 37856 rounded up to the sector
    const int offsets[] = {0, 131072, 262144};
    const char bytes[] = {char(0x92), char(0x49), char(0x24)};
    ASSERT_EQ(pass6.size(), 131072 + 131072 + 37888);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pass6.mid(offsets[i], sizes[i]), QByteArray(sizes[i], bytes[i]));
    }
}

// Consecutive chunks are gathered into writes of at most 1 MiB that follow
// one another without gaps; each chunk keeps its own bytes (Gutmann's pass 6
// cycles through three bytes by chunk index), and the last write ends on the
// unit past the data.
TEST(OverwriteHandle, ChunksAreGatheredIntoWritesOfAtMostOneMebibyte)
{
    struct Row
    {
        quint64 length;
        unsigned unit;
        QList<quint64> sizes;  // of the writes of one pass
    };
    const Row rows[] = {
        {quint64(2) << 20, 512, {1 << 20, 1 << 20}},
        {(quint64(2) << 20) + 1000, 512, {1 << 20, 1 << 20, 1024}},
        {(quint64(1) << 20) + 131072 + 1, 4096, {1 << 20, 131072 + 4096}},
        // A unit above the gather size: one chunk of one unit per write.
        {(quint64(2) << 20) + 1, quint64(2) << 20, {quint64(2) << 20, quint64(2) << 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        MemoryFile file(row.length);
        file.keepDataOfPass = 6;
        ASSERT_TRUE(overwriteHandle(file, nullptr, row.unit, 0, WIPE_GUTMANN));
        ASSERT_EQ(file.writes.size(), 35 * row.sizes.size());
        const quint64 chunk = qMax<quint64>(131072, row.unit);
        quint64 offset = 0;
        for (int w = 0; w < row.sizes.size(); ++w) {
            const MemoryFile::Write& write = file.writes[6 * row.sizes.size() + w];
            EXPECT_EQ(write.offset, offset);
            ASSERT_EQ(write.size, row.sizes[w]);
            for (quint64 at = 0; at < write.size; at += chunk) {
                const quint64 index = (offset + at) / chunk;
                const char expected = "\x92\x49\x24"[index % 3];
                const int n = int(qMin(chunk, write.size - at));
                EXPECT_EQ(write.data.mid(int(at), n), QByteArray(n, expected)) << "chunk " << index;
            }
            offset += write.size;
        }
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
    // A unit larger than the chunk makes the chunk one unit: Gutmann's pass
    // 6 changes its byte every 262144 bytes.
    MemoryFile big(600000);
    big.keepDataOfPass = 6;
    ASSERT_TRUE(overwriteHandle(big, nullptr, 262144, 0, WIPE_GUTMANN));
    ASSERT_EQ(big.writes.size(), 35);
    const QByteArray pass6 = big.writes[6].data;
    ASSERT_EQ(pass6.size(), 3 * 262144);
    EXPECT_EQ(pass6.mid(0, 262144), QByteArray(262144, char(0x92)));
    EXPECT_EQ(pass6.mid(262144, 262144), QByteArray(262144, char(0x49)));
    EXPECT_EQ(pass6.mid(2 * 262144), QByteArray(262144, char(0x24)));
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

// A sparse file: only its data runs are written, each from a unit boundary
// to the unit past its data (the cluster with cluster tips); runs that meet
// once rounded go as one; the chunk index counts on over the runs (Gutmann's
// pass 6 shows it: 0x92, 0x49, 0x24); a file of holes only gets no write.
TEST(OverwriteHandle, OnlyTheDataRunsOfASparseFileAreWritten)
{
    using Extents = QList<platform::DataExtent>;
    using Writes = QList<QPair<quint64, quint64>>;  // offset, size
    constexpr quint64 kMiB = quint64(1) << 20;
    const struct
    {
        const char* what;
        quint64 length;
        unsigned unit;
        Extents extents;
        Writes writes;  // of one pass
    } rows[] = {
        {"data, a hole, data, a hole up to the end",
         8 * kMiB,
         512,
         {{0, 4096}, {kMiB, 4096}},
         {{0, 4096}, {kMiB, 4096}}},
        {"a tail at the end, with sector rounding",
         8 * kMiB + 1000,
         512,
         {{0, 4096}, {8 * kMiB - 4096, 5096}},
         {{0, 4096}, {8 * kMiB - 4096, 5120}}},
        {"a tail at the end, up to its cluster",
         8 * kMiB + 1000,
         4096,
         {{0, 4096}, {8 * kMiB - 4096, 5096}},
         {{0, 4096}, {8 * kMiB - 4096, 8192}}},
        {"a run that starts off the unit starts on it", 8 * kMiB, 4096, {{kMiB + 100, 3996}}, {{kMiB, 4096}}},
        {"runs that meet once rounded are one", 64 * 1024, 4096, {{0, 6000}, {6144, 2048}}, {{0, 8192}}},
        {"holes only", 8 * kMiB, 512, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryFile file(row.length);
        file.sparse = true;
        file.extents = row.extents;
        ASSERT_TRUE(overwriteHandle(file, nullptr, row.unit, 0, WIPE_ZEROS));
        Writes writes;
        for (const MemoryFile::Write& w : file.writes)
            writes.append({w.offset, w.size});
        EXPECT_EQ(writes, row.writes);
        EXPECT_EQ(file.syncs, 1);
    }

    MemoryFile file(4 * kMiB);
    file.sparse = true;
    file.extents = {{0, 131072}, {kMiB, 131072 + 512}, {3 * kMiB, 512}};
    file.keepDataOfPass = 6;
    ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_GUTMANN));
    ASSERT_EQ(file.writes.size(), 35 * 3);
    const MemoryFile::Write* pass6 = &file.writes[6 * 3];
    EXPECT_EQ(pass6[0].data, QByteArray(131072, char(0x92)));
    EXPECT_EQ(pass6[1].data, QByteArray(131072, char(0x49)) + QByteArray(512, char(0x24)));
    EXPECT_EQ(pass6[2].data, QByteArray(512, char(0x92)));
}

// A pass that fails in a later run fails the wipe, as one that fails in the
// first.
TEST(OverwriteHandle, AFailedWriteInAnyRunFailsThePass)
{
    MemoryFile file(1 << 20);
    file.sparse = true;
    file.extents = {{0, 4096}, {65536, 4096}};
    file.failWrites = {1};
    EXPECT_FALSE(overwriteHandle(file, nullptr, 512, 0, WIPE_ZEROS));
}

TEST(OverwriteHandle, FilesOfFourGibibytesAndMore)
{
    for (quint64 length : {quint64(1) << 32, (quint64(1) << 32) + 1}) {
        SCOPED_TRACE(length);
        MemoryFile file(length);
        file.keepWrites = false;
        ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_ZEROS));
        EXPECT_EQ(file.bytesWritten, (length + 511) / 512 * 512);
    }
}

TEST(OverwriteHandle, FailedWriteEndsThePassAndTheResultUnlessLaterPassesRewriteAll)
{
    // Three writes a pass. A failure in the last pass leaves the result false.
    MemoryFile late(2500000);
    late.failWrites = {7};  // pass 2, write 1
    EXPECT_FALSE(overwriteHandle(late, nullptr, 512, 0, WIPE_DOD_3));
    EXPECT_EQ(late.writeCount, 8);  // the failed pass wrote nothing further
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

TEST(OverwriteHandle, StopEndsThePassAtTheNextWriteAndSkipsLaterPasses)
{
    // Polls: one before each gathered write and one after each pass. Pass 0
    // of a file of three writes takes 4 polls; stopping at the 6th ends pass
    // 1 after its first write.
    MemoryFile file(2500000);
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

// The writes of a random pass, the later ones filled ahead while the one
// before is written, are the shared stream in order, and leave it where one
// fill of the whole length would.
TEST(OverwriteHandle, RandomPassesContinueTheSharedStream)
{
    for (const quint64 length : {quint64(2048), (quint64(3) << 20) + 1000}) {
        SCOPED_TRACE(length);
        const quint64 rounded = (length + 511) / 512 * 512;
        setRandomState(5);
        QByteArray expected(int(rounded), '\0');
        fillRandom(reinterpret_cast<unsigned char*>(expected.data()), unsigned(rounded));

        setRandomState(5);
        MemoryFile file(length);
        file.keepDataOfPass = 0;
        ASSERT_TRUE(overwriteHandle(file, nullptr, 512, 0, WIPE_PSEUDO_RANDOM));
        EXPECT_EQ(randomState(), randomStateAfter(5, rounded / 4));
        QByteArray written;
        for (const MemoryFile::Write& w : file.writes)
            written += w.data;
        EXPECT_TRUE(written == expected);
    }
}

}  // namespace
