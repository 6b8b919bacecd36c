#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

class Directory;

// What a folder is: its device, inode and mount. Kept in place of an open
// folder where many folders are listed (a descriptor each would run out),
// and compared when the folder is opened again: a folder swapped for
// another, or mounted over, is not this one (D59).
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mountId = 0;

    // Nothing was kept: there is nothing to compare.
    bool isSet() const { return device != 0 || inode != 0; }
    // Whether an open folder is this very one.
    bool matches(const Directory& dir) const;
};

// An open folder. Move-only; closes itself.
class Directory
{
public:
    Directory() = default;
    Directory(int fd, const QString& path, quint64 device, quint64 inode = 0, quint64 mountId = 0);
    ~Directory();
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }
    quint64 device() const { return m_device; }
    quint64 inode() const { return m_inode; }
    // The mount it lies on (the first field of its line in
    // /proc/self/mountinfo); 0 when that could not be told.
    quint64 mountId() const { return m_mountId; }
    FolderIdentity identity() const { return {m_device, m_inode, m_mountId}; }
    // A second descriptor of the same folder, for work that outlives this
    // one's owner; not open when none could be had.
    Directory duplicate() const;
    // The whole path of an entry, for messages.
    QString childPath(const QByteArray& name) const;

private:
    int m_fd = -1;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    quint64 m_mountId = 0;
};

}  // namespace platform
