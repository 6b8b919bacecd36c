/*
 * Keeps one extended attribute's value in memory, sized at open, and writes it back whole on each
 * sync. The constructor passes direct as false, so overwriteUnits takes O_DIRECT off the
 * descriptor and still gives the sector and cluster sizes.
 */
#include "platform/LinuxStreamFile.h"

#include "platform/LinuxOverwriteFile.h"

#include <cerrno>
#include <cstring>

#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

LinuxStreamFile::LinuxStreamFile(int fd, const QString& path, const QByteArray& attribute, quint64 size)
    : m_fd(fd), m_path(path), m_attribute(attribute), m_data(static_cast<int>(size), '\0')
{
    bool direct = false;
    overwriteUnits(m_fd, &direct, &m_sector, &m_cluster);
}

LinuxStreamFile::~LinuxStreamFile()
{
    m_data.fill('\0');
    ::close(m_fd);
}

quint64 LinuxStreamFile::writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status)
{
    const quint64 size = static_cast<quint64>(m_data.size());
    // Bytes at or past the stream's end are skipped, yet all n are reported as written, so the
    // pass goes on.
    if (offset < size)
        std::memcpy(m_data.data() + offset, data, static_cast<size_t>(qMin(n, size - offset)));
    *status = FsStatus::success();
    return n;
}

FsStatus LinuxStreamFile::sync()
{
    // XATTR_REPLACE makes sync fail rather than create the attribute if it has gone; only after
    // the value is set does fsync flush the file.
    if (::fsetxattr(m_fd, m_attribute.constData(), m_data.constData(), static_cast<size_t>(m_data.size()),
                    XATTR_REPLACE)
        != 0)
        return FsStatus::fromErrno(errno);
    return ::fsync(m_fd) == 0 ? FsStatus::success() : FsStatus::fromErrno(errno);
}

DataPlacement LinuxStreamFile::placement()
{
    DataPlacement placement;
    placement.size = size();
    if (!rewritesStreamsInPlace(m_fd))
        placement.landing = DataPlacement::Landing::Elsewhere;
    return placement;
}

}  // namespace platform
