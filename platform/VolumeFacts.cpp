#include "platform/VolumeFacts.h"

#include "platform/MountInfo.h"
#include "platform/NtfsVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

QString labelOf(const QString& source)
{
    if (!source.startsWith('/'))
        return QString();
    const QString device = QFileInfo(source).canonicalFilePath();
    QDir labels(QStringLiteral("/dev/disk/by-label"));
    const QStringList names = labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (QFileInfo(labels.filePath(name)).canonicalFilePath() == device)
            return decodeLabelName(name);
    }
    return QString();
}

bool isRemovable(dev_t device)
{
    const QString base = QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    QFile own(base + "/removable");
    if (!own.exists())
        own.setFileName(base + "/../removable");  // a partition: ask its disk
    if (!own.open(QIODevice::ReadOnly))
        return false;
    return own.readAll().trimmed() == "1";
}

// The Windows name of a Linux file-system type ("vfat" is "FAT32").
QString fileSystemDisplayName(const QString& type)
{
    const QString t = type.toLower();
    if (t == "ntfs" || t == "ntfs3")
        return QStringLiteral("NTFS");
    if (t == "vfat" || t == "fat")
        return QStringLiteral("FAT32");
    if (t == "msdos")
        return QStringLiteral("FAT");
    if (t == "exfat")
        return QStringLiteral("exFAT");
    if (t == "iso9660")
        return QStringLiteral("CDFS");
    if (t == "udf")
        return QStringLiteral("UDF");
    return type;
}

}  // namespace

// The names under /dev/disk/by-label escape bytes as "\xHH" (two hex
// digits), not as the mount table's octal "\NNN".
QString decodeLabelName(const QString& name)
{
    return unescapeBytes(QFile::encodeName(name), 'x', 2, 16);
}

FsStatus readVolumeFacts(const QString& path, VolumeInfo* out)
{
    *out = VolumeInfo();
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0) {
        out->driveType = win::DRIVE_NO_ROOT_DIR;
        return FsStatus::fromErrno(native.isEmpty() ? ENOENT : errno);
    }
    struct statvfs vfs;
    if (::statvfs(native.constData(), &vfs) == 0) {
        out->totalBytes = quint64(vfs.f_blocks) * vfs.f_frsize;
        out->freeBytes = quint64(vfs.f_bfree) * vfs.f_frsize;
        // Root may also write the blocks the file system keeps back for it.
        out->freeBytesToCaller = quint64(::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) * vfs.f_frsize;
    }
    QString type, source;
    if (mountOf(path, &type, &source)) {
        out->fileSystem = fileSystemDisplayName(type);
        // ntfs-3g mounts show only as a FUSE block device; the boot sector
        // tells (where the device can be read).
        if (type == "fuseblk" && source.startsWith('/') && isNtfsDevice(source))
            out->fileSystem = QStringLiteral("NTFS");
        out->label = labelOf(source);
    }
    static const QStringList remote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ceph"};
    if (remote.contains(type))
        out->driveType = win::DRIVE_REMOTE;
    else if (type == "iso9660" || type == "udf")
        out->driveType = win::DRIVE_CDROM;
    else if (type == "tmpfs" || type == "ramfs")
        out->driveType = win::DRIVE_RAMDISK;
    else
        out->driveType = isRemovable(st.st_dev) ? win::DRIVE_REMOVABLE : win::DRIVE_FIXED;
    // A probe for an attribute that is not there tells whether user
    // attributes work at all.
    errno = 0;
    const ssize_t probe = ::getxattr(native.constData(), "user.qor.probe", nullptr, 0);
    out->hasStreams = probe >= 0 || errno == ENODATA;
    return FsStatus::success();
}

}  // namespace platform
