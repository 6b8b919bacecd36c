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

// A settings file the program could not read whole (a line without "=",
// Latin-1 bytes in a value) is left byte for byte as it was by a start and a
// close, the person is told once, and nothing reports it saved.
TEST(SavedOptions, AFileThatCannotBeReadWholeIsKeptAndThePersonTold)
{
    qortest::ScopedTestEnvironment env;
    const QString ini =
        platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.ini");
    const QByteArray before =
        "[Settings]\r\n"
        "ShowTips1=1\r\n"
        "NoEquals\r\n"
        "[Tasks]\r\n"
        "Task1KeyName=Task0\r\n"
        "Task1Name=Z\xFCrich\r\n";
    ASSERT_TRUE(qortest::writeFile(ini, before));
    ProgramRun run;
    run.environment().insert(QStringLiteral("QOR_TEST_CLOSE"), QStringLiteral("1"));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForEvent(QStringLiteral("closing window")));
    EXPECT_EQ(run.waitForExit(10000), 0) << run.standardError().constData();
    const QStringList events = run.events();
    const QString all = events.join('|');
    QStringList warnings;
    for (const QString& event : events) {
        if (event.startsWith(QLatin1String("warning ")))
            warnings << event;
    }
    ASSERT_EQ(warnings.size(), 1) << all.toStdString();
    EXPECT_TRUE(warnings.first().contains(ini)) << warnings.first().toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("settings not saved"))) << all.toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("settings saved"))) << all.toStdString();
    EXPECT_EQ(qortest::readFile(ini), before);
}
