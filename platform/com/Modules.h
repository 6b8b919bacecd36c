#pragma once

// Loading code modules (LoadLibraryW, GetProcAddress, FreeLibrary) and a
// module's own file name (GetModuleFileNameW), over the dynamic loader.

#include "platform/com/ComTypes.h"

#include <QString>

namespace com {

struct ModuleHandle;
using HMODULE = ModuleHandle*;

// Loads a library by path, resolving all its symbols at once. Null on
// failure; lastModuleError() then says why.
HMODULE LoadLibraryW(const QString& path);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// The loader's message for the last failure of this thread.
QString lastModuleError();

// The absolute path of the module that holds address (a function or object
// of that module); empty when none does.
QString moduleFileName(const void* address);

}  // namespace com
