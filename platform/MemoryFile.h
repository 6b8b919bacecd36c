#pragma once

// Bytes in an anonymous file in memory, reachable by a path while the object
// lives, for a reader that takes only a path (QSettings) where the bytes must
// not be copied to disk: a copy of the settings file holds the password hash.
// The kernel frees the file with its descriptor, after a kill too, so
// nothing is ever left behind.
//
// Each file gets a modification time of its own, long past and never given
// twice in a process: a reader that caches a path's contents by its size and
// time (QSettings does) never takes a new file for an earlier one that had
// the same descriptor number, and so the same path.
//
// Read it only: a writer that resolves the path as a link (QSaveFile) would
// write somewhere else.

#include <QByteArray>
#include <QString>

namespace platform {

class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray& data);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // 0, or the errno value of the step that failed (no path then).
    int error() const { return m_error; }
    // "/proc/self/fd/<n>"; empty when error() is not 0.
    QString path() const;

private:
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace platform
