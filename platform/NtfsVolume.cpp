/*
 * Reads an NTFS volume's record size and the used length of its master file table straight from
 * the device. The flow is: the boot sector's geometry fields are checked, then the table's first
 * record is read at its cluster and its update-sequence fixups are undone. The record's attributes
 * are then walked to the unnamed data attribute. queryNtfsVolumeData first asks a test source
 * copied out under a mutex, else finds the device through mountOf.
 */
#include "platform/NtfsVolume.h"

#include "platform/MountInfo.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>

namespace platform {

namespace {

constexpr int kBootSectorSize = 512;
// The update sequence of a record protects every 512-byte stride, whatever
// the sector size.
constexpr int kFixupStride = 512;
constexpr quint32 kAttributeData = 0x80;
constexpr quint32 kAttributeEnd = 0xFFFFFFFFu;

QMutex sourceMutex;
std::function<bool(const QString&, NtfsVolumeData*)> dataSource;

quint16 u16(const QByteArray& b, int at)
{
    // Little-endian assembly: bytes 0x00 0x02 give 0x0200, 512; the wider readers build on this
    // one.
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

quint32 u32(const QByteArray& b, int at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

quint64 u64(const QByteArray& b, int at)
{
    return quint64(u32(b, at)) | quint64(u32(b, at + 4)) << 32;
}

bool isPowerOfTwo(quint64 v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

bool readBootSector(QFile& device, QByteArray* boot)
{
    *boot = device.read(kBootSectorSize);
    // Only a full 512-byte read whose eight bytes at offset 3 match counts.
    return boot->size() == kBootSectorSize && boot->mid(3, 8) == "NTFS    ";
}

// Replaces the last two bytes of every stride with the saved ones, after
// checking that each still holds the sequence number (a torn record fails).
bool applyFixups(QByteArray* record)
{
    const int size = record->size();
    const int offset = u16(*record, 4);
    const int count = u16(*record, 6);
    // There is one entry for the sequence number plus one per stride. For example, a 1024-byte
    // record has 2 strides, so count must be 3, with the array starting past the header fields at
    // 4 and 6 and fitting in the record.
    if (count != size / kFixupStride + 1 || offset < 8 || offset + 2 * count > size)
        return false;
    const char s0 = record->at(offset);
    const char s1 = record->at(offset + 1);
    for (int i = 1; i < count; ++i) {
        // For i = 1 the checked pair is bytes 510 and 511.
        const int end = i * kFixupStride - 2;
        if (record->at(end) != s0 || record->at(end + 1) != s1)
            return false;
        (*record)[end] = record->at(offset + 2 * i);
        (*record)[end + 1] = record->at(offset + 2 * i + 1);
    }
    return true;
}

}  // namespace

bool isNtfsDevice(const QString& devicePath)
{
    QFile device(devicePath);
    QByteArray boot;
    return device.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && readBootSector(device, &boot);
}

bool readNtfsVolumeData(const QString& devicePath, NtfsVolumeData* out)
{
    *out = NtfsVolumeData();
    QFile device(devicePath);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QByteArray boot;
    if (!readBootSector(device, &boot))
        return false;

    const quint32 bytesPerSector = u16(boot, 0x0B);
    if (!isPowerOfTwo(bytesPerSector) || bytesPerSector < 256 || bytesPerSector > 4096)
        return false;
    const quint8 rawSectorsPerCluster = quint8(boot[0x0D]);
    quint32 sectorsPerCluster = rawSectorsPerCluster;
    // Values above 0x80 are negative exponents. For example, 0xF4 gives 256 - 244 = 12, so 4096
    // sectors; 0x80 itself is a plain count of 128.
    if (rawSectorsPerCluster > 0x80) {
        const int shift = 256 - rawSectorsPerCluster;  // written as a negative power of two
        if (shift > 16)
            return false;
        sectorsPerCluster = 1u << shift;
    }
    if (!isPowerOfTwo(sectorsPerCluster))
        return false;
    const quint64 clusterSize = quint64(bytesPerSector) * sectorsPerCluster;
    // This caps the cluster at 2 MiB; for example, 512 * 8 = 4096 passes.
    if (clusterSize > (quint64(1) << 21))
        return false;

    // A negative byte gives a record of 2 to the power of its magnitude: -10 gives 1024 bytes. A
    // positive one counts clusters.
    const qint8 clustersPerRecord = qint8(boot[0x40]);
    quint64 recordSize = 0;
    if (clustersPerRecord < 0) {
        const int shift = -clustersPerRecord;
        if (shift > 16)
            return false;
        recordSize = quint64(1) << shift;
    } else {
        recordSize = quint64(clustersPerRecord) * clusterSize;
    }
    // Between 512 and 64 KiB and a power of two, the record divides into whole fixup strides and
    // its size fits the int cast below.
    if (!isPowerOfTwo(recordSize) || recordSize < quint64(kFixupStride) || recordSize > 65536)
        return false;

    const quint64 mftCluster = u64(boot, 0x30);
    // With clusters at most 2^21 bytes, the cap keeps the offset product from wrapping 64 bits.
    if (mftCluster == 0 || mftCluster > (quint64(1) << 42))
        return false;
    const quint64 mftOffset = mftCluster * clusterSize;
    if (!device.seek(qint64(mftOffset)))
        return false;
    QByteArray record = device.read(qint64(recordSize));
    // Fixups are undone before any attribute is parsed, since stride-end bytes hold the sequence
    // number until then.
    if (record.size() != int(recordSize) || !record.startsWith("FILE") || !applyFixups(&record))
        return false;

    // Capping the used length at the record size keeps the walk inside the bytes read.
    const quint32 used = qMin<quint32>(u32(record, 0x18), quint32(recordSize));
    quint32 at = u16(record, 0x14);
    while (at + 16 <= used) {
        const quint32 type = u32(record, int(at));
        if (type == kAttributeEnd)
            break;
        const quint32 length = u32(record, int(at + 4));
        // A length of at least 16 makes each step advance, and the upper bound keeps the attribute
        // inside the used bytes.
        if (length < 16 || length > used - at)
            return false;
        const bool nonResident = record.at(int(at + 8)) != 0;
        const quint8 nameLength = quint8(record.at(int(at + 9)));
        if (type == kAttributeData && nameLength == 0) {
            // The table's content is always non-resident; its header holds
            // the allocated, the data and the initialised ("valid") size.
            if (!nonResident || length < 0x40)
                return false;
            out->bytesPerFileRecordSegment = quint32(recordSize);
            // Reading 8 bytes at 0x38 relies on the length of at least 0x40 checked above.
            out->mftValidDataLength = u64(record, int(at + 0x38));
            return true;
        }
        at += length;
    }
    return false;
}

bool queryNtfsVolumeData(const QString& root, NtfsVolumeData* out)
{
    *out = NtfsVolumeData();
    // The source is copied out so it runs without the lock held, and may itself call
    // setNtfsVolumeDataSource without deadlocking on the non-recursive mutex.
    std::function<bool(const QString&, NtfsVolumeData*)> source;
    {
        QMutexLocker lock(&sourceMutex);
        source = dataSource;
    }
    if (source)
        return source(root, out);
    QString type, device;
    // Only a source that is an absolute path, such as a block device, is read; whether it holds
    // NTFS is left to the boot-sector check.
    if (!mountOf(root, &type, &device) || !device.startsWith('/'))
        return false;
    return readNtfsVolumeData(device, out);
}

void setNtfsVolumeDataSource(std::function<bool(const QString& root, NtfsVolumeData* out)> source)
{
    QMutexLocker lock(&sourceMutex);
    dataSource = std::move(source);
}

}  // namespace platform
