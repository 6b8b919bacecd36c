#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using qortest::ProgramRun;

// What the user set in one run is there in the next: the window's close
// saves the options and the settings file.
TEST(SavedOptions, DontShowAgainInTheTipsHoldsAtTheNextStart)
{
    qortest::ScopedTestEnvironment env;
    {
        ProgramRun first;
        first.environment().insert(QStringLiteral("QOR_TEST_TIPS"), QStringLiteral("hide"));
        first.environment().insert(QStringLiteral("QOR_TEST_CLOSE"), QStringLiteral("1"));
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForEvent(QStringLiteral("TipsDialog shown")));
        ASSERT_TRUE(first.waitForEvent(QStringLiteral("closing window")));
        EXPECT_EQ(first.waitForExit(10000), 0);
    }
    const QString ini =
        platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.ini");
    const QByteArray saved = qortest::readFile(ini);
    EXPECT_TRUE(saved.contains("ShowTips1=1")) << saved.constData();
    EXPECT_TRUE(saved.contains("WipingFilesAlgorithm=2")) << saved.constData();

    ProgramRun second;
    second.environment().insert(QStringLiteral("QOR_TEST_CLOSE"), QStringLiteral("1"));
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.waitForEvent(QStringLiteral("closing window")));
    EXPECT_EQ(second.waitForExit(10000), 0);
    EXPECT_FALSE(second.events().contains(QStringLiteral("TipsDialog shown")))
        << second.events().join('|').toStdString();
}
