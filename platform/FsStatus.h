#pragma once

#include "platform/WinError.h"

#include <QString>

namespace platform {

// What one call came to: the Win32 error for callers that branch on it, and
// the reason for the log.
struct FsStatus
{
    win::LONG error = win::ERROR_SUCCESS;
    int sysError = 0;  // errno, 0 when the layer refused on its own
    QString detail;    // the layer's own reason, when it refused

    bool ok() const { return error == win::ERROR_SUCCESS; }
    bool notFound() const { return error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND; }
    // "Permission denied", "hard-linked", ...
    QString reason() const;

    static FsStatus success() { return {}; }
    static FsStatus fromErrno(int error);
    static FsStatus refused(win::LONG error, const QString& detail);
};

// The Win32 error that an errno stands for.
win::LONG win32ErrorFromErrno(int error);

}  // namespace platform
