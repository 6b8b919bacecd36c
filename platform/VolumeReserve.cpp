/*
 * Works out how much of a volume's free space a caller cannot use, from statvfs and ext4's sysfs
 * files: reservedFreeBytes reads the clusters ext4 holds back from everyone,
 * administratorReservedBytes takes those out of the gap between free and available blocks, and
 * syncVolume passes to the file-system layer.
 */
#include "platform/VolumeReserve.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

quint64 reservedFreeBytes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    struct statvfs vfs;
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || ::statvfs(native.constData(), &vfs) != 0)
        return 0;
    // ext4 names its folder in /sys/fs/ext4 after the block device, as the
    // kernel names it (dm-0, not the mapper's link).
    const QString device = QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev)))
                               .canonicalFilePath();
    if (device.isEmpty())
        return 0;
    QFile reserve(QStringLiteral("/sys/fs/ext4/%1/reserved_clusters").arg(QFileInfo(device).fileName()));
    if (!reserve.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // Text that is no number counts as nothing held back; clusters are scaled by f_bsize.
    const quint64 clusters = reserve.readAll().trimmed().toULongLong(&ok);
    return ok ? clusters * vfs.f_bsize : 0;
}

quint64 administratorReservedBytes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct statvfs vfs;
    // Root may write the kept-back blocks, so for root nothing is reserved.
    if (::geteuid() == 0 || native.isEmpty() || ::statvfs(native.constData(), &vfs) != 0 || vfs.f_bfree <= vfs.f_bavail)
        return 0;
    const quint64 kept = quint64(vfs.f_bfree - vfs.f_bavail) * vfs.f_frsize;
    const quint64 fromEveryone = reservedFreeBytes(path);
    // Example: bfree 1000, bavail 900, frsize 4096 keep 409600 bytes; with 100000 held back by
    // ext4, 309600 remain, and a larger hold gives 0, never a wrapped value.
    return kept > fromEveryone ? kept - fromEveryone : 0;
}

FsStatus syncVolume(const Directory& dir)
{
    return fileSystem().syncVolume(dir);
}

}  // namespace platform
