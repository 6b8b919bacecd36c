#pragma once

// Whether a pass over a file's data lands on the blocks that hold it (D61).
// A file system that writes copies elsewhere (copy-on-write, a log) keeps
// the old blocks as they were, only freed: a pass there destroys nothing.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

// A run of a file's data on the disk, as FIEMAP tells it (bytes).
struct PhysicalExtent
{
    quint64 logical = 0;
    quint64 physical = 0;
    quint64 length = 0;
    quint32 flags = 0;  // FIEMAP_EXTENT_*
};

// How the passes over one file land, as far as it can be told before the
// first of them.
struct DataPlacement
{
    enum class Landing {
        InPlace,    // on the data's own blocks (ext4; XFS where no other file shares them; or it cannot be told)
        Elsewhere,  // on new ones: copy-on-write (btrfs unless the file is NOCOW), extents shared with another
                    // file or a snapshot (a reflink), data kept inline or compressed
        Watch,      // perhaps: `extents` are where the data lies, to compare after the first pass
    };
    Landing landing = Landing::InPlace;
    quint64 size = 0;               // the file's size when asked
    QList<PhysicalExtent> extents;  // for Watch
    // Where the volume's journal keeps a copy of what is written to the file
    // (ext4 mounted data=journal): its mount point; empty when it does not.
    QString journal;
};

// The landing for a file from the facts about it: its file system's type
// (statfs; btrfs, bcachefs, ZFS and NILFS copy on write), whether it is
// marked NOCOW (FS_NOCOW_FL), and its extents (`told` false when FIEMAP
// could not list them). A file with no extents at all holds nothing on the
// disk: whatever the file system, nothing is left there.
DataPlacement::Landing landingOf(quint64 magic, bool noCow, bool told, const QList<PhysicalExtent>& extents);

// Whether every byte of the first `size` bytes that `before` placed on the
// disk still lies on the same block in `after`. Runs whose place was not
// known (delayed allocation, unwritten ones) hold nothing of the file.
bool samePlace(const QList<PhysicalExtent>& before, const QList<PhysicalExtent>& after, quint64 size);

// For an open file, before its first pass.
DataPlacement placementOf(int fd);
// After a pass (what was written is flushed to the disk first): whether the
// file's data still lies where `before` found it. True where it was to be
// in place anyway, or when it cannot be told.
bool keptPlacement(int fd, const DataPlacement& before);
// Whether the file system rewrites a stream (a user extended attribute) of
// the same size in place: ext4 and NTFS through ntfs-3g do; the others
// (XFS, btrfs) write the value anew and free the old one as it was.
bool rewritesStreamsInPlace(int fd);

}  // namespace platform
