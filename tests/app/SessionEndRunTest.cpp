#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

using qortest::ProgramRun;

// The session ends while a worker runs the Manual task, the Scheduled task
// being set to run at log-off: nothing more runs, and the program goes only
// after its worker has stopped (D20), with exit code 0.
TEST(SessionEndRun, DuringAWorkerRunTheWorkerStopsFirstAndTheProgramEndsCleanly)
{
    qortest::ScopedTestEnvironment env;
    const QString folder = platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings ini(folder + QStringLiteral("/Fendrel.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/ShowTips1"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("Tasks/TaskCount"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("Tasks/Task1KeyName"), QStringLiteral("Task0"));
        ini.setValue(QStringLiteral("Tasks/Task2KeyName"), QStringLiteral("Task1"));
        ini.setValue(QStringLiteral("Tasks/Task2IsScheduled"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("Tasks/Task2StartType"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("Tasks/Task2EventType"), QStringLiteral("2"));
        ini.sync();
        ASSERT_EQ(ini.status(), QSettings::NoError);
    }
    ProgramRun run;
    run.environment().insert(QStringLiteral("QOR_WINVER"), QStringLiteral("7"));
    run.environment().insert(QStringLiteral("QOR_TEST_RUN"), QStringLiteral("1"));
    run.environment().insert(QStringLiteral("QOR_TEST_SESSION_END"), QStringLiteral("logoff"));
    ASSERT_TRUE(run.start());
    EXPECT_EQ(run.waitForExit(20000), 0) << run.events().join('|').toStdString() << run.standardError().constData();
    const QStringList events = run.events();
    const QString all = events.join('|');
    const auto at = [&events](const char* event) { return events.indexOf(QString::fromLatin1(event)); };
    ASSERT_GE(at("worker started"), 0) << all.toStdString();
    EXPECT_LT(at("worker started"), at("announcing session end")) << all.toStdString();
    EXPECT_LT(at("announcing session end"), at("session ending logoff")) << all.toStdString();
    EXPECT_LT(at("session ending logoff"), at("settings saved")) << all.toStdString();
    EXPECT_LT(at("settings saved"), at("quitting at session end")) << all.toStdString();
    EXPECT_LT(at("quitting at session end"), at("worker stopped")) << all.toStdString();
    EXPECT_LT(at("worker stopped"), at("controller deleted")) << all.toStdString();
    EXPECT_EQ(events.count(QStringLiteral("worker started")), 1) << all.toStdString();
    EXPECT_TRUE(run.standardError().isEmpty() || !run.standardError().contains("QThread: Destroyed"))
        << run.standardError().constData();
}
