#pragma once

// FSCTL_GET_NTFS_VOLUME_DATA, as far as the free-space wipe needs it: the
// size of one record of the master file table and how much of the table is
// in use. On Linux an NTFS volume is mounted through ntfs-3g or ntfs3; the
// numbers are read from the block device it is mounted from (its boot sector
// and the table's own first record), which needs the rights to read that
// device, as opening a volume on Windows needs administrator rights.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

struct NtfsVolumeData
{
    quint32 bytesPerFileRecordSegment = 0;  // the size of one table record
    quint64 mftValidDataLength = 0;         // bytes of the table in use
};

// The data of the NTFS volume holding `root`. False when it is not an NTFS
// volume, its device cannot be read, or what the device holds does not make
// sense (every field is checked before it is used).
bool queryNtfsVolumeData(const QString& root, NtfsVolumeData* out);

// The same from a device or an image file of an NTFS volume.
bool readNtfsVolumeData(const QString& devicePath, NtfsVolumeData* out);
// True when the device or image file starts with an NTFS boot sector.
bool isNtfsDevice(const QString& devicePath);

// Tests answer for every volume; a null function restores the real query.
void setNtfsVolumeDataSource(std::function<bool(const QString& root, NtfsVolumeData* out)> source);

}  // namespace platform
