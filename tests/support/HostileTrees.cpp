/*
 * Builds the hostile surroundings the walk tests need and records tree states to compare before
 * and after. enterOwnMountNamespace sets two file-level values once per process, and ScopedMounts
 * checks them through unavailable() before every bind or tmpfs mount, unmounting its targets in
 * reverse when destroyed. BindMountedWorld fills a target and an outside folder, then binds parts
 * of the outside into the target through its own ScopedMounts. makeFolderChain and
 * removeTreeOfAnyDepth work through descriptors or a child rm, so depth past the path limit does
 * not stop them, and ScopedDescriptorLimit lowers and later restores the open-file limit.
 */
#include "support/HostileTrees.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qortest {

namespace {

// Set only after both unshare and the private remount succeed; ScopedMounts::unavailable reads it.
bool ownMountNamespace = false;
// Stays empty when not root, because enterOwnMountNamespace returns before touching it.
QString noNamespaceWhy;  // why ownMountNamespace is false, as root

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Appends one tab-separated line for path, then recurses into a folder's entries sorted by name,
// so equal trees give equal lists. lstat describes links rather than following them, and a
// vanished entry yields a "missing" line instead of ending the walk.
void describe(const QString& path, const QString& relative, QStringList* lines)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        lines->append(relative + QStringLiteral("\tmissing"));
        return;
    }
    QString kind = QStringLiteral("other");
    QByteArray content;
    if (S_ISREG(st.st_mode)) {
        kind = QStringLiteral("file");
        QFile file(path);
        // An unreadable file hashes the marker text in place of its content.
        content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
    } else if (S_ISLNK(st.st_mode)) {
        kind = QStringLiteral("link");
        QByteArray target(4096, '\0');
        // readlink writes no terminating zero, so n sets the length; a target of 4096 bytes or
        // more is cut to the buffer.
        const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
        content = n >= 0 ? target.left(int(n)) : QByteArrayLiteral("<unreadable>");
    } else if (S_ISDIR(st.st_mode)) {
        kind = QStringLiteral("folder");
    }
    // Folders report size 0, so a folder's own st_size takes no part in the comparison.
    lines->append(QStringLiteral("%1\t%2\t%3\t%4:%5\t%6\t%7")
                      .arg(relative, kind, QString::number(st.st_mode & 07777, 8))
                      .arg(st.st_uid)
                      .arg(st.st_gid)
                      .arg(S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size))
                      .arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())));
    if (!S_ISDIR(st.st_mode))
        return;
    // Hidden and System also list dot-files and broken links; sorting makes the order independent
    // of the directory's listing order.
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    for (const QString& name : names)
        describe(path + '/' + name, relative.isEmpty() ? name : relative + '/' + name, lines);
}

}  // namespace

void enterOwnMountNamespace()
{
    if (::geteuid() != 0)
        return;
    // When unshare fails, the reason is kept so tests skip with it instead of mounting into the
    // shared namespace.
    if (::unshare(CLONE_NEWNS) != 0) {
        noNamespaceWhy =
            QStringLiteral("the test process has no mount namespace of its own (unshare: %1)").arg(errnoText());
        return;
    }
    // In a chroot whose root folder is no mount point of its own, nothing
    // can be made private below it: mounts made there could reach outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        noNamespaceWhy = QStringLiteral(
                             "the test process cannot keep its mounts to itself: the root folder is not a mount point "
                             "(a chroot?) (%1)")
                             .arg(errnoText());
        return;
    }
    ownMountNamespace = true;
}

QString ScopedMounts::unavailable()
{
    // Checked first, because when not root no reason was ever stored.
    if (::geteuid() != 0)
        return QStringLiteral("mounts need root");
    if (!ownMountNamespace)
        return noNamespaceWhy;
    return QString();
}

ScopedMounts::~ScopedMounts()
{
    // Reverse order unmounts a later mount made inside an earlier one first, such as a bind inside
    // a tmpfs before the tmpfs. A target that plain umount2 refuses is detached lazily.
    for (auto it = m_targets.crbegin(); it != m_targets.crend(); ++it) {
        const QByteArray target = QFile::encodeName(*it);
        if (::umount2(target.constData(), 0) != 0)
            ::umount2(target.constData(), MNT_DETACH);
    }
}

bool ScopedMounts::bind(const QString& source, const QString& target)
{
    error = unavailable();
    if (!error.isEmpty())
        return false;
    // The source's kind decides the mount point: a folder gets a folder and a file gets an empty
    // file, as a bind needs matching kinds.
    const bool folder = QFileInfo(source).isDir();
    if (!QFileInfo::exists(target)) {
        QFile file(target);
        const bool made =
            folder ? QDir().mkpath(target) : QDir().mkpath(QFileInfo(target).path()) && file.open(QIODevice::WriteOnly);
        if (!made) {
            error = QStringLiteral("cannot make the mount point ") + target;
            return false;
        }
    }
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                nullptr) != 0) {
        error = QStringLiteral("mount --bind %1 %2: %3").arg(source, target, errnoText());
        return false;
    }
    // Recorded only after success, so the destructor unmounts only what this object mounted.
    m_targets.append(target);
    return true;
}

