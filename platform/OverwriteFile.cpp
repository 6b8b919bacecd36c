#include "platform/OverwriteFile.h"

namespace platform {

OverwriteFile::~OverwriteFile() = default;

}  // namespace platform
