#include "platform/NtfsVolume.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <functional>

namespace {

constexpr int kRecordSize = 1024;
constexpr qint64 kMftOffset = 4 * 4096;
// Placed so that the valid length (at +0x38) spans the end of the first
// 512-byte stride, which the update sequence protects.
constexpr int kDataAttribute = 0x1C0;
constexpr quint64 kValidLength = 27 * 1024;

void put16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, quint32 v)
{
    put16(b, at, quint16(v & 0xFFFF));
    put16(b, at + 2, quint16(v >> 16));
}
void put64(QByteArray& b, int at, quint64 v)
{
    put32(b, at, quint32(v & 0xFFFFFFFFu));
    put32(b, at + 4, quint32(v >> 32));
}

struct Image
{
    QByteArray boot = QByteArray(512, '\0');
    QByteArray record = QByteArray(kRecordSize, '\0');
};

// A boot sector (512-byte sectors, 8 per cluster, the table at cluster 4,
// 1 KiB records) and the table's first record: a 0x10 attribute, then the
// unnamed non-resident data attribute, then the end mark.
Image goodImage()
{
    Image image;
    image.boot.replace(3, 8, "NTFS    ");
    put16(image.boot, 0x0B, 512);
    image.boot[0x0D] = 8;
    put64(image.boot, 0x30, 4);
    image.boot[0x40] = char(0xF6);  // -10: 2^10 bytes per record

    QByteArray& r = image.record;
    r.replace(0, 4, "FILE");
    put16(r, 4, 0x30);  // update sequence offset
    put16(r, 6, 3);     // its count: the number and one entry per 512 bytes
    put16(r, 0x14, 0x38);
    put32(r, 0x18, 0x200 + 0x48);
    put32(r, 0x38, 0x10);
    put32(r, 0x3C, kDataAttribute - 0x38);
    put32(r, kDataAttribute, 0x80);
    put32(r, kDataAttribute + 4, 0x48);
    r[kDataAttribute + 8] = 1;  // non-resident
    r[kDataAttribute + 9] = 0;  // unnamed
    put64(r, kDataAttribute + 0x28, 32768);
    put64(r, kDataAttribute + 0x30, kValidLength);
    put64(r, kDataAttribute + 0x38, kValidLength);
    put32(r, kDataAttribute + 0x48, 0xFFFFFFFFu);
    return image;
}

// What the disk holds: the last two bytes of each stride moved into the
// update sequence and replaced by its number.
QByteArray protect(QByteArray record)
{
    const quint16 number = 0x0007;
    for (int i = 1; i <= kRecordSize / 512; ++i) {
        const int end = i * 512 - 2;
        record[0x30 + 2 * i] = record[end];
        record[0x30 + 2 * i + 1] = record[end + 1];
        put16(record, end, number);
    }
    put16(record, 0x30, number);
    return record;
}

bool writeImage(const QString& path, const QByteArray& boot, const QByteArray& record)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray data(int(kMftOffset) + kRecordSize, '\0');
    data.replace(0, boot.size(), boot);
    data.replace(int(kMftOffset), record.size(), record);
    return file.write(data) == data.size();
}

TEST(NtfsVolume, ReadsRecordSizeAndValidLengthThroughTheUpdateSequence)
{
    qortest::ScopedTestEnvironment env;
    const Image image = goodImage();
    const QString path = env.path() + "/ntfs.img";
    ASSERT_TRUE(writeImage(path, image.boot, protect(image.record)));
    EXPECT_TRUE(platform::isNtfsDevice(path));
    platform::NtfsVolumeData data;
    ASSERT_TRUE(platform::readNtfsVolumeData(path, &data));
    EXPECT_EQ(data.bytesPerFileRecordSegment, 1024u);
    EXPECT_EQ(data.mftValidDataLength, kValidLength);
}

// Anything that does not make sense gives no numbers, never a read past the
// record.
TEST(NtfsVolume, RefusesWhatDoesNotMakeSense)
{
    qortest::ScopedTestEnvironment env;
    struct Row
    {
        const char* why;
        std::function<void(QByteArray& boot, QByteArray& record)> damageBefore;  // before protection
        std::function<void(QByteArray& record)> damageAfter;                     // as on the disk
    };
    const Row rows[] = {
        {"not NTFS", [](QByteArray& b, QByteArray&) { b.replace(3, 8, "EXFAT   "); }, nullptr},
        {"no record size", [](QByteArray& b, QByteArray&) { b[0x40] = 0; }, nullptr},
        {"records of 64 KiB * 8 clusters", [](QByteArray& b, QByteArray&) { b[0x40] = 64; }, nullptr},
        {"odd sector size", [](QByteArray& b, QByteArray&) { put16(b, 0x0B, 500); }, nullptr},
        {"table beyond the device", [](QByteArray& b, QByteArray&) { put64(b, 0x30, 1000000); }, nullptr},
        {"bad record", [](QByteArray&, QByteArray& r) { r.replace(0, 4, "BAAD"); }, nullptr},
        {"torn record", nullptr, [](QByteArray& r) { r[1022] = 0x55; }},
        {"update sequence too long", nullptr, [](QByteArray& r) { put16(r, 6, 9); }},
        {"attribute runs past the record", [](QByteArray&, QByteArray& r) { put32(r, 0x3C, 5000); }, nullptr},
        {"attribute of length 0", [](QByteArray&, QByteArray& r) { put32(r, 0x3C, 0); }, nullptr},
        {"resident table data", [](QByteArray&, QByteArray& r) { r[kDataAttribute + 8] = 0; }, nullptr},
        {"only named data", [](QByteArray&, QByteArray& r) { r[kDataAttribute + 9] = 4; }, nullptr},
    };
    for (const Row& row : rows) {
        Image image = goodImage();
        if (row.damageBefore)
            row.damageBefore(image.boot, image.record);
        QByteArray disk = protect(image.record);
        if (row.damageAfter)
            row.damageAfter(disk);
        const QString path = env.path() + "/bad.img";
        ASSERT_TRUE(writeImage(path, image.boot, disk));
        platform::NtfsVolumeData data;
        EXPECT_FALSE(platform::readNtfsVolumeData(path, &data)) << row.why;
        EXPECT_EQ(data.bytesPerFileRecordSegment, 0u) << row.why;
    }
    platform::NtfsVolumeData data;
    EXPECT_FALSE(platform::readNtfsVolumeData(env.path() + "/missing.img", &data));
}

// A volume made by the real formatter, where ntfs-3g's mkntfs is installed.
TEST(NtfsVolume, ReadsAFreshlyFormattedVolume)
{
    const QString mkntfs = QStandardPaths::findExecutable("mkntfs", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (mkntfs.isEmpty())
        GTEST_SKIP() << "mkntfs not found (ntfs-3g)";
    qortest::ScopedTestEnvironment env;
    const QString path = env.path() + "/fresh.img";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(8 << 20));
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(mkntfs, {"-q", "-F", "-f", path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    platform::NtfsVolumeData data;
    ASSERT_TRUE(platform::readNtfsVolumeData(path, &data));
    EXPECT_EQ(data.bytesPerFileRecordSegment, 1024u);
    // The system files take the first 16 records and more.
    EXPECT_GE(data.mftValidDataLength, 16u * 1024u);
    EXPECT_EQ(data.mftValidDataLength % 1024, 0u);
}

}  // namespace