bool ScopedMounts::tmpfs(const QString& target, int megabytes)
{
    error = unavailable();
    if (!error.isEmpty())
        return false;
    // For example, megabytes 64 gives "size=64m,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
    if (!QDir().mkpath(target) ||
        ::mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", 0, options.constData()) != 0) {
        error = QStringLiteral("mount -t tmpfs %1: %2").arg(target, errnoText());
        return false;
    }
    m_targets.append(target);
    return true;
}

bool BindMountedWorld::make(const QString& targetFolder, const QString& outsideFolder)
{
    target = targetFolder;
    outside = outsideFolder;
    boundFolder = target + QStringLiteral("/sub/bound");
    boundFile = target + QStringLiteral("/sub/bound.tmp");
    const auto write = [](const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
    };
    // The first failing step stops the && chain. The read-only mode is set before binding, so it
    // also shows through the bound folder. Resolved through the bind, the relative link names
    // target/sub/single.tmp, which make does not create.
    const bool made = write(target + QStringLiteral("/own.tmp"), "own") && write(target + "/sub/own.tmp", "own") &&
                      write(outside + QStringLiteral("/folder/b.tmp"), QByteArray(5000, 'b')) &&
                      write(outside + QStringLiteral("/folder/deep/c.tmp"), QByteArray(3000, 'c')) &&
                      write(outside + QStringLiteral("/single.tmp"), QByteArray(4000, 's')) &&
                      write(outside + QStringLiteral("/folder/readonly.tmp"), "r") &&
                      QFile::setPermissions(outside + QStringLiteral("/folder/readonly.tmp"), QFile::ReadOwner) &&
                      ::symlink("../single.tmp", QFile::encodeName(outside + "/folder/link.tmp").constData()) == 0;
    if (!made) {
        error = QStringLiteral("cannot make the folders");
        return false;
    }
    // Both binds share one ScopedMounts, so they last as long as this world; a failed second bind
    // leaves the first mounted until then.
    if (!mounts.bind(outside + QStringLiteral("/folder"), boundFolder) ||
        !mounts.bind(outside + QStringLiteral("/single.tmp"), boundFile)) {
        error = mounts.error;
        return false;
    }
    return true;
}

QStringList treeState(const QString& folder)
{
    QStringList lines;
    describe(folder, QString(), &lines);
    return lines;
}

bool makeFolderChain(const QString& top, int levels, const QByteArray& name, const QList<int>& fileDepths)
{
    if (!QDir().mkpath(top))
        return false;
    // Each level opens the new folder relative to the previous descriptor and then closes the old
    // one, so only one folder descriptor is held and no path passed is longer than name.
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 1; fd >= 0 && depth <= levels; ++depth) {
        // mkdirat fails on an existing entry, so a chain over leftovers fails instead of reusing
        // them; O_NOFOLLOW refuses a link in a folder's place.
        const int next = ::mkdirat(fd, name.constData(), 0700) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
        // Depths count from 1: with levels 3 and fileDepths {1,3}, files land in name/file and
        // name/name/name/file.
        if (fd >= 0 && fileDepths.contains(depth)) {
            const int file = ::openat(fd, "file", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            const bool written = file >= 0 && ::write(file, "x", 1) == 1;
            if (file >= 0)
                ::close(file);
            if (!written) {
                ::close(fd);
                return false;
            }
        }
    }
    // Negative when top could not be opened or any level failed.
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool removeTreeOfAnyDepth(const QString& path)
{
    // rm goes down through descriptors, whatever the paths' length. It is
    // started with a plain fork: QProcess clones the process's memory for
    // the child, which ThreadSanitizer cannot follow, and it then ends the
    // test process at the next thread it starts.
    const QByteArray target = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::execl("/bin/rm", "rm", "-rf", "--", target.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // Retried on EINTR; any other wait error counts as failure.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // Success needs rm to exit with 0; a failed exec shows as 127.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ScopedDescriptorLimit::ScopedDescriptorLimit(int spare)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    m_old = limit.rlim_cur;
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System).size());
    // The soft limit becomes the current count plus spare, capped at the hard limit: 12 open with
    // spare 4 gives 16.
    limit.rlim_cur = std::min<rlim_t>(open + rlim_t(spare), limit.rlim_max);
    // ok() stays false when getrlimit or setrlimit fails, and the destructor then restores
    // nothing.
    m_set = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

ScopedDescriptorLimit::~ScopedDescriptorLimit()
{
    struct rlimit limit;
    if (!m_set || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // Only the soft limit is put back; the hard limit just read is kept.
    limit.rlim_cur = m_old;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace qortest
