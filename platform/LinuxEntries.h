#pragma once

// What the Linux back end's files share: how an entry is looked at, and how
// its mode is changed.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace platform {

// lstat of an entry of an open folder (the descriptor itself with an empty
// name), with the mount it lies on (D53): a mount point gives what is
// mounted there. -1 with errno set.
int statEntry(int dirFd, const QByteArray& name, EntryInfo* out);

// A change of an entry's mode, and what the entry must be for it.
struct ModeChange
{
    // The new permission bits from the present ones (both 07777).
    std::function<mode_t(mode_t)> mode;
    // Only a regular file (else anything but a link).
    bool fileOnly = false;
    // Only an entry of the caller's own: the owner's rights are the owner's
    // to give.
    bool ownOnly = false;
};

// Changes the mode of an entry of an open folder through one descriptor of
// it (D60): the entry is opened O_PATH | O_NOFOLLOW, that descriptor is
// checked (no link, its type, its owner, one link unless it is a folder,
// the folder's own mount), and the mode is changed through it (fchmodat2
// with AT_EMPTY_PATH where the kernel has it, else chmod of
// /proc/self/fd/<n>, which acts on the opened inode), never by name again:
// an entry swapped for another after the check (a hard link of a file
// elsewhere, a link) is not the one changed. A file with other links keeps
// its mode (D3): ERROR_ACCESS_DENIED "hard-linked". `name` is one component.
FsStatus changeEntryMode(const Directory& dir, const QByteArray& name, const ModeChange& change);

// For tests: changes modes through /proc/self/fd as on a kernel without
// fchmodat2.
void setModeChangeThroughProc(bool on);
// For tests: called with the entry's path after its descriptor was checked
// and before its mode is changed (none: nothing).
void setBeforeModeChange(std::function<void(const QString& path)> hook);

}  // namespace platform
