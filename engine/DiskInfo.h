#pragma once

// One fixed drive of the platform layer (QOR_DRIVES, else C: alone) as the
// free-disk-space category shows it, and the wipe of its free space: fill
// files of zeros in a folder of their own until the disk is full (past the
// first "disk full", to the last block; what the file system keeps from
// every process, and from a user who is not root what it keeps for the
// administrator, is told with its size), each then wiped and removed; on
// NTFS, with administrator rights and the option on, small files that take
// up the unused records of the master file table are wiped the same way. The
// fill folder and its files are always removed at the end, after a stop too.

#include "engine/wipe/WipeAlgorithmId.h"

#include <QString>

#include <functional>

class MainWindowView;
class WipingThread;

class DiskInfo
{
public:
    // A free-space fill file holds up to this much.
    static constexpr quint64 kFillFileSize = quint64(64) << 20;
    // An MFT fill file is the record size less this, so that it stays inside
    // its record: room for two file names of the longest random length the
    // wiper uses next to the fill folder.
    static constexpr quint32 kMftNameRoom = 488;
    // The files of the MFT fill between two looks at the table.
    static constexpr int kMftRecheckInterval = 20;

    // The n-th fixed drive (1-based). The main window, when there is one, is
    // asked for "checkBox_WipeMFT" by a wipe that runs without a worker. A
    // number with no drive gives a record with no root, whose wipe does
    // nothing.
    explicit DiskInfo(int number, MainWindowView* mainWindow = nullptr);

    // 256 + the number: 257 for the first drive.
    int id() const { return m_id; }
    // "93.150 Gb", "465 Gb" (see sizeText); taken once, never refreshed.
    QString totalSize() const { return m_totalSize; }
    QString freeSize() const { return m_freeSize; }
    // "C:"
    QString driveLetter() const { return m_driveLetter; }
    // The volume label, "Local Disk" when it has none.
    QString volumeLabel() const { return m_volumeLabel; }
    // "NTFS", "FAT32", "ext4", ...
    QString fileSystem() const { return m_fileSystem; }
    // Always "Local Disk".
    QString typeText() const { return m_typeText; }
    // The host folder that plays the drive's root.
    QString rootPath() const { return m_rootPath; }

    // Wipes the drive's free space with `spaceId` and, where the conditions
    // hold, its unused MFT records with `mftId`. With a worker: its snapshot
    // says whether to wipe the MFT records, progress and problem lines go
    // through it and its stop request is polled per file; without one it
    // cannot be stopped and lines go straight to the log at level 2.
    // Returns 1.
    int wipeFreeSpace(WipingThread* thread, WipeAlgorithmId spaceId, WipeAlgorithmId mftId);

    // "%1 Gb": up to 100 GiB (bytes >> 20) / 1024 with three decimals
    // ("100.000 Gb"), above that bytes >> 30 as a whole number ("465 Gb").
    static QString sizeText(quint64 bytes);

    // Tests: called with the fill folder's path once the fill has gone as far
    // as it can, before its files are wiped and removed. Empty: none.
    static void setFillEndedHook(std::function<void(const QString& folder)> hook);
    // Tests: wipeFreeSpace calls this in its place and returns its result, so
    // that a test of a caller fills no disk. Empty: the real wipe.
    using WipeFreeSpaceStandIn =
        std::function<int(const DiskInfo& drive, WipingThread* thread, WipeAlgorithmId spaceId, WipeAlgorithmId mftId)>;
    static void setWipeFreeSpaceStandIn(WipeFreeSpaceStandIn standIn);

private:
    int m_id = 0;
    QString m_totalSize;
    QString m_freeSize;
    QString m_driveLetter;
    QString m_volumeLabel;
    QString m_fileSystem;
    QString m_typeText;
    QString m_rootPath;
    MainWindowView* m_mainWindow = nullptr;
};

// The number of fixed drives, from a list made on the first call and kept for
// the life of the process.
int countFixedDrives();
// Tests that change QOR_DRIVES make the next countFixedDrives() list again.
void forgetFixedDrives();

// The number of records of the master file table of the NTFS volume holding
// `root` (its valid data length over the record size) and, in *recordSize,
// the size of one record. 0 on any failure, also where the volume's table
// cannot be read.
quint32 queryMftRecordCount(const QString& root, quint32* recordSize);
