/*
 * Overwrites an open regular file in place through a descriptor the object owns and closes. The
 * constructor calls overwriteUnits to learn the write unit and block size, and to drop O_DIRECT
 * where direct I/O cannot be used. writeAt writes with pwrite at absolute offsets, leaving the
 * file offset alone, and drops O_DIRECT itself if a direct write is refused. dataExtentsOf tells
 * which runs hold data, and sync flushes the data with fdatasync.
 */
#include "platform/LinuxOverwriteFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

void overwriteUnits(int fd, bool* direct, quint32* sector, quint32* cluster)
{
    *sector = kDefaultSectorSize;
    struct statx sx;
    std::memset(&sx, 0, sizeof sx);
    // If statx fails or does not report DIOALIGN, *direct stays as given and the sector stays at
    // the default.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN)) {
        // An offset alignment of 0 means the file system gives no direct I/O for this file, and a
        // memory alignment above 4096 is not taken either.
        if (sx.stx_dio_offset_align == 0 || sx.stx_dio_mem_align > 4096) {
            *direct = false;
        } else {
            *sector = sx.stx_dio_offset_align;
        }
    }
    if (!*direct) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_DIRECT))
            ::fcntl(fd, F_SETFL, flags & ~O_DIRECT);
    }
    struct statvfs vfs;
    quint64 block = 0;
    if (::fstatvfs(fd, &vfs) == 0)
        block = vfs.f_bsize;
    if (block < *sector)
        block = *sector;
    // This rounds up to whole sectors: a 5000-byte block with 4096-byte sectors becomes 8192, and
    // a 4096-byte block with 512-byte sectors stays 4096.
    block = (block + *sector - 1) / *sector * *sector;
    *cluster = static_cast<quint32>(block);
}

QList<DataExtent> dataExtentsOf(int fd, quint64 length)
{
    QList<DataExtent> extents;
    if (length == 0)
        return extents;
    const QList<DataExtent> whole{{0, length}};
    struct stat st;
    // The offset is saved because SEEK_DATA and SEEK_HOLE move it, and it is put back before
    // returning.
    const off_t was = ::lseek(fd, 0, SEEK_CUR);
    if (was < 0 || ::fstat(fd, &st) != 0)
        return whole;
    const quint64 size = static_cast<quint64>(st.st_size);
    const quint64 end = qMin(length, size);
    bool told = true;
    for (quint64 at = 0; at < end;) {
        const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0) {
            // ENXIO: nothing but a hole up to the end.
            told = errno == ENXIO;
            break;
        }
        if (static_cast<quint64>(data) >= end)
            break;
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole <= data) {
            told = false;
            break;
        }
        const quint64 stop = qMin(static_cast<quint64>(hole), end);
        extents.append({static_cast<quint64>(data), stop - static_cast<quint64>(data)});
        at = stop;
    }
    ::lseek(fd, was, SEEK_SET);
    // Any other SEEK_DATA failure, or a hole that is not past its data, leaves the layout unknown,
    // so the whole range counts as data.
    if (!told)
        return whole;
    // Past the end there is no hole to keep: what the caller asked for is
    // written.
    if (length > size) {
        // For a size of 10000, a length of 12000 and runs {0,4096} and {8192,1808}, the last run
        // ends at the size and grows to {8192,3808}.
        if (!extents.isEmpty() && extents.last().offset + extents.last().length == size)
            extents.last().length += length - size;
        else
            extents.append({size, length - size});
    }
    return extents;
}

LinuxOverwriteFile::LinuxOverwriteFile(int fd, const QString& path, quint64 size, bool direct)
    : m_fd(fd), m_path(path), m_size(size), m_direct(direct)
{
    overwriteUnits(m_fd, &m_direct, &m_sector, &m_cluster);
}

LinuxOverwriteFile::~LinuxOverwriteFile()
{
    ::close(m_fd);
}

quint64 LinuxOverwriteFile::writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status)
{
    quint64 done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(m_fd, data + done, n - done, static_cast<off_t>(offset + done));
        if (r > 0) {
            done += static_cast<quint64>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // The same range is then retried buffered; if O_DIRECT cannot be removed, the EINVAL is
        // reported instead.
        if (r < 0 && errno == EINVAL && m_direct) {
            // Direct I/O refused this write after all: go on buffered.
            const int flags = ::fcntl(m_fd, F_GETFL);
            if (flags >= 0 && ::fcntl(m_fd, F_SETFL, flags & ~O_DIRECT) == 0) {
                m_direct = false;
                continue;
            }
        }
        *status = r < 0 ? FsStatus::fromErrno(errno) : FsStatus::refused(win::ERROR_WRITE_FAULT, "wrote nothing");
        return done;
    }
    *status = FsStatus::success();
    return done;
}

QList<DataExtent> LinuxOverwriteFile::dataExtents(quint64 length) const
{
    return dataExtentsOf(m_fd, length);
}

DataPlacement LinuxOverwriteFile::placement()
{
    return placementOf(m_fd);
}

bool LinuxOverwriteFile::keptPlacement(const DataPlacement& before)
{
    return platform::keptPlacement(m_fd, before);
}

FsStatus LinuxOverwriteFile::sync()
{
    int r;
    // fdatasync is retried for as long as it is interrupted by a signal.
    do {
        r = ::fdatasync(m_fd);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? FsStatus::success() : FsStatus::fromErrno(errno);
}

}  // namespace platform
