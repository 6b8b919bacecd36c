#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A descriptor of the folder itself, refused when its last component is a
// symbolic link; -1 on failure.
int openFolderNoLink(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    // A trailing "/" would make the system follow a link in the last place.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    if (native.isEmpty())
        return -1;
    return ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

}  // namespace

bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != QFileInfo(path).absoluteFilePath() && !makePrivateFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(path).isDir();
}

bool createPrivateFileIfMissing(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL also refuses a dangling symbolic link, so the file is never
    // created somewhere else through a link.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The umask may have taken bits away, never added any; make it exact.
        ::fchmod(fd, 0600);
        ::close(fd);
        return true;
    }
    if (errno != EEXIST)
        return false;
    struct stat st;
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makePrivateFolderNoLink(const QString& path)
{
    if (!makePrivateFolder(path))
        return false;
    const int fd = openFolderNoLink(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool appendToPrivateFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QByteArray file = QFile::encodeName(name);
    if (!isPlainName(file))
        return false;
    const int dir = openFolderNoLink(folder);
    if (dir < 0)
        return false;
    // O_NONBLOCK: a FIFO in the file's place must not hold the writer up
    // until it is refused below.
    const int fd =
        ::openat(dir, file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    ::close(dir);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A file that others may read is closed to them before it takes a line;
    // one that cannot be made private takes nothing.
    if (ok && (st.st_mode & 07777) != 0600)
        ok = ::fchmod(fd, 0600) == 0;
    qsizetype done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool removePrivateFile(const QString& folder, const QString& name)
{
    const QByteArray file = QFile::encodeName(name);
    if (!isPlainName(file))
        return false;
    const int dir = openFolderNoLink(folder);
    if (dir < 0)
        return errno == ENOENT;
    const bool gone = ::unlinkat(dir, file.constData(), 0) == 0 || errno == ENOENT;
    ::close(dir);
    return gone;
}

int openFolderBelowNoLink(const QString& anchor, const QStringList& components, bool create)
{
    if (anchor.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    int fd = ::open(QFile::encodeName(anchor).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString& component : components) {
        if (fd < 0)
            return -1;
        const QByteArray name = QFile::encodeName(component);
        if (!isPlainName(name)) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        // mkdirat never follows a link in the name's place: it fails with EEXIST.
        if (create && ::mkdirat(fd, name.constData(), 0700) != 0 && errno != EEXIST) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = next;
    }
    return fd;
}

}  // namespace platform
