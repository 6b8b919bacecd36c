#pragma once

#include "platform/OverwriteFile.h"

#include <QByteArray>

namespace platform {

// One named stream (a "user.*" extended attribute) of a file, opened for
// overwriting at its own size through the file's descriptor (owned). The
// writes go to a copy in memory; each sync sets the attribute whole, so what
// a pass writes past the stream's end is dropped. The copy is zeroed when
// the object goes.
class LinuxStreamFile : public OverwriteFile
{
public:
    LinuxStreamFile(int fd, const QString& path, const QByteArray& attribute, quint64 size);
    ~LinuxStreamFile() override;
    LinuxStreamFile(const LinuxStreamFile&) = delete;
    LinuxStreamFile& operator=(const LinuxStreamFile&) = delete;

    QString path() const override { return m_path; }
    quint64 size() const override { return static_cast<quint64>(m_data.size()); }
    quint32 sectorSize() const override { return m_sector; }
    quint32 clusterSize() const override { return m_cluster; }
    quint64 writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status) override;
    FsStatus sync() override;
    // In place only where the file system rewrites a value of the same size
    // where it lies (ext4, ntfs-3g).
    DataPlacement placement() override;

private:
    int m_fd;
    QString m_path;
    QByteArray m_attribute;
    QByteArray m_data;
    quint32 m_sector = 0;
    quint32 m_cluster = 0;
};

}  // namespace platform
