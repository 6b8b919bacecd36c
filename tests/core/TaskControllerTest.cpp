/*
 * Tests TaskController as Controller drives it, over fake tasks and panels injected through the
 * controller's static factories. The fixture's factories keep each fake, the name it was given,
 * and the window each panel was built for. Tests can then check start-up naming, status and header
 * labels, slider wiring, stored slider positions, category switching, and the begin and end of a
 * run on a real WipingThread. TearDown resets the static factories and system-fact overrides,
 * because they would otherwise outlive the test.
 */
#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using qortest::FakeMainWindow;
using qortest::FakePanel;
using qortest::FakeSlider;
using qortest::FakeTask;
using qortest::FakeUserInterface;
using qortest::waitUntil;

namespace {

// The exact stylesheet the task name header must carry on every page, the Tools page included.
const QString kHeaderStyle = QStringLiteral("QLabel { color: #b8c0cf; font: 12pt; text-align: center; }");

// The controller over fake tasks and panels; the tasks take the names the
// task controller gives them. Nothing runs until a test says so.
class TaskControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each task the controller asks for is owned here in tasks[i], and a raw pointer is
        // returned. prepare, if set, adjusts the fake before the controller uses it.
        TaskController::setTaskFactory([this](int i, const QString& name) -> AbstractTask* {
            factoryNames << name;
            tasks[i] = std::make_unique<FakeTask>(name);
            if (prepare)
                prepare(i, tasks[i].get());
            return tasks[i].get();
        });
        // Every panel built is kept together with the window it was built for, in build order.
        TaskController::setPanelFactory([this](MainWindowView* window) -> AbstractCategoryPanel* {
            panelWindows.push_back(window);
            panels.push_back(std::make_unique<FakePanel>());
            return panels.back().get();
        });
        // The fake window hands out this slider, so the test can count its signal connections.
        ui.window.slider = &slider;
    }
    void TearDown() override
    {
        // Controller goes before TaskController. The factories are static and are nulled so no
        // later test calls into this fixture's lambdas.
        Controller::deleteInstance();
        TaskController::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        platform::resetSystemFactOverrides();
    }

    // Starts the program as "-autorun" does, so that the tasks load in the
    // continuation; the test then plays the tool box.
    void startProgram()
    {
        controller = Controller::createInstance(nullptr, &ui);
        // start(true) is the autorun start, in which the tasks load in the continuation. Start-up
        // events are cleared, so tests see only their own.
        ASSERT_TRUE(controller->start(true));
        window().events.clear();
    }
    // The store as a settings file that existed at start-up gives it.
    void useStoredRecords(const std::function<void(SettingsStore*)>& fill)
    {
        // A separate store writes the file, and the global store then loads it as a start-up
        // would.
        SettingsStore writer;
        writer.setValue(SettingId(1), 1);  // some option, so that a file exists
        fill(&writer);
        ASSERT_TRUE(writer.save());
        g_settingsStore = new SettingsStore();
        g_settingsStore->load();
        ASSERT_FALSE(g_settingsStore->isFirstRun());
    }
    TaskController* tc() { return TaskController::instance(); }
    FakeMainWindow& window() { return ui.window; }
    // Returns an empty string for a label that was never set.
    QString label(const char* name) { return window().labels.value(QLatin1String(name)); }

    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    FakeSlider slider;
    std::unique_ptr<FakeTask> tasks[2];
    std::vector<std::unique_ptr<FakePanel>> panels;
    std::vector<MainWindowView*> panelWindows;
    QStringList factoryNames;
    std::function<void(int, FakeTask*)> prepare;
    Controller* controller = nullptr;
};

}  // namespace

struct NamesRow
{
    const char* what;
    bool file;
    // Fills the writer before saving. It is unused when file is false, since then no settings file
    // exists at all.
    std::function<void(SettingsStore*)> records;
    QStringList names;
};

// Lets gtest name a failing parameter by its label rather than dumping its bytes.
void PrintTo(const NamesRow& row, std::ostream* os)
{
    *os << row.what;
}

