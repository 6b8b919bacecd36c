/*
 * Tests the controller's startup path: autorun against a normal start, the continuation that
 * follows the splash, the tips dialog and its stored flag, the scheduled task's first tick, and
 * what the controller deletes with itself. The fixture installs a task factory that returns the
 * two FakeTask objects it owns, chosen by index. It then creates the controller over a
 * FakeUserInterface whose window records each UI step as a text event, so most checks compare
 * ordered event lists. TearDown deletes the controller before it clears the factory and the global
 * settings store, so no test sees another's controller, tasks or stored flags.
 */
#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/ProgressController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using qortest::FakeTask;
using qortest::FakeUserInterface;
using qortest::waitUntil;

namespace {

// The tips HTML expected in ui.tipsText, compared whole, so it must match the controller's text
// character for character.
const char* const kTipsText =
    "<UL><LI>Select the <B>Manual task</B> tab, adjust the <B>Privacy level</B> slider, and click the <B>Start</B> "
    "button.<BR><LI> You may manually fine-tune the privacy settings on the respective tabs.<BR><LI> You also may "
    "schedule a task on the <B>Scheduled task</B> tab.</UL>";

class ControllerStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tasks[0] = std::make_unique<FakeTask>(QStringLiteral("Manual task"));
        tasks[1] = std::make_unique<FakeTask>(QStringLiteral("Scheduled task"));
        // The lambda ignores the name and hands out raw pointers into tasks, so it only works for
        // indexes 0 and 1, and the fixture keeps ownership; the tasks must outlive the controller.
        TaskController::setTaskFactory([this](int i, const QString&) { return tasks[i].get(); });
        // Created but not started: each test picks start(true) for autorun or start(false) for a
        // normal start.
        controller = Controller::createInstance(nullptr, &ui);
    }
    void TearDown() override
    {
        // The controller goes first, while the factory's tasks and the store still exist; clearing
        // the factory and the store after it means the next test starts with neither.
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    QStringList& events() { return ui.window.events; }
    // Reads the file at whatever path the progress controller reports, so the checks follow the
    // controller's own choice of log location.
    QByteArray logFile() const { return qortest::readFile(ProgressController::instance()->logFilePath()); }

    // Declared first, so it is destroyed after the other members.
    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    std::unique_ptr<FakeTask> tasks[2];
    Controller* controller = nullptr;
};

}  // namespace

TEST_F(ControllerStartup, AutorunShowsNoSplashNoIconNoTipsAndKeepsTheWindowHiddenOnTheScheduledPage)
{
    ASSERT_TRUE(controller->start(true));
    EXPECT_TRUE(controller->isStarted());  // the continuation ran before start returned
    EXPECT_TRUE(controller->backgroundMode());
    EXPECT_EQ(controller->splash(), nullptr);
    // No splash events in autorun; page 1 is selected last, before the window is hidden.
    EXPECT_EQ(events(), QStringList({"window created", "page 0", "task page 0 Manual task",
                                     "task page 1 Scheduled task", "page 1", "window hidden"}));
    EXPECT_TRUE(ui.tipsTitle.isEmpty());
    // The separator line before "Started at" marks the start of this run's log entry.
    EXPECT_TRUE(logFile().contains("\n-------------------------------------------\nStarted at "));
}

TEST_F(ControllerStartup, NormalStartShowsSplashStepsThenWindowIconAndTips)
{
    ASSERT_TRUE(controller->start(false));
    EXPECT_FALSE(controller->backgroundMode());
    EXPECT_FALSE(controller->isStarted());  // the continuation comes from a timer
    ASSERT_NE(controller->splash(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return controller->isStarted(); }));
    EXPECT_EQ(controller->splash(), nullptr);
    // Page 0 is selected twice, once while the window is built and again after the splash is
    // deleted; the window is shown only then, and the tips come last.
    EXPECT_EQ(events(),
              QStringList({"splash created []", "splash shown", "window created", "status 0 Check if service running",
                           "status 1 Connect to DB", "tray shown", "page 0", "status 2 Searching data",
                           "task page 0 Manual task", "task page 1 Scheduled task", "status 7 All done",
                           "splash hidden", "splash deleted", "page 0", "window shown", "tips"}));
    // Flag 1 is the same index that showTips(1) reads in the tips test below.
    EXPECT_EQ(ui.tipsFlag, 1);
    EXPECT_EQ(ui.tipsTitle, QStringLiteral("To Velthane quickly"));
    EXPECT_EQ(ui.tipsText, QString::fromLatin1(kTipsText));
    EXPECT_TRUE(logFile().contains("Started at "));
}

