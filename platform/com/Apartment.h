#pragma once

// A thread's COM apartment (CoInitialize, CoUninitialize). Our COM layer keeps
// no per-thread state, so both are no-ops; a worker still pairs them, as a
// thread that talks COM must on Windows.

#include "platform/com/ComTypes.h"

namespace com {

// S_OK; `reserved` must be null and is otherwise ignored.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

}  // namespace com
