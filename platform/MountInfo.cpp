/*
 * Finds out which mount holds a path or an open file, and what that mount is. Each mount's statx
 * mount id is matched against a mountinfo-format table: each line is split at " - " into fixed
 * fields before it and file-system fields after it. A mount the table lacks falls back to statfs,
 * taking the type from the file system's magic number and the device name from sysfs. The table's
 * path is shared, under a mutex, by every reader, so a test can point all of them at a file of its
 * own. The journalling, NTFS-through-FUSE and mounts-below answers all read the same table.
 */
#include "platform/MountInfo.h"

#include "platform/NtfsVolume.h"

#include <QFile>
#include <QList>
#include <QMutex>

#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// Guards tablePath: setMountTablePath may run on another thread than a lookup, and each reader
// copies the path out under the lock.
QMutex tableMutex;
QString tablePath;  // empty: the process's own table

QString mountTablePath()
{
    QMutexLocker lock(&tableMutex);
    return tablePath.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : tablePath;
}

// One row of the mount table.
struct MountRow
{
    QString mountPoint;
    QString type;
    QString source;
    QByteArray superOptions;  // the file system's own ("rw,data=journal")
};

// A mount's row of the table, by mount id.
bool lookUpMountRow(quint64 mountId, MountRow* row)
{
    QFile mounts(mountTablePath());
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The whole table is read at once; a trailing empty line has no " - " and is skipped below.
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // Optional fields vary in number before the separator, so only the fixed leading ones are
        // taken by index. For example, "7 1 8:1 / /home rw - ext4 /dev/sda1 rw,data=journal" gives
        // id 7, mount point "/home", type "ext4", source "/dev/sda1" and options
        // "rw,data=journal".
        const int dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> head = line.left(dash).split(' ');
        const QList<QByteArray> tail = line.mid(dash + 3).split(' ');
        if (head.size() < 5 || tail.size() < 2 || head.at(0).toULongLong() != mountId)
            continue;
        row->mountPoint = unescapeMountField(head.at(4));
        row->type = unescapeMountField(tail.at(0));
        row->source = unescapeMountField(tail.at(1));
        // value() gives an empty array when a line has no options field.
        row->superOptions = tail.value(2);
        return true;
    }
    return false;
}

// The row of the mount an open file lies on.
bool mountRowOfFile(int fd, MountRow* row)
{
    struct statx sx;
    std::memset(&sx, 0, sizeof sx);
    // AT_EMPTY_PATH with an empty name makes statx describe the descriptor itself. The mask check
    // matters because a kernel that does not fill the mount id leaves the bit clear, and a zeroed
    // id must not be looked up.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
        return false;
    return lookUpMountRow(sx.stx_mnt_id, row);
}

// The type and source of a mount from its row of the table, by mount id.
bool lookUpMount(quint64 mountId, QString* type, QString* source)
{
    MountRow row;
    if (!lookUpMountRow(mountId, &row))
        return false;
    *type = row.type;
    *source = row.source;
    return true;
}

// The block device a device number stands for ("/dev/sda1"), or nothing.
QString blockDeviceOf(dev_t device)
{
    // sysfs names the device by major:minor, and its uevent file holds KEY=VALUE lines; DEVNAME is
    // the name below /dev.
    QFile uevent(QStringLiteral("/sys/dev/block/%1:%2/uevent").arg(major(device)).arg(minor(device)));
    if (!uevent.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : uevent.readAll().split('\n')) {
        // The length check skips a DEVNAME with an empty value.
        if (line.startsWith("DEVNAME=") && line.size() > 8)
            return QStringLiteral("/dev/") + QFile::decodeName(line.mid(8));
    }
    return QString();
}

// The type of a file system by its magic number, named as the mount table
// names it.
QString typeOfMagic(quint64 magic, bool onBlockDevice)
{
    constexpr quint64 kNtfsMagic = 0x5346544e;  // "NTFS", both of the kernel's drivers
    struct Known
    {
        quint64 magic;
        const char* type;
    };
    static const Known known[] = {
        {EXT4_SUPER_MAGIC, "ext4"},         {TMPFS_MAGIC, "tmpfs"},       {RAMFS_MAGIC, "ramfs"},
        {XFS_SUPER_MAGIC, "xfs"},           {BTRFS_SUPER_MAGIC, "btrfs"}, {F2FS_SUPER_MAGIC, "f2fs"},
        {MSDOS_SUPER_MAGIC, "vfat"},        {EXFAT_SUPER_MAGIC, "exfat"}, {kNtfsMagic, "ntfs3"},
        {ISOFS_SUPER_MAGIC, "iso9660"},     {UDF_SUPER_MAGIC, "udf"},     {NFS_SUPER_MAGIC, "nfs"},
        {CIFS_SUPER_MAGIC, "cifs"},         {SMB2_SUPER_MAGIC, "smb3"},   {V9FS_MAGIC, "9p"},
        {OVERLAYFS_SUPER_MAGIC, "overlay"},
    };
    // FUSE is split by whether a block device backs the mount, to match the table's own "fuseblk"
    // and "fuse".
    if (magic == FUSE_SUPER_MAGIC)
        return onBlockDevice ? QStringLiteral("fuseblk") : QStringLiteral("fuse");
    for (const Known& k : known) {
        if (k.magic == magic)
            return QString::fromLatin1(k.type);
    }
    return QString();
}

