#pragma once

#include "platform/DataPlacement.h"
#include "platform/FsStatus.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

// A run of bytes of a file that holds data; what lies between two runs is a
// hole, which holds nothing and takes no room on the disk.
struct DataExtent
{
    quint64 offset = 0;
    quint64 length = 0;
    bool operator==(const DataExtent& other) const { return offset == other.offset && length == other.length; }
};

// A file (or one stream of it) opened for overwriting in place.
class OverwriteFile
{
public:
    virtual ~OverwriteFile();
    virtual QString path() const = 0;
    // Size in bytes when it was opened.
    virtual quint64 size() const = 0;
    // The write unit ("sector"): the direct-I/O alignment, else 512.
    virtual quint32 sectorSize() const = 0;
    // The file system's block size ("cluster"), a multiple of the sector.
    virtual quint32 clusterSize() const = 0;
    // Writes all n bytes at the offset, finishing partial writes. Returns the
    // bytes written: n, or less when it failed (the reason in *status).
    // `data` is aligned to 4096 bytes and n is a multiple of sectorSize().
    virtual quint64 writeAt(quint64 offset, const char* data, quint64 n, FsStatus* status) = 0;
    // Makes what was written durable (FlushFileBuffers).
    virtual FsStatus sync() = 0;
    // The runs of the first `length` bytes that hold data, in order; bytes
    // past the end of the file count as data. By default all of them: a
    // file that cannot tell its holes is written whole.
    virtual QList<DataExtent> dataExtents(quint64 length) const;
    // How passes over it land (D61), asked before the first of them. By
    // default in place: a file that cannot tell is written as ever.
    virtual DataPlacement placement();
    // After a pass: whether its data still lies where `before` found it.
    virtual bool keptPlacement(const DataPlacement& before);
};

}  // namespace platform
