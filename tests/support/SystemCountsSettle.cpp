// Linked into the test binaries whose tests build the System category: its
// counts run on a thread of their own, which reads the environment (the
// known folders, QOR_ROOT, QOR_ELEVATED). A test's world is set up, changed
// or taken down only once the counts asked for so far have reached their
// items, so that thread never reads a variable while it is being set, nor
// lists one test's folders for the next.

#include "support/SystemCounts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const bool g_settleCounts = [] {
    qortest::ScopedTestEnvironment::setWorldChangeHook([] {
        // A count still running would read the world while it changes: the
        // very race this wait is for, told where it happens.
        if (CoreController::existingForTest() && !qortest::waitForSystemCounts(10000))
            ADD_FAILURE() << "the System counts did not finish within 10 s; the test's world changes under them";
    });
    return true;
}();

}  // namespace
