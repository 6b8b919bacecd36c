/*
 * Tests that DiskInfo formats sizes and describes drives, that the fixed-drive list is built once
 * and kept, and that queryMftRecordCount divides the MFT's valid length by its record size. The
 * drive tests build drives from QOR_DRIVES folders and a faked volume. The MFT test swaps in a
 * volume-data source and restores the default at the end.
 */
#include "engine/DiskInfo.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/NtfsVolume.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(DiskInfoSizeText, GigabytesWithDecimalsUpToOneHundred)
{
    // Exactly 100 GiB still gets three decimals; one byte more switches to whole gigabytes. 95386
    // MiB is 93.150390625 GiB, shown as 93.150.
    const struct
    {
        quint64 bytes;
        const char* text;
    } rows[] = {
        {quint64(100) << 30, "100.000 Gb"},
        {(quint64(100) << 30) + 1, "100 Gb"},
        {quint64(465) << 30, "465 Gb"},
        {(quint64(465) << 30) + (quint64(1) << 29), "465 Gb"},  // whole gigabytes, cut, not rounded
        {quint64(95386) << 20, "93.150 Gb"},
        {0, "0.000 Gb"},
        {(quint64(1) << 20) - 1, "0.000 Gb"},  // below 1 MiB nothing shows
    };
    for (const auto& row : rows)
        EXPECT_EQ(DiskInfo::sizeText(row.bytes), QString::fromLatin1(row.text)) << row.bytes;
}

class DiskInfoRecords : public ::testing::Test
{
protected:
    // D and E are mapped to folders in the test's world; forgetting the kept list makes the next
    // lookup read QOR_DRIVES afresh.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(env.path() + "/d"));
        ASSERT_TRUE(QDir().mkpath(env.path() + "/e"));
        env.setVar("QOR_DRIVES", QStringLiteral("D=%1/d;E=%1/e").arg(env.path()));
        forgetFixedDrives();
    }
    // Forgets again so the next test does not inherit this test's drive list.
    void TearDown() override { forgetFixedDrives(); }

    qortest::ScopedTestEnvironment env;
};

TEST_F(DiskInfoRecords, DescribeEachFixedDriveInOrder)
{
    enginetest::ScopedFaultyFileSystem faulty;
    platform::VolumeInfo volume;
    volume.label = QString();
    volume.fileSystem = QStringLiteral("NTFS");
    volume.driveType = win::DRIVE_FIXED;
    volume.totalBytes = quint64(465) << 30;
    volume.freeBytes = quint64(100) << 30;
    volume.freeBytesToCaller = quint64(90) << 30;
    faulty.fs.setVolume(volume);

    // Drive 1 is C: at the test root; its empty label is shown as "Local Disk". The id runs with
    // the index: 1 gives 257 and 3 gives 259.
    const DiskInfo first(1);
    EXPECT_EQ(first.id(), 257);
    EXPECT_EQ(first.driveLetter(), "C:");
    EXPECT_EQ(first.rootPath(), env.root());
    EXPECT_EQ(first.volumeLabel(), "Local Disk");
    EXPECT_EQ(first.typeText(), "Local Disk");
    EXPECT_EQ(first.fileSystem(), "NTFS");
    EXPECT_EQ(first.totalSize(), "465 Gb");
    EXPECT_EQ(first.freeSize(), "100.000 Gb");  // all free bytes, not only the caller's

    volume.label = QStringLiteral("DATA");
    faulty.fs.setVolume(volume);
    // Drives come in letter order after C:, so index 3 is E:.
    const DiskInfo third(3);
    EXPECT_EQ(third.id(), 259);
    EXPECT_EQ(third.driveLetter(), "E:");
    EXPECT_EQ(third.rootPath(), env.path() + "/e");
    EXPECT_EQ(third.volumeLabel(), "DATA");

    // Only three drives exist, so index 4 has no root and wiping its free space with a null
    // argument returns 1.
    const DiskInfo none(4);
    EXPECT_EQ(none.id(), 260);
    EXPECT_TRUE(none.rootPath().isEmpty());
    EXPECT_EQ(DiskInfo(4).wipeFreeSpace(nullptr, WIPE_ZEROS, WIPE_ZEROS), 1);
}

// The list is made once and kept, as the drives of a running system do not
// change under it.
TEST_F(DiskInfoRecords, CountIsKeptForTheProcess)
{
    EXPECT_EQ(countFixedDrives(), 3);
    env.setVar("QOR_DRIVES", QString());
    EXPECT_EQ(countFixedDrives(), 3);
    forgetFixedDrives();
    EXPECT_EQ(countFixedDrives(), 1);  // C: alone
}

TEST(MftRecordCount, ValidLengthOverRecordSize)
{
    const struct
    {
        bool readable;
        quint32 recordSize;
        quint64 validLength;
        quint32 count;
        quint32 size;
    } rows[] = {
        {true, 1024, 27648, 27, 1024},
        {true, 4096, 4096 * 1000 + 5, 1000, 4096},
        {true, 0, 27648, 0, 0},  // no record size: nothing to divide by
        {false, 1024, 27648, 0, 0},
    };
    for (const auto& row : rows) {
        // The lambda holds row by reference, so each pass answers with the current row; the MFT
        // path is passed through unchanged.
        platform::setNtfsVolumeDataSource([&row](const QString& root, platform::NtfsVolumeData* out) {
            EXPECT_EQ(root, "/volume");
            out->bytesPerFileRecordSegment = row.recordSize;
            out->mftValidDataLength = row.validLength;
            return row.readable;
        });
        // Starts at 77 so the zero rows prove that the size is overwritten even when nothing is
        // counted.
        quint32 size = 77;
        // The count is truncated: 4096 * 1000 + 5 bytes over 4096-byte records gives 1000.
        EXPECT_EQ(queryMftRecordCount("/volume", &size), row.count);
        EXPECT_EQ(size, row.size);
    }
    platform::setNtfsVolumeDataSource(nullptr);
}

}  // namespace
