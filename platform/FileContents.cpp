/*
 * Reads a whole regular file into a byte array through an open folder's descriptor, so no path is
 * looked up again. readFileAt opens the entry with openat without following a link, then checks on
 * that same descriptor that it is a regular file within kReadFileLimit before reading it.
 * readFileBelowRoot first opens the folder that holds the file through
 * openContainingFolderBelowRoot on the file system in force, then reads by name. It can hand back
 * that folder and name so a later rewrite reaches the same entry.
 */
#include "platform/FileContents.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FsStatus tooLarge()
{
    return FsStatus::refused(win::ERROR_CANT_ACCESS_FILE,
                             QStringLiteral("larger than %1 MiB").arg(kReadFileLimit / (1024 * 1024)));
}

}  // namespace

FsStatus readFileAt(const Directory& dir, const QByteArray& name, QByteArray* out)
{
    out->clear();
    // A name with a '/' would let openat walk through other folders, and a NUL would cut the C
    // string short to another name, so both are refused before anything is opened.
    if (!dir.isOpen() || name.isEmpty() || name.contains('/') || name.contains('\0'))
        return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QString());
    // O_NONBLOCK: a FIFO in the file's place must not hold the caller up
    // before it is told apart below.
    const int fd = ::openat(dir.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // With O_NOFOLLOW, openat fails with ELOOP when the entry itself is a symbolic link, which
        // is what lets that case be told apart from every other failure.
        if (error == ELOOP)
            return FsStatus::refused(win::ERROR_CANT_RESOLVE_FILENAME, QStringLiteral("a symbolic link"));
        return FsStatus::fromErrno(error);
    }
    FsStatus status;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        status = FsStatus::fromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        status = FsStatus::refused(win::ERROR_ACCESS_DENIED, QStringLiteral("not a regular file"));
    } else if (st.st_size > kReadFileLimit) {
        status = tooLarge();
    } else {
        out->reserve(qsizetype(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                status = FsStatus::fromErrno(errno);
                out->clear();
                break;
            }
            if (n == 0)
                break;
            // The size from fstat is not trusted: a 64 MiB file that grows by one byte while it is
            // read is caught here and refused with an empty result.
            if (out->size() + n > kReadFileLimit) {
                status = tooLarge();
                out->clear();
                break;
            }
            out->append(buffer, qsizetype(n));
        }
    }
    ::close(fd);
    return status;
}

FsStatus readFileBelowRoot(const QString& root, const QString& relative, QByteArray* out, Directory* dirOut,
                           QByteArray* nameOut)
{
    out->clear();
    Directory dir;
    QByteArray name;
    FsStatus status = openContainingFolderBelowRoot(fileSystem(), root, relative, &dir, &name);
    if (status.ok())
        status = readFileAt(dir, name, out);
    // The folder and name are handed back even when the read itself failed; when the folder could
    // not be opened they stay empty.
    if (dirOut)
        *dirOut = std::move(dir);
    if (nameOut)
        *nameOut = name;
    return status;
}

}  // namespace platform
