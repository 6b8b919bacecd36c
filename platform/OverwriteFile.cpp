#include "platform/OverwriteFile.h"

namespace platform {

OverwriteFile::~OverwriteFile() = default;

QList<DataExtent> OverwriteFile::dataExtents(quint64 length) const
{
    QList<DataExtent> extents;
    if (length > 0)
        extents.append({0, length});
    return extents;
}

}  // namespace platform