class StoredTaskNames : public TaskControllerTest, public ::testing::WithParamInterface<NamesRow>
{
};

TEST_P(StoredTaskNames, TasksTakeTheirStoredNamesOrTheDefaultOnes)
{
    const NamesRow& row = GetParam();
    if (row.file)
        useStoredRecords(row.records);
    startProgram();
    // Each task is built once, with its stored or default name, in index order.
    EXPECT_EQ(factoryNames, row.names);
    ASSERT_EQ(panels.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(panels[size_t(i)]->builtName, row.names[i]);
        EXPECT_EQ(panels[size_t(i)]->builtNumber, i);
        EXPECT_EQ(panelWindows[size_t(i)], &window());
        // Each task loads its last run with its own index, and only the scheduled task, index 1,
        // loads a schedule.
        EXPECT_EQ(tasks[i]->lastCleanLoads, QList<int>({i}));
    }
    EXPECT_TRUE(tasks[0]->scheduleLoads.isEmpty());
    EXPECT_EQ(tasks[1]->scheduleLoads, QList<int>({1}));
    // With nothing run yet, each status label shows "none".
    EXPECT_EQ(label("label_taskInfo1"), QStringLiteral("Task \"%1\", last run: none").arg(row.names[0]));
    EXPECT_EQ(label("label_taskInfo2"), QStringLiteral("Task \"%1\", last run: none").arg(row.names[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Records, StoredTaskNames,
    ::testing::Values(NamesRow{"FirstRun", false, nullptr, {"Manual task", "Scheduled task"}},
                      NamesRow{"BothNamed",
                               true,
                               [](SettingsStore* s) {
                                   // "%2" in a stored name stays as typed; names are not passed
                                   // through argument substitution.
                                   s->setTaskField("Task0", TaskField::Name, "Mine", 0);
                                   s->setTaskField("Task1", TaskField::Name, "Nightly %2 run", 0);
                               },
                               {"Mine", "Nightly %2 run"}},
                      // D32: no records at all, or an empty or missing Name.
                      NamesRow{"NoTaskRecords", true, [](SettingsStore*) {}, {"Manual task", "Scheduled task"}},
                      NamesRow{"EmptyNameAndMissingRecord",
                               true,
                               [](SettingsStore* s) {
                                   // Task0 has a record holding only a slider position. The name
                                   // still falls back to the default, as it does for an empty
                                   // Name.
                                   s->setTaskField("Task0", TaskField::SliderPos, QString(), 3);
                                   s->setTaskField("Task1", TaskField::Name, QString(), 0);
                               },
                               {"Manual task", "Scheduled task"}},
                      NamesRow{"OneNamed",
                               true,
                               [](SettingsStore* s) { s->setTaskField("Task1", TaskField::Name, "Later", 0); },
                               {"Manual task", "Later"}}),
    [](const ::testing::TestParamInfo<NamesRow>& info) { return std::string(info.param.what); });

TEST_F(TaskControllerTest, StatusLabelCountsTheScheduledTasks)
{
    for (const int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        // With count 1 only task 1 is scheduled; with 2 both are. Placeholders in the last-run
        // text must stay literal.
        prepare = [count](int i, FakeTask* task) {
            task->scheduled = (count == 2) || (count == 1 && i == 1);
            task->lastCleanText = i == 0 ? QStringLiteral("Monday") : QStringLiteral("%1 and %2");
        };
        startProgram();
        EXPECT_EQ(label("label_taskScheduled"), QStringLiteral("Tasks scheduled: %1").arg(count));
        EXPECT_EQ(label("label_taskInfo1"), QStringLiteral("Task \"Manual task\", last run: Monday"));
        EXPECT_EQ(label("label_taskInfo2"), QStringLiteral("Task \"Scheduled task\", last run: %1 and %2"));
        // Both scheduled: the first in list order is the scheduled task.
        AbstractTask* expected = count == 0 ? nullptr : count == 2 ? tc()->task(0) : tc()->task(1);
        EXPECT_EQ(tc()->scheduledTask(), expected);
        // Each round builds a new controller, so the old one and its labels are removed first.
        Controller::deleteInstance();
        window().labels.clear();
    }
}

TEST_F(TaskControllerTest, WithoutFactoriesFallbackTasksAndBlankPagesStandIn)
{
    // Every task request returns null, and no panel factory is set.
    TaskController::setTaskFactory([](int i, const QString&) -> AbstractTask* { return nullptr; });
    TaskController::setPanelFactory(nullptr);
    startProgram();
    ASSERT_EQ(tc()->taskCount(), 2);
    // Fallback tasks keep the default names and are never scheduled; without a panel factory each
    // page has no panel.
    EXPECT_EQ(tc()->task(1)->name(), QStringLiteral("Scheduled task"));
    EXPECT_EQ(tc()->panel(0), nullptr);
    EXPECT_FALSE(tc()->task(0)->isScheduled());
    EXPECT_EQ(label("label_taskInfo2"), QStringLiteral("Task \"Scheduled task\", last run: none"));
    // Its page change and run start work as with a real task.
    tc()->slotTaskSwitched(1);
    tc()->beginRun();
    // beginRun still records a last run on the fallback task.
    EXPECT_NE(tc()->task(1)->lastClean(), QStringLiteral("none"));
}

TEST_F(TaskControllerTest, PageChangeShowsTheTaskInTheHeaderAndTheSlider)
{
    struct Row
    {
        int page;
        const char* name;
        const char* schedule;
        int position;
        bool sliderMode;
        const char* info;
    };
    // Each row sets the task's name, schedule, slider position and mode, and expects the header
    // info text given in the row.
    const Row rows[] = {
        {0, "Manual task", "", 3, true, "\"Manual task\""},
        {1, "Scheduled task", "", 0, false, "\"Scheduled task\": not scheduled"},
        {1, "Scheduled task", "start periodically", 4, true, "\"Scheduled task\": start periodically"},
        {0, "Mine", "", 1, false, "\"Mine\": not scheduled"},
        // A placeholder inside the name stays literal.
        {1, "%2 50%", "start by date", 2, true, "\"%2 50%\": start by date"},
    };
    startProgram();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info);
        FakeTask* task = tasks[row.page].get();
        task->setName(QLatin1String(row.name));
        task->schedule = QLatin1String(row.schedule);
        task->position = row.position;
        task->inSliderMode = row.sliderMode;
        task->lastCleanText = QStringLiteral("Sunday %1");
        window().enabled.clear();
        // Going through the Tools page first makes each row a real page change, even when the page
        // is the same as before.
        tc()->slotTaskSwitched(2);
        tc()->slotTaskSwitched(row.page);
        EXPECT_EQ(tc()->currentTaskIndex(), row.page);
        EXPECT_EQ(label("label_HeaderaskName"), QStringLiteral("'%1'").arg(QLatin1String(row.name)));
        EXPECT_EQ(window().styles.value("label_HeaderaskName"), kHeaderStyle);
        EXPECT_EQ(label("label_HeaderTaskLastClean"), QStringLiteral("Last run: Sunday %1"));
        EXPECT_EQ(label("label_HeaderTaskInfo"), QLatin1String(row.info));
        // Only the latest slider position and mode sent to the window are checked.
        EXPECT_EQ(window().sliderPositions.value(window().sliderPositions.size() - 1), row.position);
        EXPECT_EQ(window().sliderModeButtons.value(window().sliderModeButtons.size() - 1), row.sliderMode);
        for (const char* name : {"horizontalSlider", "radioButton_ManualSettings", "radioButton_SliderSettings"})
            EXPECT_TRUE(window().enabled.value(QLatin1String(name), false)) << name;
    }
}

TEST_F(TaskControllerTest, ToolsPageEmptiesTheHeaderAndDisablesTheSlider)
{
    startProgram();
    tc()->slotTaskSwitched(1);
    // Positions sent so far, to prove the Tools page sends no new one.
    const QList<int> positions = window().sliderPositions;
    tc()->slotTaskSwitched(2);
    EXPECT_EQ(tc()->currentTaskOrNull(), nullptr);
    for (const char* name : {"label_HeaderaskName", "label_HeaderTaskLastClean", "label_HeaderTaskInfo"})
        EXPECT_EQ(window().labels.value(QLatin1String(name), QStringLiteral("unset")), QString()) << name;
    EXPECT_EQ(window().styles.value("label_HeaderaskName"), kHeaderStyle);
    for (const char* name : {"horizontalSlider", "radioButton_ManualSettings", "radioButton_SliderSettings"})
        EXPECT_FALSE(window().enabled.value(QLatin1String(name), true)) << name;
    EXPECT_EQ(window().sliderPositions, positions);  // the slider stays where it was
}

TEST_F(TaskControllerTest, EachSliderSignalStaysConnectedOnceAcrossPageChanges)
{
    startProgram();
    // Repeats the same page and the Tools page, so any reconnection on a switch would show as an
    // extra receiver.
    for (const int page : {0, 0, 1, 2, 0, 2, 2, 1}) {
        tc()->slotTaskSwitched(page);
        EXPECT_EQ(slider.valueChangedReceivers(), 1) << page;
        EXPECT_EQ(slider.sliderPressedReceivers(), 1) << page;
    }
    // What ends up connected is the controller's pair of slots.
    EXPECT_TRUE(QObject::disconnect(&slider, SIGNAL(valueChanged(int)), controller, SLOT(slotSliderMoved())));
    EXPECT_TRUE(QObject::disconnect(&slider, SIGNAL(sliderPressed()), controller, SLOT(slotSliderPressed())));
}

TEST_F(TaskControllerTest, StoredSliderPositionGivesLevelManualModeOrTheFirstPreset)
{
    struct Row
    {
        const char* what;
        bool stored;
        int value;
        int position;  // the task's afterwards (it starts at 9)
        bool sliderMode;
        QList<int> applied;
        QList<int> windowSlider;
    };
    // Stored value v from 2 to 6 means slider mode at level v-2 (6 gives 4, 2 gives 0), applied
    // and shown on the slider. Value 1 means manual mode with the position untouched. Values 0,
    // missing, -1 and 7 apply preset 0 and leave the position at 9 and the window slider alone.
    const Row rows[] = {
        {"6: level 4", true, 6, 4, true, {4}, {4}},
        {"2: level 0", true, 2, 0, true, {0}, {0}},
        {"1: manual, ticks as loaded", true, 1, 9, false, {}, {}},
        {"0: never stored", true, 0, 9, true, {0}, {}},
        {"missing", false, 0, 9, true, {0}, {}},
        // D16: out of range counts as never stored.
        {"-1", true, -1, 9, true, {0}, {}},
        {"7", true, 7, 9, true, {0}, {}},
    };
    startProgram();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const int i : {0, 1}) {
            // A fresh store per row and task, so a record written for the other index is never
            // present.
            delete g_settingsStore;
            g_settingsStore = new SettingsStore();
            if (row.stored)
                g_settingsStore->setTaskField(QStringLiteral("Task%1").arg(i), TaskField::SliderPos, QString(),
                                              row.value);
            FakeTask* task = tasks[i].get();
            task->position = 9;
            task->inSliderMode = true;
            // Both tasks' levels are cleared, so the last check can prove the other task received
            // nothing.
            tasks[0]->appliedLevels.clear();
            tasks[1]->appliedLevels.clear();
            window().sliderPositions.clear();
            tc()->loadSliderPosition(i);
            EXPECT_EQ(task->position, row.position) << i;
            EXPECT_EQ(task->inSliderMode, row.sliderMode) << i;
            // As vectors: Qt's own comparison of two empty lists hands
            // memcmp a null pointer, which the sanitizer build rejects.
            const auto asVector = [](const QList<int>& l) { return std::vector<int>(l.begin(), l.end()); };
            EXPECT_EQ(asVector(task->appliedLevels), asVector(row.applied)) << i;
            EXPECT_EQ(asVector(window().sliderPositions), asVector(row.windowSlider)) << i;
            EXPECT_TRUE(tasks[1 - i]->appliedLevels.isEmpty()) << "only the task asked for";
        }
    }
}

