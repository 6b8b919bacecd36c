// Mode changes of the Linux back end, each through the one descriptor its
// checks were made on (D60).

#include "platform/LinuxEntries.h"

#include <QMutex>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

#if defined(SYS_fchmodat2)
constexpr long kFchmodat2 = SYS_fchmodat2;
#elif defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv)
// Linux 6.6; these tables number the calls added since 5.1 alike.
constexpr long kFchmodat2 = 452;
#else
constexpr long kFchmodat2 = -1;
#endif

// Where fchmodat2 answered ENOSYS once, it is not asked again.
std::atomic<bool> fchmodat2Missing{false};
std::atomic<bool> throughProc{false};

std::atomic<bool> hookSet{false};
QMutex hookMutex;
std::function<void(const QString&)> beforeChange;

void runHook(const QString& path)
{
    if (!hookSet.load())
        return;
    std::function<void(const QString&)> hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = beforeChange;
    }
    if (hook)
        hook(path);
}

// The mode of the inode an O_PATH descriptor was opened on.
FsStatus changeThrough(int fd, mode_t mode)
{
    if (kFchmodat2 >= 0 && !throughProc.load() && !fchmodat2Missing.load()) {
        if (::syscall(kFchmodat2, fd, "", mode, AT_EMPTY_PATH) == 0)
            return FsStatus::success();
        if (errno == ENOSYS)
            fchmodat2Missing = true;
        // A kernel that does not take the flag, or a filter that refuses the
        // call, leaves /proc; whether the caller may change it, /proc tells.
        else if (errno != EINVAL && errno != EPERM && errno != EOPNOTSUPP)
            return FsStatus::fromErrno(errno);
    }
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::chmod(proc, mode) == 0)
        return FsStatus::success();
    // Never "not found": the entry is there, only /proc is not.
    if (errno == ENOENT)
        return FsStatus::refused(win::ERROR_NOT_SUPPORTED, QStringLiteral("no /proc to change the mode through"));
    return FsStatus::fromErrno(errno);
}

// The checks and the change on the entry's O_PATH descriptor.
FsStatus changeChecked(const Directory& dir, const QByteArray& name, int entry, const ModeChange& change)
{
    EntryInfo info;
    struct stat st;
    if (statEntry(entry, QByteArray(), &info) != 0 || ::fstat(entry, &st) != 0)
        return FsStatus::fromErrno(errno);
    if (info.type == EntryType::Symlink)
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("a symbolic link"));
    if (change.fileOnly && info.type != EntryType::File)
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("not a regular file"));
    // The mode is the file's: under its other names it would change too.
    if (info.type != EntryType::Directory && info.links > 1)
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("hard-linked"));
    // What is bound over the name is another mount's (D53).
    if (!onSameMount(dir, info))
        return mountPointStatus();
    if (change.ownOnly && st.st_uid != ::geteuid())
        return FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("not the caller's own"));
    const mode_t present = st.st_mode & 07777;
    const mode_t wanted = change.mode(present) & 07777;
    if (wanted == present)
        return FsStatus::success();
    runHook(dir.childPath(name));
    return changeThrough(entry, wanted);
}

}  // namespace

FsStatus changeEntryMode(const Directory& dir, const QByteArray& name, const ModeChange& change)
{
    const int entry = ::openat(dir.fd(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0)
        return FsStatus::fromErrno(errno);
    const FsStatus status = changeChecked(dir, name, entry, change);
    ::close(entry);
    return status;
}

void setModeChangeThroughProc(bool on)
{
    throughProc = on;
}

void setBeforeModeChange(std::function<void(const QString& path)> hook)
{
    QMutexLocker lock(&hookMutex);
    beforeChange = std::move(hook);
    hookSet = bool(beforeChange);
}

}  // namespace platform
