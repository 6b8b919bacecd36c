#pragma once

// Volume-wide services the wipers need beyond the file layer: the free space
// this process cannot write, and a sync of a whole volume.

#include "platform/Directory.h"
#include "platform/FsStatus.h"

#include <QString>
#include <QtGlobal>

namespace platform {

// The bytes of the volume holding `path` that its file system counts as free
// but keeps from every process, root included: ext4's reserved clusters
// (kept for its own metadata when the disk is full). 0 where a file system
// keeps none or the figure cannot be read. The reserve is counted in blocks of
// the volume's block size (ext4 with bigalloc counts clusters of several
// blocks, which this under-reads).
quint64 reservedFreeBytes(const QString& path);

// The bytes of the volume holding `path` that its file system keeps for the
// administrator (ext4's reserved blocks, 5 % by default), when this process
// is not root and so cannot write them: the free blocks less those available
// to it, less reservedFreeBytes, which are kept from root too. 0 for root.
quint64 administratorReservedBytes(const QString& path);

// syncfs on the volume that holds an open folder: every file's data and the
// file system's own records (block maps, folders), the journal's copies
// written back to their places included. Through the file layer in force.
FsStatus syncVolume(const Directory& dir);

}  // namespace platform