// Two direct calls plus the timer's own call must still give one window, one tips dialog and one
// log line, so the continuation has to guard against running again.
TEST_F(ControllerStartup, ContinuationRunsOnceWhicheverTimerCallsIt)
{
    ASSERT_TRUE(controller->start(false));
    controller->slotContinueAfterSplash();
    controller->slotContinueAfterSplash();
    QCoreApplication::processEvents();
    // The predicate never holds, so this only waits the full 300 ms.
    waitUntil([] { return false; }, 300);  // the 200 ms timer fires meanwhile
    EXPECT_EQ(events().count(QStringLiteral("window created")), 1);
    EXPECT_EQ(events().count(QStringLiteral("tips")), 1);
    EXPECT_EQ(logFile().count("Started at "), 1);
}

TEST_F(ControllerStartup, TipsFlagChangesOnlyWhenTheTipsAreAccepted)
{
    struct Row
    {
        bool accepted;
        bool showAgain;
        bool flagAfter;
    };
    // Accepted without show-again clears the flag, accepted with show-again keeps it, and a
    // rejected dialog leaves it set whatever the checkbox says.
    for (const Row& row : {Row{true, false, false}, Row{true, true, true}, Row{false, false, true}}) {
        // Each row rebuilds the controller, the store and the user interface, so a flag saved by
        // the previous row cannot leak into this one.
        Controller::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
        ui = FakeUserInterface();
        ui.tipsAccepted = row.accepted;
        ui.tipsShowAgain = row.showAgain;
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(false));
        ASSERT_TRUE(waitUntil([&] { return controller->isStarted(); }));
        EXPECT_EQ(g_settingsStore->showTips(1), row.flagAfter) << row.accepted << row.showAgain;
    }
}

TEST_F(ControllerStartup, ClearedTipsFlagShowsNoTips)
{
    // The store is created and cleared before start, while the controller made in SetUp has not
    // yet run its continuation.
    g_settingsStore = new SettingsStore();
    g_settingsStore->setShowTips(1, false);
    ASSERT_TRUE(controller->start(false));
    ASSERT_TRUE(waitUntil([&] { return controller->isStarted(); }));
    EXPECT_FALSE(events().contains(QStringLiteral("tips")));
}

TEST_F(ControllerStartup, ScheduledTaskGetsItsFirstTickAndAutorunMark)
{
    for (const bool autorun : {true, false}) {
        Controller::deleteInstance();
        // Only the scheduled task is replaced; it must be replaced before createInstance because
        // the factory hands out whatever pointer tasks holds at that moment, and tasks[0] from
        // SetUp must stay at zero ticks in both rounds.
        tasks[1] = std::make_unique<FakeTask>(QStringLiteral("Scheduled task"));
        tasks[1]->scheduled = true;
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(autorun));
        ASSERT_TRUE(waitUntil([&] { return controller->isStarted(); }));
        EXPECT_EQ(tasks[1]->ticks, 0);  // not at once
        EXPECT_EQ(tasks[1]->autorunPending, autorun);
        // The first tick arrives later, from the event loop, for both values of autorun.
        EXPECT_TRUE(waitUntil([&] { return tasks[1]->ticks == 1; }));
        EXPECT_EQ(tasks[0]->ticks, 0);
    }
}

TEST_F(ControllerStartup, DestructorDeletesTheControllersItOwns)
{
    ASSERT_TRUE(controller->start(true));
    ASSERT_TRUE(TaskController::instance()->tasksLoaded());
    Controller::deleteInstance();
    EXPECT_EQ(Controller::instance(), nullptr);
    // The next use builds a fresh task controller.
    EXPECT_FALSE(TaskController::instance()->tasksLoaded());
}
