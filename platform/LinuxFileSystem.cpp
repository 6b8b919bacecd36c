// The Linux back end of the FileSystem interface, every operation on
// descriptors. Over our usual length because it is one interface's one
// implementation; the streams, the overwrite file and the volume facts
// already have files of their own.

#include "platform/LinuxFileSystem.h"

#include "platform/LinuxEntries.h"
#include "platform/LinuxOverwriteFile.h"
#include "platform/LinuxStreamFile.h"
#include "platform/VolumeFacts.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kStreamPrefix[] = "user.";

EntryInfo toEntryInfo(mode_t mode, quint64 size, quint64 links, dev_t device, quint64 inode)
{
    EntryInfo info;
    if (S_ISREG(mode))
        info.type = EntryType::File;
    else if (S_ISDIR(mode))
        info.type = EntryType::Directory;
    else if (S_ISLNK(mode))
        info.type = EntryType::Symlink;
    else
        info.type = EntryType::Other;
    info.size = size;
    info.links = links;
    info.device = static_cast<quint64>(device);
    info.inode = inode;
    info.readOnly = (mode & S_IWUSR) == 0;
    return info;
}

EntryInfo toEntryInfo(const struct stat& st)
{
    return toEntryInfo(st.st_mode, quint64(st.st_size), quint64(st.st_nlink), st.st_dev, quint64(st.st_ino));
}

// Set by tests: mount IDs found as on a kernel whose statx does not give them.
std::atomic<bool> mountIdsFromProc{false};

// The mount an open descriptor lies on, as /proc/self/fdinfo tells it: the
// ID that heads the mount's line in /proc/self/mountinfo. 0 when it cannot
// be told.
quint64 mountIdFromProc(int fd)
{
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("mnt_id:"))
            return line.mid(7).trimmed().toULongLong();
    }
    return 0;
}

EntryInfo toEntryInfo(const struct statx& sx)
{
    EntryInfo info =
        toEntryInfo(sx.stx_mode, sx.stx_size, sx.stx_nlink, makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino);
    if ((sx.stx_mask & STATX_MNT_ID) && !mountIdsFromProc.load())
        info.mountId = sx.stx_mnt_id;
    return info;
}

}  // namespace

int statEntry(int dirFd, const QByteArray& name, EntryInfo* out)
{
    const int flags = (name.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW) | AT_NO_AUTOMOUNT;
    constexpr unsigned kWanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_MNT_ID;
    struct statx sx;
    if (::statx(dirFd, name.isEmpty() ? "" : name.constData(), flags, kWanted, &sx) != 0)
        return -1;
    *out = toEntryInfo(sx);
    if (out->mountId != 0)
        return 0;
    if (name.isEmpty()) {
        out->mountId = mountIdFromProc(dirFd);
    } else {
        const int fd = ::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            out->mountId = mountIdFromProc(fd);
            ::close(fd);
        }
    }
    return 0;
}

namespace {

// A name handed to an *at() call must be one component.
bool validName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

FsStatus badName() { return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("invalid name")); }