TEST_F(TaskControllerTest, StartUpBuildsEachTasksCategoriesWithItsOwnNumber)
{
    startProgram();
    // Each task builds its categories once, with its own index.
    EXPECT_EQ(tasks[0]->categoryLoads, QList<int>({0}));
    EXPECT_EQ(tasks[1]->categoryLoads, QList<int>({1}));
    // Then the stored slider positions (none stored: the first preset).
    EXPECT_EQ(tasks[0]->appliedLevels, QList<int>({0}));
    EXPECT_EQ(tasks[1]->appliedLevels, QList<int>({0}));
}

TEST_F(TaskControllerTest, SaveWritesEveryTaskUnderItsPlace)
{
    startProgram();
    // Every task saves once, under its own index.
    tc()->saveTasks();
    EXPECT_EQ(tasks[0]->saves, QList<int>({0}));
    EXPECT_EQ(tasks[1]->saves, QList<int>({1}));
}

TEST_F(TaskControllerTest, CategoryButtonChecksItOnTheCurrentPanelAndShowsIt)
{
    startProgram();
    tc()->slotTaskSwitched(1);
    // The category is checked on the current page's panel and shown by that page's task only. -1
    // means the other panel never had one checked.
    tc()->slotCategorySwitched(3);
    EXPECT_EQ(panels[1]->checkedCategory, 3);
    EXPECT_EQ(tasks[1]->shownCategories, QList<int>({3}));
    EXPECT_EQ(panels[0]->checkedCategory, -1);
    EXPECT_TRUE(tasks[0]->shownCategories.isEmpty());
    tc()->slotTaskSwitched(2);
    // With no task on the Tools page the switch is ignored, so panel 1 keeps category 3.
    tc()->slotCategorySwitched(1);  // no task on the Tools page
    EXPECT_EQ(panels[1]->checkedCategory, 3);
}

