/*
 * Owns one open folder descriptor together with its path, device, inode and mount id, and closes
 * it on destruction; moves hand the descriptor over, so only one object ever closes it.
 * FolderIdentity keeps those three numbers without a descriptor and matches them against an open
 * Directory. duplicate gives an independent second descriptor, and childPath joins an entry name
 * to the path for messages.
 */
#include "platform/Directory.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool FolderIdentity::matches(const Directory& dir) const
{
    return dir.device() == device && dir.inode() == inode && dir.mountId() == mountId;
}

Directory::Directory(int fd, const QString& path, quint64 device, quint64 inode, quint64 mountId)
    : m_fd(fd), m_path(path), m_device(device), m_inode(inode), m_mountId(mountId)
{}

Directory::~Directory()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Directory::Directory(Directory&& other) noexcept
    : m_fd(other.m_fd),
      m_path(std::move(other.m_path)),
      m_device(other.m_device),
      m_inode(other.m_inode),
      m_mountId(other.m_mountId)
{
    // The moved-from object gives up the descriptor, so its destructor does not close the one now
    // owned here.
    other.m_fd = -1;
}

Directory& Directory::operator=(Directory&& other) noexcept
{
    if (this != &other) {
        // Closes the descriptor this object held before taking over the other's.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_mountId = other.m_mountId;
        other.m_fd = -1;
    }
    return *this;
}

Directory Directory::duplicate() const
{
    if (m_fd < 0)
        return Directory();
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Directory();
    return Directory(fd, m_path, m_device, m_inode, m_mountId);
}

QString Directory::childPath(const QByteArray& name) const
{
    const QString child = QFile::decodeName(name);
    // An empty or "." path yields the bare name, so "a" in "." is "a", while "a" in "/x/" is
    // "/x/a" and in "/x" is "/x/a".
    if (m_path.isEmpty() || m_path == ".")
        return child;
    return m_path.endsWith('/') ? m_path + child : m_path + '/' + child;
}

}  // namespace platform
