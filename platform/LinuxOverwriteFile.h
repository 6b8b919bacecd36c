#pragma once

#include "platform/OverwriteFile.h"

namespace platform {

// The write unit when the file system does not tell its direct-I/O alignment.
constexpr quint32 kDefaultSectorSize = 512;

// The write unit and block size of an open file: the direct-I/O alignment
// (else kDefaultSectorSize) and the file system's block size rounded up to a
// whole number of units. Where direct I/O cannot be used, *direct becomes
// false and O_DIRECT is taken off the descriptor.
void overwriteUnits(int fd, bool* direct, quint32* sector, quint32* cluster);

// The runs of an open file's first `length` bytes that hold data
// (SEEK_DATA, SEEK_HOLE), as OverwriteFile::dataExtents tells them: where the
// file system cannot tell, all of them. The file offset is left as it was.
QList<DataExtent> dataExtentsOf(int fd, quint64 length);

// A regular file opened for overwriting in place through its own descriptor
// (owned, closed with the object); direct I/O when the descriptor has it,
// falling back to buffered writes when a write is refused for alignment.
class LinuxOverwriteFile : public OverwriteFile
{
public:
    LinuxOverwriteFile(int fd, const QString& path, quint64 size, bool direct);
    ~LinuxOverwriteFile() override;
    LinuxOverwriteFile(const LinuxOverwriteFile&) = delete;
    LinuxOverwriteFile& operator=(const LinuxOverwriteFile&) = delete;

    QString path() const override { return m_path; }
    quint64 size() const override { return m_size; }
    quint32 sectorSize() const override { return m_sector; }
    quint32 clusterSize() const override { return m_cluster; }
    quint64 writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status) override;
    FsStatus sync() override;
    QList<DataExtent> dataExtents(quint64 length) const override;
    DataPlacement placement() override;
    bool keptPlacement(const DataPlacement& before) override;

private:
    int m_fd;
    QString m_path;
    quint64 m_size;
    bool m_direct;
    quint32 m_sector = kDefaultSectorSize;
    quint32 m_cluster = kDefaultSectorSize;
};

}  // namespace platform