TEST_F(TaskControllerTest, BeginRunLocksThePanelAndMakesNowTheLastRun)
{
    const QDateTime now(QDate(2025, 2, 28), QTime(23, 59, 58));
    // A fixed clock makes the last-run text predictable: the system locale's long format of that
    // moment.
    platform::setClock([now] { return now; });
    const QString longText = QLocale::system().toString(now, QLocale::LongFormat);
    struct Row
    {
        int page;
        const char* statusLabel;
        const char* schedule;
        const char* info;
    };
    const Row rows[] = {
        {0, "label_taskInfo1", "", "\"Manual task\""},
        {1, "label_taskInfo2", "", "\"Scheduled task\": not scheduled"},
        {1, "label_taskInfo2", "start by browser exit", "\"Scheduled task\": start by browser exit"},
    };
    startProgram();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info);
        tasks[row.page]->schedule = QLatin1String(row.schedule);
        tc()->slotTaskSwitched(row.page);
        // beginRun makes the button read "Stop", locks the panel, and stores the run moment as
        // text, date and time.
        tc()->beginRun();
        EXPECT_EQ(panels[size_t(row.page)]->button, QStringLiteral("Stop"));
        EXPECT_TRUE(panels[size_t(row.page)]->locked);
        EXPECT_EQ(tasks[row.page]->lastCleanText, longText);
        EXPECT_EQ(tasks[row.page]->lastCleanDate, now.date());
        EXPECT_EQ(tasks[row.page]->lastCleanTime, now.time());
        EXPECT_EQ(label(row.statusLabel),
                  QStringLiteral("Task \"%1\", last run: %2").arg(tasks[row.page]->name(), longText));
        EXPECT_EQ(label("label_HeaderTaskLastClean"), QStringLiteral("Last run: %1").arg(longText));
        EXPECT_EQ(label("label_HeaderTaskInfo"), QLatin1String(row.info));
        // finishRun with no thread and true restores "Start" and unlocks the panel.
        tc()->finishRun(nullptr, true);
        EXPECT_EQ(panels[size_t(row.page)]->button, QStringLiteral("Start"));
        EXPECT_FALSE(panels[size_t(row.page)]->locked);
    }
}

