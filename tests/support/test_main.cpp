#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef QOR_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <cstdlib>

// Every test binary starts inside a throw-away world, so a test that forgets
// its own ScopedTestEnvironment still never reaches the real user's files,
// and (as root) in a mount namespace of its own, so that a mount a test
// makes never outlives it. The namespace comes first: no other thread may
// run yet.
int main(int argc, char** argv)
{
    qortest::enterOwnMountNamespace();
#ifdef QOR_TEST_GUI
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    qortest::ScopedTestEnvironment world;
#ifdef QOR_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
