#include "ProgramRun.h"

#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <QPair>

#include <gtest/gtest.h>

using qortest::ProgramRun;

namespace {

struct HookCase
{
    const char* name;
    QList<QPair<const char*, const char*>> hooks;
    bool tipsOff;               // "Don't show again" ticked in an earlier run
    const char* showTipsAfter;  // as the settings file holds it then
};

}  // namespace

// Each hook does its work by itself (QOR_TEST_EVENTS only reports), and the
// tips, shown on a first start or not at all, never hold it back.
TEST(TestHooks, EachHookActsWithoutTheEventsAndTheTipsNeverHoldItBack)
{
    const HookCase cases[] = {
        {"close on a first start", {{"QOR_TEST_CLOSE", "1"}}, false, "ShowTips1=2"},
        {"quit on a first start", {{"QOR_TEST_QUIT", "1"}}, false, "ShowTips1=2"},
        {"hide the tips and close", {{"QOR_TEST_TIPS", "hide"}, {"QOR_TEST_CLOSE", "1"}}, false, "ShowTips1=1"},
        {"hide the tips and close, tips already off",
         {{"QOR_TEST_TIPS", "hide"}, {"QOR_TEST_CLOSE", "1"}},
         true,
         "ShowTips1=1"},
        {"the same with the events",
         {{"QOR_TEST_EVENTS", "1"}, {"QOR_TEST_TIPS", "hide"}, {"QOR_TEST_CLOSE", "1"}},
         true,
         "ShowTips1=1"},
    };
    for (const HookCase& row : cases) {
        SCOPED_TRACE(row.name);
        qortest::ScopedTestEnvironment env;
        const QString ini =
            platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.ini");
        if (row.tipsOff) {
            ASSERT_TRUE(qortest::writeProgramSettings({{QStringLiteral("Settings/ShowTips1"), QStringLiteral("1")}}));
        }
        ProgramRun run;
        run.environment().remove(QStringLiteral("QOR_TEST_EVENTS"));
        for (const auto& [name, value] : row.hooks)
            run.environment().insert(QString::fromLatin1(name), QString::fromLatin1(value));
        ASSERT_TRUE(run.start());
        EXPECT_EQ(run.waitForExit(20000), 0);
        // Only QOR_TEST_EVENTS prints.
        EXPECT_EQ(run.events().isEmpty(), !run.environment().contains(QStringLiteral("QOR_TEST_EVENTS")))
            << run.events().join('|').toStdString();
        EXPECT_TRUE(qortest::readFile(ini).contains(row.showTipsAfter)) << qortest::readFile(ini).constData();
    }
}
