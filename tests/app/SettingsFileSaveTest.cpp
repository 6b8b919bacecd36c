// The settings file as the program writes it over a start and a quit: how
// often it is replaced, and what the person is told when the disk is full.

#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/FolderArrivals.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using qortest::ProgramRun;

namespace {

QString qorFolder()
{
    return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
}

}  // namespace

// One quit saves the options, the task records and a task's ticks: one
// replace of the file for all of it, at the first start (when the file is
// made) as at any other.
TEST(SettingsFileSave, AStartAndAQuitReplaceTheFileAtMostTwice)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_TRUE(QDir().mkpath(qorFolder()));
    qortest::FolderArrivals replaces(qorFolder());
    ASSERT_TRUE(replaces.isWatching()) << std::strerror(errno);
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        ProgramRun run;
        run.environment().insert(QStringLiteral("QOR_TEST_TIPS"), QStringLiteral("hide"));
        run.environment().insert(QStringLiteral("QOR_TEST_QUIT"), QStringLiteral("1"));
        ASSERT_TRUE(run.start());
        EXPECT_EQ(run.waitForExit(20000), 0) << run.events().join('|').toStdString();
        EXPECT_TRUE(run.events().contains(QStringLiteral("settings saved")));
        const int count = replaces.take("Fendrel.ini");
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 2);
    }
}

// The file is fine, the disk is not: the person is told that, and what to
// do, not to correct the file. Once there is room again the save goes
// through and leaves nothing else beside the file.
TEST(SettingsFileSave, AFullDiskIsToldAsAFullDisk)
{
    if (const QString why = qortest::ScopedMounts::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    qortest::ScopedTestEnvironment env;
    qortest::ScopedMounts mounts;
    ASSERT_TRUE(mounts.tmpfs(qorFolder(), 1)) << mounts.error.toStdString();
    const QString ini = qorFolder() + QStringLiteral("/Fendrel.ini");
    const QByteArray before = "[Settings]\nShowTips1=1\n";
    ASSERT_TRUE(qortest::writeFile(ini, before));
    const QString fillerPath = qorFolder() + QStringLiteral("/filler");
    {
        QFile filler(fillerPath);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
    }

    ProgramRun full;
    full.environment().insert(QStringLiteral("QOR_TEST_CLOSE"), QStringLiteral("1"));
    ASSERT_TRUE(full.start());
    EXPECT_EQ(full.waitForExit(20000), 0);
    const QStringList events = full.events();
    QStringList warnings;
    for (const QString& event : events) {
        if (event.startsWith(QLatin1String("warning ")))
            warnings << event;
    }
    ASSERT_EQ(warnings.size(), 1) << events.join('|').toStdString();
    EXPECT_TRUE(warnings.first().contains(QLatin1String("is full"))) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(QLatin1String("Free some space"))) << warnings.first().toStdString();
    EXPECT_FALSE(warnings.first().contains(QLatin1String("Correct it"))) << warnings.first().toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("settings not saved")));
    EXPECT_EQ(qortest::readFile(ini), before);

    ASSERT_TRUE(QFile::remove(fillerPath));
    ProgramRun roomy;
    roomy.environment().insert(QStringLiteral("QOR_TEST_CLOSE"), QStringLiteral("1"));
    ASSERT_TRUE(roomy.start());
    EXPECT_EQ(roomy.waitForExit(20000), 0);
    EXPECT_TRUE(roomy.events().contains(QStringLiteral("settings saved"))) << roomy.events().join('|').toStdString();
    QStringList names =
        QDir(qorFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("Fendrel.log"));
    EXPECT_EQ(names, QStringList{QStringLiteral("Fendrel.ini")});
}
