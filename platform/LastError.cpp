/*
 * Keeps one last-error code per thread, zero until SetLastError changes it.
 */
#include "platform/LastError.h"

namespace win {

namespace {

thread_local DWORD t_lastError = 0;

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

}  // namespace win
