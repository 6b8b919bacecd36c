#pragma once

// The library as a COM server module: its lock count (objects, class
// factories, LockServer and running workers each hold one) and its own file.

#include "platform/com/ComTypes.h"

#include <QString>

namespace qorshell {

void lockModule();
void unlockModule();
long moduleLockCount();

// Holds a module lock for its lifetime.
class ModuleLock
{
public:
    ModuleLock() { lockModule(); }
    ~ModuleLock() { unlockModule(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
};

// The absolute path of the loaded library file (GetModuleFileNameW of the
// module's own handle); empty when it cannot be found.
QString modulePath();

}  // namespace qorshell
