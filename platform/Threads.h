#pragma once

#include <QtGlobal>

namespace platform {

// GetCurrentThreadId: the kernel's id of the calling thread.
quint32 currentThreadId();

}  // namespace platform
