#pragma once

// A scheduler under test inside a started controller: the clock, the time
// since boot, the single shots and the process list all come from the test.
// The window records the pages a firing shows; when `switchesTask` is set it
// also makes that page's task current, as the real window does, so the
// controller really starts a run of it.

#include "categories/Task.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "engine/CoreController.h"
#include "engine/WipeInternet.h"
#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace schedtest {

// The real task, whose run only counts: its schedule, last run and running
// mark are the task's own.
class SchedulerTask : public Task
{
public:
    SchedulerTask(const QString& name, int taskNumber) : Task(name, taskNumber) {}

    // What the start of a run records (the task controller does it).
    void setLastRun(const QDateTime& at) { setLastClean(QString(), at.date(), at.time()); }

    bool run(WipingThread*) override
    {
        ++runs;
        return true;
    }
    void logEnd(WipingThread*) override {}
    // The tests set the schedule themselves; the start-up's load from the
    // (empty) settings would undo it.
    void loadSchedule(int) override {}

    std::atomic<int> runs{0};
};

class SchedulerWindow : public qortest::FakeMainWindow
{
public:
    void showTaskPage(int page) override
    {
        events << QStringLiteral("show task page %1").arg(page);
        ++pagesShown;
        if (switchesTask)
            TaskController::instance()->slotTaskSwitched(page);
    }

    int pagesShown = 0;
    bool switchesTask = false;
};

class SchedulerUi : public UserInterface
{
public:
    MainWindowView* mainWindow(bool) override { return &window; }
    SplashView* createSplash(const QString&) override { return nullptr; }
    void runTips(int, const QString&, const QString&) override {}
    void showWarning(const QString& title, const QString& text) override { warnings << title + ": " + text; }

    SchedulerWindow window;
    QStringList warnings;
};

class SchedulerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setClock([this] { return now; });
        platform::setTickCountSource([this] { return uptimeMs; });
        platform::setProcessListSource([this]() -> std::optional<QList<platform::ProcessEntry>> {
            ++listings;
            return processes;
        });
        CoreController::instance()->clearBrowsersForTest();
        TaskController::setTaskFactory([this](int i, const QString&) -> AbstractTask* { return tasks[i].get(); });
        controller = Controller::createInstance(nullptr, &ui);
        // Started as at an "-autorun" logon: the continuation runs at once.
        ASSERT_TRUE(controller->start(true));
        ui.window.events.clear();
    }
    void TearDown() override
    {
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        CoreController::instance()->clearBrowsersForTest();
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }

    SchedulerTask& scheduled() { return *tasks[1]; }

    // Sets the process list the next ticks see (names with a readable
    // program); nullopt makes the listing fail.
    void setRunning(const QStringList& names)
    {
        QList<platform::ProcessEntry> list;
        qint64 pid = 100;
        for (const QString& name : names) {
            platform::ProcessEntry e;
            e.pid = pid++;
            e.exeName = name;
            e.exePath = QStringLiteral("/opt/browsers/") + name;
            list << e;
        }
        processes = list;
    }

    // Runs the task's pending tick (armed `pendingMs` before) at `at`; the
    // first one of a chain, when none is pending, is run directly, as the
    // start-up's tick is. Checks that the tick armed the next one in 4 s when
    // the task stays scheduled.
    // True when the task fired.
    bool tickAt(const QDateTime& at, SchedulerTask* task = nullptr, int pendingMs = 4000)
    {
        task = task ? task : &scheduled();
        now = at;
        const int before = ui.window.pagesShown;
        if (shots.shots.isEmpty()) {
            task->slotScheduler();
        } else {
            EXPECT_EQ(shots.shots.size(), 1);
            const qortest::SingleShots::Shot shot = shots.shots.takeFirst();
            EXPECT_EQ(shot.ms, pendingMs);
            QMetaObject::invokeMethod(shot.target, shot.member.mid(1).chopped(2).constData());
        }
        if (task->isScheduled()) {
            EXPECT_EQ(shots.shots.size(), 1) << "one tick armed, in one chain";
            if (!shots.shots.isEmpty()) {
                EXPECT_EQ(shots.shots.constFirst().ms, 4000);
            }
        }
        return ui.window.pagesShown > before;
    }

    qortest::ScopedTestEnvironment env;
    qortest::SingleShots shots;
    QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(12, 0));
    quint64 uptimeMs = 3600 * 1000;
    std::optional<QList<platform::ProcessEntry>> processes = QList<platform::ProcessEntry>();
    int listings = 0;
    SchedulerUi ui;
    std::unique_ptr<SchedulerTask> tasks[2] = {std::make_unique<SchedulerTask>(QStringLiteral("Manual task"), 0),
                                               std::make_unique<SchedulerTask>(QStringLiteral("Scheduled task"), 1)};
    Controller* controller = nullptr;
};

}  // namespace schedtest
