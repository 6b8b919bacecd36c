#pragma once

#include <QString>

namespace platform {

// The file-system type ("ext4", "fuseblk", ...) and the source (usually the
// block device) of the mount that holds a path, from /proc/self/mountinfo.
// False when the path or its mount cannot be found.
bool mountOf(const QString& path, QString* type, QString* source);

}  // namespace platform