// Opens a regular file (with one link when asked) after looking at it, and
// makes sure that what was opened is what was looked at.
int openChecked(const Directory& dir, const QByteArray& name, int flags, bool singleLink, struct stat* st,
                FsStatus* status)
{
    if (!validName(name)) {
        *status = badName();
        return -1;
    }
    EntryInfo before;
    if (statEntry(dir.fd(), name, &before) != 0) {
        *status = FsStatus::fromErrno(errno);
        return -1;
    }
    if (before.type != EntryType::File) {
        *status = FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("not a regular file"));
        return -1;
    }
    // A file bound over the name is another one's content (D53).
    if (!onSameMount(dir, before)) {
        *status = mountPointStatus();
        return -1;
    }
    if (singleLink && before.links > 1) {
        *status = FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("hard-linked"));
        return -1;
    }
    int fd = -1;
    do {
        fd = ::openat(dir.fd(), name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EINVAL && (flags & O_DIRECT)) {
        // The file system does not take direct I/O: buffered writes, synced per pass.
        do {
            fd = ::openat(dir.fd(), name.constData(), (flags & ~O_DIRECT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        *status = FsStatus::fromErrno(errno);
        return -1;
    }
    EntryInfo opened;
    if (::fstat(fd, st) != 0 || statEntry(fd, QByteArray(), &opened) != 0 || !S_ISREG(st->st_mode) ||
        quint64(st->st_dev) != before.device || quint64(st->st_ino) != before.inode || !onSameMount(dir, opened) ||
        (singleLink && st->st_nlink > 1)) {
        ::close(fd);
        *status = FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("changed while being opened"));
        return -1;
    }
    *status = FsStatus::success();
    return fd;
}

// Gives the owner read and write on a regular file of theirs with one link
// that is about to be overwritten: an owner who took those rights away from
// themselves (a 0200 or 0400 file) still has it destroyed, streams included
// (reading an attribute needs the read right). A link, or a file of other
// names, or one bound there from another mount (D53), is left as it is.
void grantOwnerReadWrite(const Directory& dir, const QByteArray& name)
{
    constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR;
    // Looked at by name first, to change nothing: most files have both
    // rights, and need nothing opened. What is changed is checked again on
    // the descriptor it is changed through.
    struct stat st;
    if (!validName(name) || ::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_uid != ::geteuid() || (st.st_mode & kReadWrite) == kReadWrite)
        return;
    ModeChange grant;
    grant.mode = [](mode_t mode) { return mode | kReadWrite; };
    grant.fileOnly = true;
    grant.ownOnly = true;
    changeEntryMode(dir, name, grant);
}

// Why a folder could not be opened with O_DIRECTORY | O_NOFOLLOW: a link in
// its place and a file are told apart from a missing path.
FsStatus folderOpenFailure(int dirFd, const char* name, int error)
{
    if (error == ENOTDIR || error == ELOOP) {
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                return FsStatus::refused(win::ERROR_CANT_RESOLVE_FILENAME, QStringLiteral("a symbolic link"));
            if (!S_ISDIR(st.st_mode)) {
                FsStatus status = FsStatus::fromErrno(ENOTDIR);
                status.error = win::ERROR_DIRECTORY;
                return status;
            }
        }
    }
    return FsStatus::fromErrno(error);
}

// Takes an opened folder descriptor into *out, with what it is and the mount
// a walk must stay on; the descriptor is closed on failure.
FsStatus adoptFolder(int fd, const QString& path, Directory* out)
{
    EntryInfo info;
    if (statEntry(fd, QByteArray(), &info) != 0) {
        const int e = errno;
        ::close(fd);
        return FsStatus::fromErrno(e);
    }
    *out = Directory(fd, path, info.device, info.inode, info.mountId);
    return FsStatus::success();
}

FsStatus openFolder(const QString& path, bool followLast, Directory* out)
{
    *out = Directory();
    QString work = path;
    while (work.size() > 1 && work.endsWith('/'))
        work.chop(1);  // a trailing "/" would make the last link be followed
    if (work.isEmpty())
        return FsStatus::fromErrno(ENOENT);
    const QByteArray native = QFile::encodeName(work);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLast ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return folderOpenFailure(AT_FDCWD, native.constData(), errno);
    return adoptFolder(fd, work, out);
}

// Where openat2 answered ENOSYS or EPERM once, it is not asked again.
std::atomic<bool> openat2Refused{false};

// Whether the way below a folder may cross a mount: never below a folder
// the program works in (D53, D59); on the way down to a known folder, as the
// machine was set up.
enum class Mounts { Stay, Cross };

// openat2 below a folder with no link in any component and nothing that
// leaves it. -1 with errno set (EXDEV: a mount on the way).
int openFolderBeneath(int rootFd, const QByteArray& relative, Mounts mounts)
{
    struct open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | (mounts == Mounts::Stay ? RESOLVE_NO_XDEV : 0);
    for (int attempt = 0;; ++attempt) {
        const long fd = ::syscall(SYS_openat2, rootFd, relative.constData(), &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        // EAGAIN: a rename elsewhere raced the lookup; it is safe to ask again.
        if (errno == EINTR || (errno == EAGAIN && attempt < 16))
            continue;
        return -1;
    }
}

// The same one component at a time with O_NOFOLLOW, each folder's mount
// compared with the root's where mounts stay; *out is the folder reached, or
// the first failure (a link or a mount point in a component's place is told
// as one, with its path).
FsStatus walkFolderBeneath(const Directory& root, const QList<QByteArray>& components, Mounts mounts, int* out)
{
    int fd = ::openat(root.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FsStatus::fromErrno(errno);
    QByteArray reached;
    for (const QByteArray& component : components) {
        const int next = ::openat(fd, component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            FsStatus status = folderOpenFailure(fd, component.constData(), error);
            ::close(fd);
            if (status.error == win::ERROR_CANT_RESOLVE_FILENAME)
                status.detail = QStringLiteral("a symbolic link: ") + root.childPath(reached + component);
            return status;
        }
        ::close(fd);
        fd = next;
        EntryInfo info;
        if (mounts == Mounts::Stay && (statEntry(fd, QByteArray(), &info) != 0 || !onSameMount(root, info))) {
            ::close(fd);
            FsStatus status = mountPointStatus();
            status.detail += QStringLiteral(": ") + root.childPath(reached + component);
            return status;
        }
        reached += component + '/';
    }
    *out = fd;
    return FsStatus::success();
}

// openDirectoryBelow and openKnownFolderBelow, which differ only in `mounts`.
FsStatus openBelow(const Directory& root, const QByteArray& relative, Mounts mounts, bool componentWalk, Directory* out)
{
    *out = Directory();
    QList<QByteArray> components;
    FsStatus status = splitRelativePath(relative, &components);
    if (!status.ok())
        return status;
    const QByteArray joined = components.join('/');
    int fd = -1;
    if (!components.isEmpty() && !componentWalk && !openat2Refused.load()) {
        fd = openFolderBeneath(root.fd(), joined, mounts);
        if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG))
            openat2Refused = true;
    }
    if (fd < 0) {
        status = walkFolderBeneath(root, components, mounts, &fd);
        if (!status.ok())
            return status;
    }
    return adoptFolder(fd, components.isEmpty() ? root.path() : root.childPath(joined), out);
}

}  // namespace

