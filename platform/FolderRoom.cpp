/*
 * Tells whether a folder can take a new file of a given size, as 0 or an errno value. It first
 * creates an unnamed O_TMPFILE file there and reserves the bytes with posix_fallocate, which tests
 * permission, quota and space in one step; the file vanishes on close. Where the file system lacks
 * either step, it falls back to statvfs (read-only flag, free blocks) and an access check for
 * writing.
 */
#include "platform/FolderRoom.h"

#include <QFile>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

namespace {

int freeSpaceAllows(const QString& folder, qint64 bytes)
{
    struct statvfs vfs
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0)
        return errno;
    if (vfs.f_flag & ST_RDONLY)
        return EROFS;
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return errno;
    // The blocks kept for the superuser are the superuser's to use.
    const unsigned long long blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
    return blocks * vfs.f_frsize >= static_cast<unsigned long long>(bytes) ? 0 : ENOSPC;
}

}  // namespace

int roomForNewFile(const QString& folder, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // The file systems that have no unnamed files.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return freeSpaceAllows(folder, bytes);
        return errno;
    }
    // A size of 0 or less only tests that a file can be created.
    int error = bytes > 0 ? ::posix_fallocate(fd, 0, bytes) : 0;
    ::close(fd);
    // A file system that cannot reserve space is judged by its free space instead.
    if (error == EOPNOTSUPP || error == EINVAL)
        error = freeSpaceAllows(folder, bytes);
    return error;
}

}  // namespace platform
