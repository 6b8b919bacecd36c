/*
 * Builds the status a call ends with, either from an errno or from the layer's own refusal, and
 * gives the text the log shows for it. `win32ErrorFromErrno` turns an errno into the Win32 code
 * that callers branch on, and `fromErrno` keeps both that code and the raw errno.
 */
#include "platform/FsStatus.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString FsStatus::reason() const
{
    if (ok())
        return QString();
    // The reason is picked in this order: the system's text for the errno, then the layer's own
    // detail, and last the bare code, e.g. "error 5".
    if (sysError != 0)
        return QString::fromLocal8Bit(std::strerror(sysError));
    if (!detail.isEmpty())
        return detail;
    return QStringLiteral("error %1").arg(error);
}

FsStatus FsStatus::fromErrno(int error)
{
    FsStatus status;
    // An errno of 0 gives ERROR_SUCCESS, so the status it makes is ok().
    status.error = win32ErrorFromErrno(error);
    status.sysError = error;
    return status;
}

FsStatus FsStatus::refused(win::LONG error, const QString& detail)
{
    FsStatus status;
    status.error = error;
    status.detail = detail;
    return status;
}

win::LONG win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return win::ERROR_SUCCESS;
    case ENOENT:
        return win::ERROR_FILE_NOT_FOUND;
    // ENOTDIR becomes the path error, so notFound() is true for it just as for ENOENT.
    case ENOTDIR:
        return win::ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return win::ERROR_ACCESS_DENIED;
    case ELOOP:
        return win::ERROR_CANT_RESOLVE_FILENAME;
    case EAGAIN:
    case ETXTBSY:
        return win::ERROR_SHARING_VIOLATION;
    case EBUSY:
        return win::ERROR_BUSY;
    case EEXIST:
        return win::ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return win::ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return win::ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EDQUOT:
        return win::ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return win::ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return win::ERROR_INVALID_PARAMETER;
    case ENOTSUP:
    case ENOSYS:
        return win::ERROR_NOT_SUPPORTED;
    case ENOMEM:
        return win::ERROR_OUTOFMEMORY;
    case EBADF:
        return win::ERROR_INVALID_HANDLE;
    // Any errno not listed above is reported as a general failure.
    default:
        return win::ERROR_GEN_FAILURE;
    }
}

}  // namespace platform
