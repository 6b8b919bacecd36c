#include "shellext/QorShellModule.h"

#include "engine/wipe/FileRemoval.h"

#include "platform/SystemFacts.h"
#include "platform/com/Modules.h"

#include <atomic>

namespace qorshell {

namespace {

std::atomic<long> g_locks{0};

// Set when the library is loaded, before any export can be called:
// - QorSh64 is a 64-bit module: it never runs under WOW64 and always sees the
//   64-bit registry, whatever the environment says of the host;
// - the extension has no "wipe before delete" option: it always wipes.
const bool g_moduleSetUp = [] {
    platform::setNative64Bit(true);
    wipeBeforeDelete.store(true);
    return true;
}();

}  // namespace

void lockModule() { ++g_locks; }
void unlockModule() { --g_locks; }
long moduleLockCount() { return g_locks.load(); }

QString modulePath() { return com::moduleFileName(reinterpret_cast<const void*>(&modulePath)); }

}  // namespace qorshell
