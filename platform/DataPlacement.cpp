#include "platform/DataPlacement.h"

#include "platform/MountInfo.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace platform {

namespace {

constexpr quint64 kBcachefsMagic = 0xca451a4e;
constexpr quint64 kZfsMagic = 0x2fc12fc1;
constexpr quint64 kNilfsMagic = 0x3434;
constexpr quint64 kNtfsMagic = 0x5346544e;  // both of the kernel's drivers

// Extents a pass cannot rewrite where they lie: shared with another file or
// a snapshot, kept in the file system's own tree (inline, tail-packed) or
// stored encoded (compressed).
constexpr quint32 kMovingFlags =
    FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL | FIEMAP_EXTENT_ENCODED;
// Extents whose place on the disk is not known (yet), or that hold nothing
// of the file.
constexpr quint32 kPlacelessFlags = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_UNWRITTEN;

// File systems that rewrite a file's blocks where they are, whatever the
// file (memory-backed ones have no blocks to leave).
bool overwritesInPlace(quint64 magic)
{
    switch (magic) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case kNtfsMagic:
        return true;
    default:
        return false;
    }
}

bool anyFlag(const QList<PhysicalExtent>& extents, quint32 flags)
{
    for (const PhysicalExtent& extent : extents) {
        if (extent.flags & flags)
            return true;
    }
    return false;
}

quint64 fileSystemMagic(int fd, bool* known)
{
    struct statfs fs;
    *known = ::fstatfs(fd, &fs) == 0;
    return *known ? quint64(static_cast<unsigned long>(fs.f_type)) : 0;
}

// Every extent of the file, in order; false when FIEMAP cannot list them
// (or there are more than this code keeps). With `sync` the file's dirty
// pages are written first, so that the extents are where they will stay.
bool extentsOf(int fd, bool sync, QList<PhysicalExtent>* out)
{
    constexpr unsigned kBatch = 128;
    constexpr qsizetype kMostExtents = 1 << 16;
    out->clear();
    // quint64 elements keep the structure aligned.
    std::vector<quint64> buffer((sizeof(struct fiemap) + kBatch * sizeof(struct fiemap_extent)) / sizeof(quint64) + 1);
    auto* map = reinterpret_cast<struct fiemap*>(buffer.data());
    quint64 start = 0;
    for (bool first = true;; first = false) {
        std::memset(buffer.data(), 0, buffer.size() * sizeof(quint64));
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = sync && first ? FIEMAP_FLAG_SYNC : 0;
        map->fm_extent_count = kBatch;
        int r;
        do {
            r = ::ioctl(fd, FS_IOC_FIEMAP, map);
        } while (r != 0 && errno == EINTR);
        if (r != 0)
            return false;
        if (map->fm_mapped_extents == 0)
            return true;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const struct fiemap_extent& e = map->fm_extents[i];
            out->append({e.fe_logical, e.fe_physical, e.fe_length, e.fe_flags});
            if (e.fe_flags & FIEMAP_EXTENT_LAST)
                return true;
        }
        if (out->size() > kMostExtents)
            return false;
        const PhysicalExtent& last = out->last();
        if (last.length == 0 || last.logical + last.length <= start)
            return true;  // no progress: take what came
        start = last.logical + last.length;
    }
}

bool isNoCow(int fd)
{
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_NOCOW_FL);
}

// The mount point of an ext4 volume whose journal keeps file data, for a
// file on it; empty otherwise. Asked of the mount table only for a file that
// cannot be written directly, as every file there is (its data goes through
// the journal): the others pay no more than one statx.
QString dataJournalOf(int fd)
{
    struct statx sx;
    std::memset(&sx, 0, sizeof sx);
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN) &&
        sx.stx_dio_offset_align != 0)
        return QString();
    QString mountPoint;
    return journalsFileData(fd, &mountPoint) ? mountPoint : QString();
}

bool isCopyOnWriteType(quint64 magic)
{
    return magic == BTRFS_SUPER_MAGIC || magic == kBcachefsMagic || magic == kZfsMagic || magic == kNilfsMagic;
}

}  // namespace

DataPlacement::Landing landingOf(quint64 magic, bool noCow, bool told, const QList<PhysicalExtent>& extents)
{
    using Landing = DataPlacement::Landing;
    if (overwritesInPlace(magic))
        return Landing::InPlace;
    if (told && extents.isEmpty())
        return Landing::InPlace;
    if (isCopyOnWriteType(magic)) {
        // A NOCOW file is rewritten in place, unless its extents must be
        // copied all the same (shared, inline, compressed), or the file
        // system decides so when it writes (a block group being moved):
        // its extents are compared after the first pass.
        if (magic == BTRFS_SUPER_MAGIC && noCow && told && !anyFlag(extents, kMovingFlags))
            return Landing::Watch;
        return Landing::Elsewhere;
    }
    if (!told)
        return Landing::InPlace;  // nothing to go by: as ever
    if (anyFlag(extents, kMovingFlags))
        return Landing::Elsewhere;
    // XFS writes a new copy only of what another file shares.
    if (magic == XFS_SUPER_MAGIC)
        return Landing::InPlace;
    return Landing::Watch;
}

bool samePlace(const QList<PhysicalExtent>& before, const QList<PhysicalExtent>& after, quint64 size)
{
    for (const PhysicalExtent& old : before) {
        if (old.flags & kPlacelessFlags)
            continue;
        const quint64 end = qMin(size, old.logical + old.length);
        quint64 at = old.logical;
        while (at < end) {
            const PhysicalExtent* now = nullptr;
            for (const PhysicalExtent& candidate : after) {
                if (candidate.logical <= at && at < candidate.logical + candidate.length) {
                    now = &candidate;
                    break;
                }
            }
            if (!now || (now->flags & kPlacelessFlags) ||
                now->physical + (at - now->logical) != old.physical + (at - old.logical))
                return false;
            at = qMin(end, now->logical + now->length);
        }
    }
    return true;
}

DataPlacement placementOf(int fd)
{
    DataPlacement placement;
    bool known = false;
    const quint64 magic = fileSystemMagic(fd, &known);
    struct stat st;
    if (!known || ::fstat(fd, &st) != 0)
        return placement;  // nothing to go by: as ever
    placement.size = quint64(st.st_size);
    if (magic == EXT4_SUPER_MAGIC)
        placement.journal = dataJournalOf(fd);
    if (overwritesInPlace(magic))
        return placement;
    QList<PhysicalExtent> extents;
    const bool told = extentsOf(fd, false, &extents);
    placement.landing = landingOf(magic, magic == BTRFS_SUPER_MAGIC && isNoCow(fd), told, extents);
    if (placement.landing == DataPlacement::Landing::Watch)
        placement.extents = extents;
    return placement;
}

bool keptPlacement(int fd, const DataPlacement& before)
{
    if (before.landing != DataPlacement::Landing::Watch)
        return before.landing == DataPlacement::Landing::InPlace;
    QList<PhysicalExtent> after;
    if (!extentsOf(fd, true, &after))
        return true;
    return samePlace(before.extents, after, before.size);
}

bool rewritesStreamsInPlace(int fd)
{
    bool known = false;
    const quint64 magic = fileSystemMagic(fd, &known);
    if (!known)
        return false;
    // ntfs-3g keeps a stream as a named data attribute and writes a value
    // of the same size over it.
    return magic == EXT4_SUPER_MAGIC || (magic == FUSE_SUPER_MAGIC && onNtfsThroughFuse(fd));
}

}  // namespace platform