void LinuxFileSystem::setMountIdsFromProc(bool on)
{
    mountIdsFromProc = on;
}

FsStatus LinuxFileSystem::openDirectory(const QString& path, Directory* out)
{
    return openFolder(path, false, out);
}

FsStatus LinuxFileSystem::openContainingDirectory(const QString& path, Directory* out)
{
    return openFolder(path, true, out);
}

FsStatus LinuxFileSystem::openRootDirectory(const QString& path, Directory* out)
{
    return openFolder(path, true, out);
}

FsStatus LinuxFileSystem::openDirectoryBelow(const Directory& root, const QByteArray& relative, Directory* out)
{
    return openBelow(root, relative, Mounts::Stay, m_componentWalk.load(), out);
}

FsStatus LinuxFileSystem::openKnownFolderBelow(const Directory& anchor, const QByteArray& relative, Directory* out)
{
    return openBelow(anchor, relative, Mounts::Cross, m_componentWalk.load(), out);
}

FsStatus LinuxFileSystem::openSubDirectory(const Directory& parent, const QByteArray& name, Directory* out)
{
    *out = Directory();
    if (!validName(name))
        return badName();
    const int fd = ::openat(parent.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return folderOpenFailure(parent.fd(), name.constData(), errno);
    return adoptFolder(fd, parent.childPath(name), out);
}

FsStatus LinuxFileSystem::openParentDirectory(const Directory& dir, Directory* out)
{
    *out = Directory();
    const int fd = ::openat(dir.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FsStatus::fromErrno(errno);
    const int slash = int(dir.path().lastIndexOf('/'));
    const QString path = slash > 0 ? dir.path().left(slash) : slash == 0 ? QStringLiteral("/") : dir.path() + "/..";
    return adoptFolder(fd, path, out);
}

namespace {

// What a folder's listing tells of an entry's type; nothing for DT_UNKNOWN.
std::optional<EntryType> listedType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryType::File;
    case DT_DIR:
        return EntryType::Directory;
    case DT_LNK:
        return EntryType::Symlink;
    case DT_UNKNOWN:
        return std::nullopt;
    default:
        return EntryType::Other;
    }
}

// Every entry but "." and "..": with its type alone where the listing tells
// it and `typesOnly` is set, else with what lstat says (an entry gone
// meanwhile is left out).
FsStatus listEntries(const Directory& dir, bool typesOnly, QList<DirEntry>* out)
{
    out->clear();
    const int fd = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FsStatus::fromErrno(errno);
    DIR* stream = ::fdopendir(fd);
    if (!stream) {
        const int e = errno;
        ::close(fd);
        return FsStatus::fromErrno(e);
    }
    FsStatus status;
    for (;;) {
        errno = 0;
        const struct dirent* d = ::readdir(stream);
        if (!d) {
            if (errno != 0)
                status = FsStatus::fromErrno(errno);
            break;
        }
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        DirEntry entry{name, EntryInfo(), false};
        const std::optional<EntryType> type = typesOnly ? listedType(d->d_type) : std::nullopt;
        if (type) {
            entry.info.type = *type;
            entry.typeOnly = true;
        } else if (statEntry(dir.fd(), name, &entry.info) != 0) {
            continue;  // gone meanwhile
        }
        out->append(entry);
    }
    ::closedir(stream);
    return status;
}

}  // namespace

