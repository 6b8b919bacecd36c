#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using qortest::FakeTask;
using qortest::FakeUserInterface;
using qortest::waitUntil;

namespace {

// Waits on the worker (not the GUI thread) for the GUI thread's stop.
bool runUntilStopped(WipingThread* thread)
{
    QElapsedTimer clock;
    clock.start();
    while (!thread->isStopRequested() && clock.elapsed() < 10000)
        QThread::msleep(2);
    return false;
}

class WipingRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tasks[0] = std::make_unique<FakeTask>(QStringLiteral("Manual task"));
        tasks[1] = std::make_unique<FakeTask>(QStringLiteral("Scheduled task"));
        TaskController::setTaskFactory([this](int i, const QString&) { return tasks[i].get(); });
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        TaskController::instance()->slotTaskSwitched(0);
        events().clear();
    }
    void TearDown() override
    {
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    QStringList& events() { return ui.window.events; }
    bool runEnded()
    {
        return waitUntil([&] { return !controller->isRunning(); });
    }

    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    std::unique_ptr<FakeTask> tasks[2];
    Controller* controller = nullptr;
};

}  // namespace

TEST_F(WipingRun, JobReportsThroughAllSevenSignalsInOrderThenTheRunEnds)
{
    tasks[0]->job = [](WipingThread* t) {
        t->initProgressBar(0, 10, QStringLiteral("Wiping"));
        t->setButtonEnabled(1, true);
        t->setProgressBarValue(5);
        t->showProgressBar(true);
        t->writeToLog(QStringLiteral("/a/%1b"), QStringLiteral("wiped"), 2);
        t->writeToLogNL();
        t->writeToLogSimple(QStringLiteral("Cleaning %2"), 1);
        return true;
    };
    controller->startClean(true);
    EXPECT_TRUE(controller->isBusy());
    ASSERT_TRUE(runEnded());
    EXPECT_TRUE(tasks[0]->ranOnWorker);
    EXPECT_EQ(events(),
              QStringList({"bar init 0 10 Wiping", "button 1 1", "bar value 5", "bar shown 1", "log:    /a/%1b: wiped",
                           "log:", "log:  Cleaning %2", "pages enabled", "bar shown 0"}));
    EXPECT_EQ(tasks[0]->endsLogged, 0);  // it ended by itself
    EXPECT_FALSE(tasks[0]->running);
    EXPECT_FALSE(controller->isBusy());
    EXPECT_EQ(controller->wipingThread(), nullptr);

    // A new run gets a new worker.
    controller->startClean(true);
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(tasks[0]->runs, 2);
}

TEST_F(WipingRun, StopEndsTheRunAtTheNextPollAndLogsItAbortedOnce)
{
    tasks[0]->job = runUntilStopped;
    controller->startClean(true);
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[0]->inRun); }));
    WipingThread* worker = controller->wipingThread();
    controller->startClean(true);  // a start while running makes no second worker
    EXPECT_EQ(controller->wipingThread(), worker);
    controller->startClean(false);
    controller->startClean(false);  // a second stop has no further effect
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(tasks[0]->runs, 1);
    EXPECT_EQ(tasks[0]->endsLogged, 1);
    EXPECT_EQ(tasks[0]->lastLoggedThread, worker);
    EXPECT_EQ(events(), QStringList({"pages enabled", "bar shown 0"}));
}

// The stop question may be answered after the run has ended by itself (the
// question's own loop finishes the run), or the stop may come after the run
// wrote its end line but before its end reached the GUI thread. Either way the
// run stays "finished": no aborted line, and no panel is reset again.
TEST_F(WipingRun, AStopThatComesAfterTheRunsOwnEndLogsNoAbortedLine)
{
    struct Row
    {
        const char* what;
        bool workerStillThere;  // stop before the GUI thread took the end
    };
    for (const Row row : {Row{"after the run's end", false}, Row{"after the end line, before its end arrived", true}}) {
        SCOPED_TRACE(row.what);
        tasks[0]->endsLogged = 0;
        // The task's run writes its end line and says so, as a real one does.
        tasks[0]->job = [](WipingThread* t) {
            t->markEndLogged();
            return true;
        };
        ASSERT_TRUE(controller->startClean(true));
        WipingThread* worker = controller->wipingThread();
        if (row.workerStillThere) {
            ASSERT_TRUE(worker->wait(10000));
            controller->startClean(false);  // the worker is done; its end is still queued
        }
        ASSERT_TRUE(runEnded());
        events().clear();
        controller->startClean(false);
        EXPECT_EQ(tasks[0]->endsLogged, 0);
        EXPECT_FALSE(events().contains(QStringLiteral("pages enabled")));
    }
}

