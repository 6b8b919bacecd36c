#pragma once

#include "platform/Directory.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The file-system type ("ext4", "fuseblk", ...) and the source (usually the
// block device) of the mount that holds a path, from /proc/self/mountinfo.
// A mount the table does not list (the root of a chroot that is a plain
// folder) is told by statfs: the type from the file system's magic number
// (ext2, ext3 and ext4 share one and read "ext4"), the source from the
// device number where a block device has it. False when the path cannot be
// found or its file system is not one known here.
bool mountOf(const QString& path, QString* type, QString* source);

// Whether the file open as `fd` lies on a volume whose journal keeps a copy
// of what is written to files (ext4 mounted data=journal); its mount point
// in *mountPoint.
bool journalsFileData(int fd, QString* mountPoint);

// Whether the file open as `fd` lies on an NTFS volume mounted through FUSE
// (ntfs-3g), as its device's boot sector tells (false where that cannot be
// read).
bool onNtfsThroughFuse(int fd);

// Whether a mount (a file system, or a folder or file bound there) lies
// anywhere below the open folder, by the table's mount points and the
// folder's own path as the process's descriptor names it. True when that
// cannot be told.
bool mountsBelow(const Directory& dir);

// Makes mountOf read this file as the mount table instead of
// /proc/self/mountinfo (an empty path restores it). For tests.
void setMountTablePath(const QString& path);

// Bytes escaped as a backslash, `marker` (if any) and `digits` digits in
// `base` turned back, the rest kept; the result read as a file name.
QString unescapeBytes(const QByteArray& field, char marker, int digits, int base);

// A field of the mount table with its octal escapes ("\040") undone.
QString unescapeMountField(const QByteArray& field);

}  // namespace platform
