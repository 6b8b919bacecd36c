#pragma once

// One writer at a time for the files of a folder that only the program
// writes (its settings file): an exclusive lock the kernel holds on the
// folder itself. It ends with its holder, after a kill too, and leaves no
// lock file beside the files, so a killed writer never keeps the next one
// waiting nor leaves anything behind. Locks taken through two objects
// exclude each other, in one process as across processes.

#include <QString>

namespace platform {

class FolderLock
{
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock, waiting up to timeoutMs for another holder (0: one
    // try). 0, or the errno value: EWOULDBLOCK when another holder kept it
    // past the time, else why the folder could not be opened or locked.
    int lock(int timeoutMs);

private:
    QString m_folder;
    int m_fd = -1;
};

}  // namespace platform
