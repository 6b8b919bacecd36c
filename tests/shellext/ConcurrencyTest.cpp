// Explorer may run several commands at once, each with its own dialog and
// worker. Run under ThreadSanitizer by `make tsan`.

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

#include <gtest/gtest.h>

using namespace shellexttest;

TEST(ShellExtConcurrency, TwoMenuCommandsOnTwoThreadsAtOnce)
{
    qortest::ScopedTestEnvironment env;
    TestHost host;
    host.scriptAnswers({}, true);
    ShellExtLibrary library;
    ASSERT_TRUE(library.loaded());
    writeProgramSettings(3, 2, 1, 2);  // DoD 5220.22-M, cluster tips, logging: both workers append
    QStringList sets[2];
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 4; ++i) {
            const QString path = env.path() + QStringLiteral("/set%1/file%2").arg(t).arg(i);
            qortest::writeFile(path, randomBytes(200000, quint32(t * 10 + i)));
            sets[t] << path;
        }
    }
    MenuResult results[2];
    std::thread first([&] { results[0] = runMenu(library, sets[0]); });
    std::thread second([&] { results[1] = runMenu(library, sets[1]); });
    first.join();
    second.join();

    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(results[t].invoke, com::S_OK);
        for (const QString& path : sets[t])
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    EXPECT_EQ(host.windowsCreated(), 2);
    EXPECT_EQ(library.canUnloadNow(), com::S_OK);
}
