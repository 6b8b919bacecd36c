// The categories container: the order and gates of a run, the wipe-list
// switch key, and dispatch by CategoryIndex.

#include "CategoryTestSupport.h"

#include "categories/Categories.h"
#include "core/RunSnapshot.h"
#include "core/WipingThread.h"

#include <QStandardItemModel>

#include <array>
#include <memory>

namespace {

using qortest::CategoryFixture;

// ---------------------------------------------------------------- the run

// Categories whose runs give set results and may ask the worker to stop on
// their way out.
class ScriptedCategories : public Categories
{
public:
    // Bound to task 0, so panels[0] is the panel this container's task would read; the run itself
    // is driven only by the snapshot passed in.
    ScriptedCategories() : Categories(0) {}

    // Each category's result by CategoryIndex. All start true, so a run goes on through every gate
    // unless a row sets one false.
    std::array<bool, 5> results{true, true, true, true, true};
    // With -1 or -2 no category index ever matches, so the stop is never asked from inside a run.
    int stopIn = -1;  // the category during which the stop is asked
    // One digit is appended per call, so "0123" means categories 0 to 3 ran, in that order, and
    // the wipe list did not.
    QString calls;

protected:
    // The hook the real run calls once per category. Setting the stop before returning means the
    // run sees it only after this category has finished and given its result. With a null worker
    // there is nothing to stop.
    bool runCategory(int index, WipingThread* thread, const RunSnapshot&) override
    {
        calls += QString::number(index);
        if (index == stopIn && thread)
            thread->setStopRequested(true);
        return results[index];
    }
};

// No stop at all.
constexpr int kNoStop = -1;
// The stop is set on the worker before the run starts.
constexpr int kStopBefore = -2;

struct RunRow
{
    const char* name;
    // The five categories' results by CategoryIndex.
    std::array<bool, 5> results;
    int stopIn;
    // The snapshot's wipe-list switch as a check state, 0, 1 or 2. Only 2 lets the wipe list run:
    // the partly-on row with 1 stops at "0123".
    int wipelistSwitch;
    // False passes a null worker, so stopIn is never acted on; WithoutWorkerNothingStops asks for
    // a stop during category 1 and still gets all five calls.
    bool withThread;
    const char* calls;
    // The run's return value. It follows the last category that ran: a stop alone never makes it
    // false, but a failure in the category that was stopped does, as
    // StopDuringFreeSpaceKeepsItsResult shows.
    bool result;
};

constexpr std::array<bool, 5> kAllSucceed{true, true, true, true, true};

// Traced: InternetFailureSkipsTheRest has results[1] false, so calls are "01" and the result is
// false. StopBeforeStartStillRunsFreeSpace still calls category 0, then stops with "0" and true.
const RunRow kRunRows[] = {
    {"AllSucceedSwitchOff", kAllSucceed, kNoStop, 0, true, "0123", true},
    {"SwitchOnRunsWipeList", kAllSucceed, kNoStop, 2, true, "01234", true},
    {"PartlyOnSwitchIsOff", kAllSucceed, kNoStop, 1, true, "0123", true},
    {"WipeListResultIsTheResult", {true, true, true, true, false}, kNoStop, 2, true, "01234", false},
    {"FreeSpaceFailureEndsTheJob", {false, true, true, true, true}, kNoStop, 2, true, "0", false},
    {"InternetFailureSkipsTheRest", {true, false, true, true, true}, kNoStop, 2, true, "01", false},
    {"SystemFailureSkipsTheRest", {true, true, false, true, true}, kNoStop, 2, true, "012", false},
    {"ApplicationFailureSkipsWipeList", {true, true, true, false, true}, kNoStop, 2, true, "0123", false},
    {"StopBeforeStartStillRunsFreeSpace", kAllSucceed, kStopBefore, 2, true, "0", true},
    {"StopDuringFreeSpaceSkipsTheRest", kAllSucceed, 0, 2, true, "0", true},
    {"StopDuringFreeSpaceKeepsItsResult", {false, true, true, true, true}, 0, 2, true, "0", false},
    {"StopDuringInternet", kAllSucceed, 1, 2, true, "01", true},
    {"StopDuringSystem", kAllSucceed, 2, 2, true, "012", true},
    {"StopDuringApplicationsSkipsWipeList", kAllSucceed, 3, 2, true, "0123", true},
    {"StopDuringWipeList", kAllSucceed, 4, 2, true, "01234", true},
    {"WithoutWorkerNothingStops", kAllSucceed, 1, 2, false, "01234", true},
};

// Lets gtest print a failing row by its name.
void PrintTo(const RunRow& row, std::ostream* os)
{
    *os << row.name;
}

class CategoriesRun : public CategoryFixture, public ::testing::WithParamInterface<RunRow>
{
};

TEST_P(CategoriesRun, RunsInOrderWhileEachSucceedsAndNoStop)
{
    const RunRow& row = GetParam();
    RunSnapshot snapshot;
    snapshot.taskIndex = 0;
    snapshot.switchStates[4] = row.wipelistSwitch;
    // The panel says the opposite of the snapshot: only the snapshot counts.
    panels[0].states[4] = row.wipelistSwitch == 2 ? 0 : 2;

    std::unique_ptr<WipingThread> thread;
    // The worker is built but never started here; only its stop flag is used.
    if (row.withThread)
        thread = std::make_unique<WipingThread>(nullptr, snapshot);
    if (thread && row.stopIn == kStopBefore)
        thread->setStopRequested(true);

    ScriptedCategories categories;
    categories.results = row.results;
    categories.stopIn = row.stopIn;
    EXPECT_EQ(categories.run(thread.get(), snapshot), row.result);
    EXPECT_EQ(categories.calls, QString::fromLatin1(row.calls));
}

// Test names come from each row's name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Categories, CategoriesRun, ::testing::ValuesIn(kRunRows),
                         [](const ::testing::TestParamInfo<RunRow>& info) { return std::string(info.param.name); });

