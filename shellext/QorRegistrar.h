#pragma once

// COM registration of the library: the registrar script (the ProgIDs and the
// class key under HKEY_CLASSES_ROOT) and the keys a type library's
// registration writes (TypeLib and Interface; the library ships no .tlb file,
// so the keys name the library itself as the type library's file).

#include "platform/com/ComTypes.h"

namespace qorshell {

// Writes the script's keys, then the type library's. Stops at the first
// write that fails and returns its error as an HRESULT; S_OK otherwise.
com::HRESULT registerServer();
// Removes them again: the script's keys in reverse (keeping "CLSID" and any
// key that holds something foreign), then the type library's. Keys that are
// missing are no failure.
com::HRESULT unregisterServer();

}  // namespace qorshell
