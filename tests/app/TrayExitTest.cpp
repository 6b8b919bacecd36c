#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using qortest::ProgramRun;

// The program's two ways out when no run is going on: closing the window and
// "&Quit" in the notification-area menu each save the settings once, delete
// the controller and end the program with 0.
TEST(TrayExit, CloseAndQuitSaveOnceAndEndWithZero)
{
    for (const char* hook : {"QOR_TEST_CLOSE", "QOR_TEST_QUIT"}) {
        SCOPED_TRACE(hook);
        qortest::ScopedTestEnvironment env;
        ProgramRun run;
        run.environment().insert(QStringLiteral("QOR_TEST_TIPS"), QStringLiteral("hide"));
        run.environment().insert(QString::fromLatin1(hook), QStringLiteral("1"));
        ASSERT_TRUE(run.start());
        EXPECT_EQ(run.waitForExit(20000), 0) << run.events().join('|').toStdString();
        const QStringList events = run.events();
        EXPECT_EQ(events.count(QStringLiteral("settings saved")), 1) << events.join('|').toStdString();
        EXPECT_TRUE(events.contains(QStringLiteral("controller deleted")));
        const QString ini =
            platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.ini");
        EXPECT_TRUE(qortest::readFile(ini).contains("[Settings]"));
    }
}
