#pragma once

#include "platform/FsStatus.h"

#include <QString>
#include <QtGlobal>

namespace platform {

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
};

}  // namespace platform
