#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

bool appendToPrivateFile(const QString& path, const QByteArray& bytes)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == path.size() - 1)
        return false;
    const QByteArray folder = QFile::encodeName(slash == 0 ? QStringLiteral("/") : path.left(slash));
    const QByteArray name = QFile::encodeName(path.mid(slash + 1));
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const int fd =
        ::openat(dirFd, name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    ::close(dirFd);
    if (fd < 0)
        return false;
    struct stat st;
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A new file may have lost bits to the umask; an old one may be readable
    // by others from before the program made its files private.
    if (written && (st.st_mode & 07777) != 0600)
        written = ::fchmod(fd, 0600) == 0;
    qsizetype done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += n;
    }
    ::close(fd);
    return written;
}

}  // namespace platform