TEST_F(TaskControllerTest, RunEndResetsTheRunsPanelWhicheverPageShows)
{
    // D19: a scheduled run that ends while the manual or the Tools page shows.
    for (const int pageAtEnd : {0, 2}) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(QStringLiteral("page %1 stopped %2").arg(pageAtEnd).arg(stopped).toStdString());
            startProgram();
            // Atomic because the job on the wiping thread reads it while the test thread sets it.
            std::atomic<bool> gate{false};
            // The job runs on the wiping thread and ends when the gate opens or a stop is
            // requested, polling every millisecond.
            tasks[1]->job = [&](WipingThread* t) {
                while (!gate && !t->isStopRequested())
                    QThread::msleep(1);
                return true;
            };
            tc()->slotTaskSwitched(1);
            ASSERT_TRUE(controller->startClean(true));
            EXPECT_EQ(panels[1]->button, QStringLiteral("Stop"));
            tc()->slotTaskSwitched(pageAtEnd);
            if (stopped)
                controller->startClean(false);
            gate = true;
            ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
            // The run's own panel is reset whichever page now shows, and panel 0 is left
            // untouched.
            EXPECT_EQ(panels[1]->button, QStringLiteral("Start"));
            EXPECT_EQ(panels[1]->startButtonTask, 1);
            EXPECT_FALSE(panels[1]->locked);
            EXPECT_TRUE(panels[0]->button.isEmpty()) << "the page on show is not the run's";
            // An end is logged only when the run was stopped.
            EXPECT_EQ(tasks[1]->endsLogged, stopped ? 1 : 0);
            EXPECT_EQ(tasks[0]->endsLogged, 0);
            EXPECT_FALSE(tasks[1]->running);
            // The run's task scans again; both refresh their counts.
            EXPECT_EQ(tasks[1]->rescans, QList<int>({2, 3}));
            EXPECT_TRUE(tasks[0]->rescans.isEmpty());
            EXPECT_EQ(tasks[0]->entryCountUpdates, QList<int>({0, 1, 2, 3}));
            EXPECT_EQ(tasks[1]->entryCountUpdates, QList<int>({0, 1, 2, 3}));
            // The next round starts the program again, which builds new panels, so the old records
            // are dropped.
            Controller::deleteInstance();
            panels.clear();
            panelWindows.clear();
        }
    }
}