FsStatus LinuxFileSystem::listDirectory(const Directory& dir, QList<DirEntry>* out)
{
    return listEntries(dir, false, out);
}

FsStatus LinuxFileSystem::listDirectoryTypes(const Directory& dir, QList<DirEntry>* out)
{
    return listEntries(dir, true, out);
}

FsStatus LinuxFileSystem::entryInfo(const Directory& dir, const QByteArray& name, EntryInfo* out)
{
    if (!validName(name))
        return badName();
    if (statEntry(dir.fd(), name, out) != 0)
        return FsStatus::fromErrno(errno);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::linkTargetInfo(const Directory& dir, const QByteArray& name, EntryInfo* out)
{
    if (!validName(name))
        return badName();
    struct stat st;
    if (::fstatat(dir.fd(), name.constData(), &st, 0) != 0)
        return FsStatus::fromErrno(errno);
    *out = toEntryInfo(st);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::openForOverwrite(const Directory& dir, const QByteArray& name,
                                           std::unique_ptr<OverwriteFile>* out)
{
    out->reset();
    struct stat st;
    FsStatus status;
    grantOwnerReadWrite(dir, name);
    const int fd = openChecked(dir, name, O_WRONLY | O_DIRECT, true, &st, &status);
    if (fd < 0)
        return status;
    const int flags = ::fcntl(fd, F_GETFL);
    const bool direct = flags >= 0 && (flags & O_DIRECT);
    *out = std::make_unique<LinuxOverwriteFile>(fd, dir.childPath(name), static_cast<quint64>(st.st_size), direct);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::listStreams(const Directory& dir, const QByteArray& name, QList<StreamInfo>* out)
{
    out->clear();
    struct stat st;
    FsStatus status;
    const int fd = openChecked(dir, name, O_RDONLY, false, &st, &status);
    if (fd < 0)
        return status;
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            status = FsStatus::fromErrno(errno);
            break;
        }
        names.resize(static_cast<int>(size));
        const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue;  // grew meanwhile
        if (got < 0) {
            status = FsStatus::fromErrno(errno);
            break;
        }
        names.resize(static_cast<int>(got));
        for (const QByteArray& attribute : names.split('\0')) {
            if (!attribute.startsWith(kStreamPrefix) || attribute.size() == int(sizeof kStreamPrefix) - 1)
                continue;
            const ssize_t valueSize = ::fgetxattr(fd, attribute.constData(), nullptr, 0);
            if (valueSize < 0)
                continue;  // removed meanwhile
            const QByteArray raw = attribute.mid(int(sizeof kStreamPrefix) - 1);
            const QString stream = QString::fromUtf8(raw);
            // A name that does not come back from its text could not be
            // opened again; leaving it out would pass it off as wiped.
            if (stream.toUtf8() != raw) {
                status = FsStatus::refused(win::ERROR_INVALID_PARAMETER,
                                           QStringLiteral("a stream name that is not UTF-8"));
                continue;
            }
            out->append({stream, static_cast<quint64>(valueSize)});
        }
        break;
    }
    ::close(fd);
    return status;
}

FsStatus LinuxFileSystem::openStreamForOverwrite(const Directory& dir, const QByteArray& name, const QString& stream,
                                                 std::unique_ptr<OverwriteFile>* out)
{
    out->reset();
    struct stat st;
    FsStatus status;
    grantOwnerReadWrite(dir, name);
    // The attribute calls ask the file's rights, not the descriptor's mode.
    const int fd = openChecked(dir, name, O_WRONLY, true, &st, &status);
    if (fd < 0)
        return status;
    const QByteArray attribute = QByteArray(kStreamPrefix) + stream.toUtf8();
    const ssize_t size = ::fgetxattr(fd, attribute.constData(), nullptr, 0);
    if (size < 0) {
        const int e = errno;
        ::close(fd);
        return FsStatus::fromErrno(e == ENODATA ? ENOENT : e);
    }
    *out = std::make_unique<LinuxStreamFile>(fd, dir.childPath(name) + ':' + stream, attribute,
                                             static_cast<quint64>(size));
    return FsStatus::success();
}

FsStatus LinuxFileSystem::setReadOnly(const Directory& dir, const QByteArray& name, bool readOnly)
{
    if (!validName(name))
        return badName();
    ModeChange change;
    change.mode = [readOnly](mode_t mode) { return readOnly ? mode & ~S_IWUSR : mode | S_IWUSR; };
    return changeEntryMode(dir, name, change);
}

FsStatus LinuxFileSystem::deleteFile(const Directory& dir, const QByteArray& name)
{
    if (!validName(name))
        return badName();
    struct stat st;
    if (::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FsStatus::fromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("a folder"));
    // The attribute is the file's: one name of several goes without it
    // being cleared, which would change the file under its other names.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0 && st.st_nlink <= 1)
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("read-only"));
    if (::unlinkat(dir.fd(), name.constData(), 0) != 0)
        return FsStatus::fromErrno(errno);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::removeDirectory(const Directory& dir, const QByteArray& name)
{
    if (!validName(name))
        return badName();
    if (::unlinkat(dir.fd(), name.constData(), AT_REMOVEDIR) != 0)
        return FsStatus::fromErrno(errno == EEXIST ? ENOTEMPTY : errno);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::rename(const Directory& dir, const QByteArray& from, const QByteArray& to)
{
    if (!validName(from) || !validName(to))
        return badName();
    if (::renameat2(dir.fd(), from.constData(), dir.fd(), to.constData(), RENAME_NOREPLACE) == 0)
        return FsStatus::success();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return FsStatus::fromErrno(errno);
    // No RENAME_NOREPLACE here. A file can still move without replacing
    // anything (link fails on an existing name); a folder cannot.
    struct stat st;
    if (::fstatat(dir.fd(), from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FsStatus::fromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return FsStatus::refused(win::ERROR_NOT_SUPPORTED, QStringLiteral("no safe rename of folders here"));
    if (::linkat(dir.fd(), from.constData(), dir.fd(), to.constData(), 0) != 0)
        return FsStatus::fromErrno(errno);
    if (::unlinkat(dir.fd(), from.constData(), 0) != 0) {
        const int e = errno;
        ::unlinkat(dir.fd(), to.constData(), 0);
        return FsStatus::fromErrno(e);
    }
    return FsStatus::success();
}

FsStatus LinuxFileSystem::syncDirectory(const Directory& dir)
{
    return ::fsync(dir.fd()) == 0 ? FsStatus::success() : FsStatus::fromErrno(errno);
}

FsStatus LinuxFileSystem::syncVolume(const Directory& dir)
{
    if (!dir.isOpen())
        return FsStatus::fromErrno(EBADF);
    return ::syncfs(dir.fd()) == 0 ? FsStatus::success() : FsStatus::fromErrno(errno);
}

FsStatus LinuxFileSystem::volumeInfo(const QString& path, VolumeInfo* out)
{
    return readVolumeFacts(path, out);
}

FsStatus LinuxFileSystem::createDirectory(const Directory& dir, const QByteArray& name)
{
    if (!validName(name))
        return badName();
    // mkdirat never follows a link in the name's place: it fails with EEXIST.
    if (::mkdirat(dir.fd(), name.constData(), 0700) != 0)
        return FsStatus::fromErrno(errno);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::createFile(const Directory& dir, const QByteArray& name, std::unique_ptr<OverwriteFile>* out)
{
    out->reset();
    if (!validName(name))
        return badName();
    int fd = -1;
    do {
        fd = ::openat(dir.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FsStatus status = FsStatus::fromErrno(errno);
        if (errno == EEXIST)
            status.error = win::ERROR_FILE_EXISTS;
        return status;
    }
    *out = std::make_unique<LinuxOverwriteFile>(fd, dir.childPath(name), 0, false);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::openForRewrite(const Directory& dir, const QByteArray& name, std::unique_ptr<QFile>* out)
{
    out->reset();
    struct stat st;
    FsStatus status;
    const int fd = openChecked(dir, name, O_WRONLY, true, &st, &status);
    if (fd < 0)
        return status;
    // Writes block as on any file; O_NONBLOCK only kept the open from
    // hanging on something that is not one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    // The descriptor is write-only and nothing is ever read through it. Qt's
    // WriteOnly is avoided on principle: on a path it truncates.
    if (!file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FsStatus::refused(win::ERROR_GEN_FAILURE, file->errorString());
    }
    file->setObjectName(dir.childPath(name));
    *out = std::move(file);
    return FsStatus::success();
}

FsStatus LinuxFileSystem::syncFile(QFile& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return FsStatus::fromErrno(EBADF);
    int r;
    do {
        r = ::fdatasync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? FsStatus::success() : FsStatus::fromErrno(errno);
}

QList<DataExtent> LinuxFileSystem::dataExtents(QFile& file, quint64 length)
{
    const int fd = file.handle();
    return fd >= 0 ? dataExtentsOf(fd, length) : QList<DataExtent>{{0, length}};
}

DataPlacement LinuxFileSystem::placement(QFile& file)
{
    const int fd = file.handle();
    return fd >= 0 ? placementOf(fd) : DataPlacement();
}

bool LinuxFileSystem::keptPlacement(QFile& file, const DataPlacement& before)
{
    const int fd = file.handle();
    return fd >= 0 ? platform::keptPlacement(fd, before) : before.landing != DataPlacement::Landing::Elsewhere;
}

}  // namespace platform
