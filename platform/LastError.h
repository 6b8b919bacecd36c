#pragma once

// The calling thread's last error code, as the Win32 functions that return
// only success or failure leave it for the caller (GetLastError). Each thread
// has its own; it starts at 0 (ERROR_SUCCESS) and a function sets it only
// where its contract says so.

#include <QtGlobal>

namespace win {

using DWORD = quint32;

DWORD GetLastError();
void SetLastError(DWORD error);

}  // namespace win