TEST_F(TaskControllerTest, RunTakesItsTasksRowsAndSwitchStatesAfterTheRunBegan)
{
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    platform::setClock([now] { return now; });
    startProgram();
    // Task 1's panel gets these five states. Panel 0 gets a different state, so reading the wrong
    // panel would show.
    const std::array<int, 5> states = {2, 1, 0, 2, 1};
    for (int c = 0; c < 5; ++c)
        panels[1]->setSwitchState(c, states[size_t(c)]);
    panels[0]->setSwitchState(4, 2);
    tc()->slotTaskSwitched(1);
    RunSnapshot seen;
    tasks[1]->job = [&](WipingThread* t) {
        // Captured on the wiping thread: the snapshot the run actually received.
        seen = t->snapshot();
        return true;
    };
    ASSERT_TRUE(controller->startClean(true));
    ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
    // Only the run's task fills its rows, once.
    EXPECT_EQ(tasks[1]->fills, 1);
    EXPECT_EQ(tasks[0]->fills, 0);
    EXPECT_EQ(seen.taskIndex, 1);
    EXPECT_EQ(seen.taskName, QStringLiteral("Scheduled task"));
    EXPECT_EQ(seen.switchStates, states);
    // Filled after beginRun: the task's last run was already this run.
    ASSERT_EQ(seen.checkedRows[0].size(), 1);
    // The first checked row already shows this run's moment in long format, because rows are
    // filled after beginRun.
    EXPECT_EQ(seen.checkedRows[0].first().text, QLocale::system().toString(now, QLocale::LongFormat));
}
