#pragma once

#include "platform/FileSystem.h"

#include <QString>

namespace platform {

// What Windows tells of the volume holding a path: label and file-system
// name (as Windows writes them: "NTFS", "FAT32"; other types as Linux names
// them), drive type, sizes (statvfs), and whether user extended attributes
// work there (the stand-in for streams).
FsStatus readVolumeFacts(const QString& path, VolumeInfo* out);

// A label as a name under /dev/disk/by-label gives it: bytes escaped as
// "\xHH" are turned back.
QString decodeLabelName(const QString& name);

}  // namespace platform