// The real categories, with every switch on and no worker, run through to true.
TEST_F(CategoryFixture, RealCategoriesRunSuccessfully)
{
    Categories categories(0);
    RunSnapshot snapshot;
    snapshot.switchStates.fill(2);
    EXPECT_TRUE(categories.run(nullptr, snapshot));
}

// ---------------------------------------------------------------- the keys

TEST_F(CategoryFixture, WipeListSwitchIsSavedAsOneOrZero)
{
    // States 1 and 2 are both saved as "1"; only 0 is saved as "0".
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        panels[1].states[4] = state;
        panels[0].states[4] = state == 0 ? 2 : 0;  // another task's switch does not count
        // Task 1 reads panels[1], so panel 0's opposite state must not reach the key.
        Categories categories(1);
        categories.saveStates(QStringLiteral("Task1"));
        // Commits the pending task edits, which storedText then reads back.
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        EXPECT_EQ(storedText(QStringLiteral("Task1StateWL")), state != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// "1" and "7" load as 2 (on). "0", "-1" and a missing key load as 0.
TEST_F(CategoryFixture, WipeListSwitchIsLoadedOnOrOff)
{
    struct Row
    {
        const char* stored;  // null: no key
        int state;
    };
    for (const Row& row : {Row{"1", 2}, Row{"7", 2}, Row{"0", 0}, Row{nullptr, 0}, Row{"-1", 0}}) {
        SCOPED_TRACE(row.stored ? row.stored : "missing");
        {
            // The scoped QSettings is synced to the file when it is destroyed, before Categories
            // reads the key.
            QSettings ini(iniFilePath(), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("Tasks"));
            ini.remove(QStringLiteral("Task1StateWL"));
            if (row.stored)
                ini.setValue(QStringLiteral("Task1StateWL"), QString::fromLatin1(row.stored));
        }
        // Both panels start at 1, a value no row loads, so a write to panel 1 always shows and
        // panel 0 must stay at 1.
        panels[1].states[4] = 1;
        panels[0].states[4] = 1;
        Categories categories(1);
        // The wipe list's index reads no category keys, only the switch.
        categories.loadStates(1, 4);
        EXPECT_EQ(panels[1].states[4], row.state);
        EXPECT_EQ(panels[0].states[4], 1);
    }
}

// A category whose model was never built saves "-". Once all four models are built with nothing
// ticked, each key saves "0".
TEST_F(CategoryFixture, SavingWritesTheKeysOfBuiltModelsOnly)
{
    Categories categories(0);
    categories.saveStates(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    const char* const keys[] = {"Task0StateDrv", "Task0StateInet", "Task0StateSys", "Task0StateApp", "Task0StateApp2"};
    for (const char* key : keys)
        EXPECT_EQ(storedText(QString::fromLatin1(key)), QStringLiteral("-")) << key;
    EXPECT_EQ(storedText(QStringLiteral("Task0StateWL")), QStringLiteral("0"));

    // model(index) builds the model on first call.
    for (int index = 0; index < 4; ++index)
        ASSERT_NE(categories.model(index), nullptr);
    categories.saveStates(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    for (const char* key : keys)
        EXPECT_EQ(storedText(QString::fromLatin1(key)), QStringLiteral("0")) << key;
}

TEST_F(CategoryFixture, LoadingGoesToTheIndexedCategoryThenTheWipeListSwitch)
{
    // Start-up asks model(0..4), then loadStates(task, 0..3).
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateDrv"), 2);
    // Task0StateDrv at 2 sets the bit of the second row, so D: is loaded ticked and C: is not, and
    // the drive category reports 1 in the log.
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateWL"), 1);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    Categories categories(0);
    for (int index = 0; index <= 4; ++index)
        categories.model(index);
    // Discovery gives C:, the test adds D:.
    qortest::addRows(categories.model(0), {QStringLiteral("D:  (Data)")});
    // Each loadStates(0, i) reports category i and then the wipe-list switch, which is why c4=2
    // follows every entry.
    for (int index = 0; index < 4; ++index)
        categories.loadStates(0, index);

    EXPECT_EQ(qortest::describeRows(categories.model(0)),
              QStringList({QStringLiteral("C:  (Local Disk)"), QStringLiteral("+D:  (Data)")}));
    // The twenty system items are there, none of them ticked.
    EXPECT_EQ(switchLog, QStringList({QStringLiteral("t0 c0=1"), QStringLiteral("t0 c4=2"), QStringLiteral("t0 c1=2"),
                                      QStringLiteral("t0 c4=2"), QStringLiteral("t0 c2=0"), QStringLiteral("t0 c4=2"),
                                      QStringLiteral("t0 c3=2"), QStringLiteral("t0 c4=2")}));
}

// ---------------------------------------------------------------- dispatch

TEST_F(CategoryFixture, IndicesOutsideTheItemCategoriesHaveNoModelOrTicks)
{
    Categories categories(0);
    const QList<bool> ticks{true};
    // Index -1, 4 and 5 have no model. setItemStates does nothing there, and itemStates returns 0
    // without touching the list or the flag.
    for (int index : {-1, 4, 5}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(categories.model(index), nullptr);
        categories.setItemStates(index, &ticks);
        QList<bool> out{false};
        bool flag = true;
        EXPECT_EQ(categories.itemStates(index, &out, &flag), 0);
        EXPECT_EQ(out, QList<bool>{false});
        EXPECT_TRUE(flag);
    }
    // Each item category keeps its own ticks.
    categories.setItemStates(2, &ticks);
    // itemStates returns the number of ticks set for that category only; category 3 still has
    // none.
    EXPECT_EQ(categories.itemStates(2, nullptr), 1);
    EXPECT_EQ(categories.itemStates(3, nullptr), 0);
    bool flag = false;
    categories.setItemStates(1, &ticks);
    // For category 1 the flag is set to true from false.
    EXPECT_EQ(categories.itemStates(1, nullptr, &flag), 1);
    EXPECT_TRUE(flag);
}

// The second model(index) call must give back the same object with the added row still in it.
TEST_F(CategoryFixture, ModelsAreBuiltOnceAndKeepTheirRows)
{
    Categories categories(0);
    const char* const names[] = {"CategoryHddModel", "CategoryInternetModel", "CategorySystemModel",
                                 "CategoryAppModel"};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        QStandardItemModel* model = categories.model(index);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->objectName(), QString::fromLatin1(names[index]));
        // The row count as built, so the check after the second call shows that no rows were
        // rebuilt or lost.
        const int built = model->rowCount();
        model->appendRow(new QStandardItem(QStringLiteral("kept")));
        EXPECT_EQ(categories.model(index), model);
        EXPECT_EQ(model->rowCount(), built + 1);
    }
}

}  // namespace