TEST_F(WipingRun, NoTaskPageMeansNoRun)
{
    for (const int page : {-1, 2}) {
        TaskController::instance()->slotTaskSwitched(page);
        controller->startClean(true);
        EXPECT_FALSE(controller->isRunning()) << page;
        EXPECT_EQ(controller->wipingThread(), nullptr);
    }
}

TEST_F(WipingRun, RunEndBelongsToTheTaskThatStartedItNotThePageOnShow)
{
    TaskController::instance()->slotTaskSwitched(1);
    tasks[1]->job = runUntilStopped;
    controller->startClean(true);
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[1]->inRun); }));
    TaskController::instance()->slotTaskSwitched(0);
    controller->startClean(false);
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(tasks[1]->endsLogged, 1);
    EXPECT_FALSE(tasks[1]->running);
    EXPECT_EQ(tasks[0]->endsLogged, 0);
    EXPECT_TRUE(tasks[0]->running);  // untouched
}

TEST_F(WipingRun, RunWorksOnTheSnapshotTakenAtItsStart)
{
    struct Row
    {
        int page;
        bool manualBox;
        bool scheduledBox;
        bool expected;
    };
    for (const Row& row : {Row{0, true, false, true}, Row{1, true, false, false}, Row{1, false, true, true}}) {
        ui.window.values = {{"comboBox_WipingFilesAlgorithm", 3}, {"comboBox_WipingSpaceAlgorithm", 4}};
        ui.window.checked = {{"checkBox_WipeCluster", true},
                             {"checkBox_WipeDataStream", false},
                             {"checkBox_WipeMFT", true},
                             {"checkBox_WipeBeforeDeleteManualTask", row.manualBox},
                             {"checkBox_WipeBeforeDeleteScheduledTask", row.scheduledBox}};
        TaskController::instance()->slotTaskSwitched(row.page);
        RunSnapshot seen;
        std::atomic<bool> gate{false};
        tasks[row.page]->job = [&](WipingThread* t) {
            while (!gate)
                QThread::msleep(1);
            seen = t->snapshot();
            return true;
        };
        controller->startClean(true);
        // The window changes while the run goes on: the run does not see it.
        ui.window.values["comboBox_WipingFilesAlgorithm"] = 0;
        ui.window.checked["checkBox_WipeCluster"] = false;
        gate = true;
        ASSERT_TRUE(runEnded());
        EXPECT_EQ(seen.taskIndex, row.page);
        EXPECT_EQ(seen.wipeOptions.algorithm, 3);
        EXPECT_TRUE(seen.wipeOptions.clusterTips);
        EXPECT_FALSE(seen.wipeOptions.dataStreams);
        EXPECT_EQ(seen.spaceAlgorithm, 4);
        EXPECT_TRUE(seen.wipeMft);
        EXPECT_EQ(seen.wipeBeforeDelete, row.expected) << row.page << row.manualBox << row.scheduledBox;
    }
}

TEST_F(WipingRun, WiperProblemBecomesItsOwnLevelTwoLogLine)
{
    tasks[0]->job = [](WipingThread* t) {
        WipeProgressSink* sink = t;
        sink->setCurrentFile(QStringLiteral("/x"));
        sink->reportProblem(QStringLiteral("not removed"), QStringLiteral("/d/%1f"),
                            QStringLiteral("Permission denied"));
        sink->reportProblem(QStringLiteral("not overwritten"), QStringLiteral("/d/g"), QString());
        return true;
    };
    controller->startClean(true);
    ASSERT_TRUE(runEnded());
    EXPECT_TRUE(events().contains(QStringLiteral("log:    not removed: /d/%1f (Permission denied)")));
    EXPECT_TRUE(events().contains(QStringLiteral("log:    not overwritten: /d/g")));
}

TEST_F(WipingRun, DeletingTheControllerDuringARunStopsAndWaitsForTheWorker)
{
    tasks[0]->job = [](WipingThread* t) {
        runUntilStopped(t);
        t->writeToLogSimple(QStringLiteral("last words"), 0);
        return false;
    };
    controller->startClean(true);
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[0]->inRun); }));
    Controller::deleteInstance();
    // The worker saw the stop and ended before the controller was gone; what
    // it said last and the abort were still delivered.
    EXPECT_EQ(tasks[0]->finishedRuns, 1);
    EXPECT_EQ(tasks[0]->endsLogged, 1);
    EXPECT_FALSE(tasks[0]->running);
    EXPECT_TRUE(events().contains(QStringLiteral("log:last words")));
}