bool mountByStatfs(const QByteArray& native, QString* type, QString* source)
{
    struct statfs fs;
    struct stat st;
    if (::statfs(native.constData(), &fs) != 0 || ::stat(native.constData(), &st) != 0)
        return false;
    const QString device = blockDeviceOf(st.st_dev);
    // Going through unsigned long first keeps a magic with its top bit set, held in a 32-bit
    // signed f_type, from being sign-extended to 64 bits.
    const QString found = typeOfMagic(static_cast<quint64>(static_cast<unsigned long>(fs.f_type)), !device.isEmpty());
    // An unknown magic gives false rather than an empty type.
    if (found.isEmpty())
        return false;
    *type = found;
    *source = device;
    return true;
}

}  // namespace

void setMountTablePath(const QString& path)
{
    QMutexLocker lock(&tableMutex);
    tablePath = path;
}

QString unescapeBytes(const QByteArray& field, char marker, int digits, int base)
{
    // For the mount table's "\040" (no marker, three digits), length is 3.
    const int length = (marker ? 1 : 0) + digits;  // after the backslash
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // The bounds check needs every digit present; a backslash too near the end is copied as it
        // is.
        if (field.at(i) == '\\' && i + length < field.size() && (!marker || field.at(i + 1) == marker)) {
            bool ok = false;
            // A run that does not parse in `base` fails toInt and falls through, so the backslash
            // is kept. For example, "a\040b" gives "a b", octal 040 being 32, a space.
            const int c = field.mid(i + 1 + (marker ? 1 : 0), digits).toInt(&ok, base);
            if (ok) {
                out.append(static_cast<char>(c));
                i += length;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

QString unescapeMountField(const QByteArray& field)
{
    return unescapeBytes(field, '\0', 3, 8);
}

bool mountOf(const QString& path, QString* type, QString* source)
{
    struct statx sx;
    std::memset(&sx, 0, sizeof sx);
    const QByteArray native = QFile::encodeName(path);
    // Flags 0 make statx follow a final link, so the mount is that of the link's target.
    if (native.isEmpty() || ::statx(AT_FDCWD, native.constData(), 0, STATX_MNT_ID, &sx) != 0)
        return false;
    // A missing mount id, or an id the table lacks (as in a chroot), falls to statfs.
    if ((sx.stx_mask & STATX_MNT_ID) && lookUpMount(sx.stx_mnt_id, type, source))
        return true;
    return mountByStatfs(native, type, source);
}

bool journalsFileData(int fd, QString* mountPoint)
{
    MountRow row;
    if (!mountRowOfFile(fd, &row) || (row.type != QLatin1String("ext4") && row.type != QLatin1String("ext3")))
        return false;
    // Options are matched whole after splitting on commas, so "data=ordered" and "nodata=journal"
    // do not count.
    if (!row.superOptions.split(',').contains("data=journal"))
        return false;
    *mountPoint = row.mountPoint;
    return true;
}

bool onNtfsThroughFuse(int fd)
{
    MountRow row;
    // The source must be a path for isNtfsDevice to open it and read its boot sector.
    return mountRowOfFile(fd, &row) && row.type.startsWith(QLatin1String("fuse")) &&
           row.source.startsWith(QLatin1Char('/')) && isNtfsDevice(row.source);
}

bool mountsBelow(const Directory& dir)
{
    // Each case that cannot be told answers true, the cautious answer.
    if (!dir.isOpen())
        return true;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir.fd());
    char target[PATH_MAX];
    // readlink does not terminate the text, so length is used as the size. A target not starting
    // with "/" (such as an anonymous inode) cannot be compared.
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0 || target[0] != '/')
        return true;
    QByteArray below(target, int(length));
    // The trailing "/" keeps "/data" from matching "/database" and keeps the folder's own mount
    // point from counting. For the root, "/" matches every mount.
    if (!below.endsWith('/'))
        below += '/';
    QFile mounts(mountTablePath());
    if (!mounts.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = mounts.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The fifth field is where the mount lies.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // The unescaped field is encoded back to bytes so that it compares with the readlink
        // bytes, escaped spaces included.
        if (QFile::encodeName(unescapeMountField(fields.at(4))).startsWith(below))
            return true;
    }
    return false;
}

}  // namespace platform
