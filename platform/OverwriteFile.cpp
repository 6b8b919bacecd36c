/*
 * Default behaviour for files that cannot describe their layout: the whole requested length is one
 * data run, and passes count as landing in place.
 */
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

DataPlacement OverwriteFile::placement()
{
    return DataPlacement();
}

bool OverwriteFile::keptPlacement(const DataPlacement& before)
{
    return before.landing != DataPlacement::Landing::Elsewhere;
}

}  // namespace platform
