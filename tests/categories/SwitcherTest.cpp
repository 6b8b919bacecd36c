/*
 * Tests of the three-state switches on the manual task's category panel. The fixture builds real
 * tasks through the task controller, makes task 0 current and builds its panel on a fake window.
 * Each test fills a category model from a tick string, sets the task's saved tick list, then
 * clicks the switch's button. It then compares the switch state, the icon, the model's ticks, the
 * saved list, the task's modified and slider flags, and the window's info text.
 */
#include "CategoryPanelFakes.h"

#include "categories/CategoryPanel.h"
#include "categories/Switcher.h"
#include "categories/Task.h"
#include "core/TaskController.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QToolButton>

#include <array>
#include <memory>

namespace {

// Ticks as text: top-level rows by check state (0, 1 partly, 2), separated
// by blanks, each row's children in brackets: "2(02) 1 0".
void fillModel(QStandardItemModel* model, const QString& ticks)
{
    // Existing rows are removed, so each call replaces the model's contents rather than adding to
    // them.
    model->removeRows(0, model->rowCount());
    for (const QString& row : ticks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Naming rows by the current row count keeps every row's text distinct, e.g. "row 0", "row
        // 1".
        auto* item = new QStandardItem(QStringLiteral("row %1").arg(model->rowCount()));
        // The digit becomes the check state directly: '0' is Qt::Unchecked, '1'
        // Qt::PartiallyChecked and '2' Qt::Checked.
        item->setCheckState(Qt::CheckState(row.at(0).digitValue()));
        // Children are read by position, skipping the first digit and its bracket and stopping
        // before the last character: for "2(02)" (size 5), i runs over 2 and 3, giving children
        // '0' and '2'. The brackets themselves are never checked.
        for (int i = 2; i < row.size() - 1; ++i) {
            auto* child = new QStandardItem(QStringLiteral("child %1").arg(i - 2));
            child->setCheckState(Qt::CheckState(row.at(i).digitValue()));
            item->appendRow(child);
        }
        model->appendRow(item);
    }
}

// Writes the inverse of fillModel's format, so its result compares directly with fillModel
// strings; a row without children gets no brackets, as in "2(02) 1 0".
QString modelTicks(const QStandardItemModel* model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex row = model->index(r, 0);
        QString text = QString::number(model->data(row, Qt::CheckStateRole).toInt());
        if (model->rowCount(row) > 0) {
            text += QLatin1Char('(');
            for (int c = 0; c < model->rowCount(row); ++c)
                text += QString::number(model->data(model->index(c, 0, row), Qt::CheckStateRole).toInt());
            text += QLatin1Char(')');
        }
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

// A saved tick list as "1" and "0" in order; "" when none is saved.
QList<bool> boolList(const QString& bits)
{
    QList<bool> list;
    // Any character other than '1' becomes false.
    for (QChar bit : bits)
        list.append(bit == QLatin1Char('1'));
    return list;
}

QString savedTicks(Task* task, int category)
{
    QList<bool> list;
    // Reads the task's saved list for the category and writes it as bits, giving "" when the task
    // holds none.
    task->categoryItemStates(category, &list);
    QString bits;
    for (bool tick : list)
        bits += tick ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

// Real tasks behind the task controller, the manual task current, and the
// manual task's panel built on a fake window.
class SwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controller is deleted first, so the instance created below is a fresh one that uses
        // the Task factory for loadTasks.
        TaskController::deleteInstance();
        TaskController::setTaskFactory([](int index, const QString& name) { return new Task(name, index); });
        TaskController::setPanelFactory(nullptr);
        TaskController* controller = TaskController::instance();
        controller->loadTasks();
        // Switching to page 0 makes task 0 the current task, which the next line reads back.
        controller->slotTaskSwitched(0);
        task = dynamic_cast<Task*>(controller->currentTask());
        ASSERT_NE(task, nullptr);
        // The flags start cleared and in slider mode, so the tests can see that a click alone
        // marks the task modified and leaves slider mode.
        task->setModified(false);
        task->setSliderMode(true);
        panel = std::make_unique<CategoryPanel>(&window);
        panel->build(QStringLiteral("Manual task"), 0);
    }

    void TearDown() override
    {
        // The panel goes before the controller, then the factory is reset, so the next test's
        // SetUp starts from nothing.
        panel.reset();
        TaskController::deleteInstance();
        TaskController::setTaskFactory(nullptr);
    }

    Switcher* switcher(int category) const { return panel->switcher(category); }
    // The click goes through the switch's button as a user's would, so locking and the state cycle
    // both apply.
    void click(int category) const { switcher(category)->button()->click(); }

    paneltest::PanelWindow window;
    std::unique_ptr<CategoryPanel> panel;
    Task* task = nullptr;
};

struct ClickCase
{
    const char* name;
    int category;
    // The partial state's next click goes to off (one earlier click from
    // the partial state flipped it).
    bool toggled;
    // The switch state before the click, 0 to 2; `to` is the state expected after it.
    int from;
    // The saved tick list as boolList reads it; savedAfter is the list expected after the click.
    const char* saved;  // "" none
    const char* ticks;
    int to;
    const char* ticksAfter;
    const char* savedAfter;
};

class SwitcherClickTest : public SwitcherTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(SwitcherClickTest, MovesStateAndTicks)
{
    const ClickCase& c = GetParam();
    Switcher* s = switcher(c.category);
    QStandardItemModel* model = task->categoryModel(c.category);
    ASSERT_NE(model, nullptr);
    // A one-row model lets a click from partial go to on, which makes the next click from partial
    // go to off.
    if (c.toggled) {
        fillModel(model, QStringLiteral("0"));
        s->setState(1);
        click(c.category);
        ASSERT_EQ(s->state(), 2);
    }
    std::array<qint64, 3> iconOf{};
    // Each state is set in turn to record its icon's cache key; the case's own state is set again
    // below.
    for (int state = 0; state < 3; ++state) {
        s->setState(state);
        iconOf[size_t(state)] = s->button()->icon().cacheKey();
    }
    // Each state keeps one icon of its own, so the icon shown names the state.
    ASSERT_NE(iconOf[0], iconOf[1]);
    ASSERT_NE(iconOf[1], iconOf[2]);
    ASSERT_NE(iconOf[0], iconOf[2]);
    fillModel(model, QString::fromLatin1(c.ticks));
    const QList<bool> saved = boolList(QString::fromLatin1(c.saved));
    // The saved list is given before the flags are reset, so that only the click can set them.
    task->setCategoryItemStates(c.category, &saved);
    task->setModified(false);
    task->setSliderMode(true);
    s->setState(c.from);

    click(c.category);

    EXPECT_EQ(s->state(), c.to);
    EXPECT_EQ(s->button()->icon().cacheKey(), iconOf[size_t(c.to)]);
    EXPECT_EQ(modelTicks(model), QString::fromLatin1(c.ticksAfter));
    EXPECT_EQ(savedTicks(task, c.category), QString::fromLatin1(c.savedAfter));
    EXPECT_TRUE(task->isModified());
    EXPECT_FALSE(task->sliderMode());
    // Any switch click puts the panel's info area into the manual-settings text.
    EXPECT_EQ(window.infoText,
              QStringLiteral("<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually."));
}

// Category 2 has no child rows: its saved ticks fit only with one per row.
// The Internet category (1) keeps rows and children in one list.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitcherClickTest,
    ::testing::Values(
        // A partly checked row stays so unless its saved tick is set.
        ClickCase{"OnWithFittingTicksRestores", 2, false, 2, "0101", "2 2 1 1", 1, "0 2 1 2", "0101"},
        ClickCase{"OnWithoutTicksClearsAllButPartlyCheckedRows", 2, false, 2, "", "2 1 2", 0, "0 1 0", ""},
        ClickCase{"OnWithTooManyTicksClears", 2, false, 2, "111", "2 2", 0, "0 0", "111"},
        ClickCase{"OnWithTooFewTicksClears", 0, false, 2, "1", "2 2", 0, "0 0", "1"},
        ClickCase{"OnRestoresInternetRowsWithChildren", 1, false, 2, "10101", "2(22) 2(2)", 1, "2(02) 0(2)", "10101"},
        ClickCase{"OnRestoresAShortInternetListAsFarAsItGoes", 1, false, 2, "01", "2(00) 2", 1, "0(20) 2", "01"},
        ClickCase{"PartialGoesOnAndSavesThePreviousTicks", 1, false, 1, "", "2(02) 1(20) 0", 2, "2(22) 1(22) 2",
                  "1010100"},
        ClickCase{"PartialAfterAFlipGoesOffAndSavesTheTicks", 2, true, 1, "", "2 1 0 2", 0, "0 1 0 0", "1001"},
        ClickCase{"PartialOnAnEmptyModelKeepsTheEarlierTicks", 3, false, 1, "10", "", 2, "", "10"},
        ClickCase{"OffWithFittingTicksRestores", 3, false, 0, "10", "0 0", 1, "2 0", "10"},
        ClickCase{"OffWithoutTicksTicksAllButPartlyCheckedRows", 1, false, 0, "", "0(00) 1(0)", 2, "2(22) 1(2)", ""},
        ClickCase{"OffWithMismatchedTicksTicksAll", 0, false, 0, "1", "0 0", 2, "2 2", "1"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(SwitcherTest, FiveClicksFromPartialCycleThroughTheSavedTicks)
{
    Switcher* s = switcher(2);
    QStandardItemModel* model = task->categoryModel(2);
    fillModel(model, QStringLiteral("2 0 1"));
    s->setState(1);

    const struct
    {
        int state;
        const char* ticks;
    } steps[] = {{2, "2 2 1"}, {1, "2 0 1"}, {0, "0 0 1"}, {1, "2 0 1"}, {2, "2 2 1"}};
    for (const auto& step : steps) {
        click(2);
        EXPECT_EQ(s->state(), step.state);
        EXPECT_EQ(modelTicks(model), QString::fromLatin1(step.ticks));
    }
}

// D43: the wipe list's switch is kept with the task, so its click marks the
// task changed; it touches no ticks.
TEST_F(SwitcherTest, WipeListClickFlipsOnAndOffKeepsTicksAndMarksTheTask)
{
    QStandardItemModel* model = task->categoryModel(2);
    fillModel(model, QStringLiteral("2 0"));
    const QList<bool> saved = boolList(QStringLiteral("01"));
    task->setCategoryItemStates(2, &saved);
    // A second task is watched so that the change mark can be shown to reach only the current
    // task.
    Task* other = dynamic_cast<Task*>(TaskController::instance()->task(1));
    ASSERT_NE(other, nullptr);
    other->setModified(false);

    click(4);
    EXPECT_EQ(switcher(4)->state(), 2);
    EXPECT_TRUE(task->isModified());
    EXPECT_FALSE(task->sliderMode());
    // The flag is cleared between the clicks, so the second click's mark is seen on its own.
    task->setModified(false);
    click(4);
    EXPECT_EQ(switcher(4)->state(), 0);
    EXPECT_TRUE(task->isModified());

    EXPECT_EQ(modelTicks(model), QStringLiteral("2 0"));
    EXPECT_EQ(savedTicks(task, 2), QStringLiteral("01"));
    EXPECT_EQ(switcher(2)->state(), 0);
    EXPECT_FALSE(other->isModified());
}

TEST_F(SwitcherTest, SetStateOutsideTheThreeStatesChangesNothing)
{
    Switcher* s = switcher(0);
    s->setState(1);
    const qint64 icon = s->button()->icon().cacheKey();
    // Both values lie outside 0 to 2, and after each one the state and icon stay those of state 1.
    for (int bad : {3, -1}) {
        s->setState(bad);
        EXPECT_EQ(s->state(), 1);
        EXPECT_EQ(s->button()->icon().cacheKey(), icon);
    }
}

TEST_F(SwitcherTest, LockedSwitchIgnoresClicks)
{
    // One unchecked row gives the unlocked click below something to tick.
    fillModel(task->categoryModel(0), QStringLiteral("0"));
    switcher(0)->setLocked(true);
    click(0);
    EXPECT_EQ(switcher(0)->state(), 0);
    EXPECT_FALSE(task->isModified());
    switcher(0)->setLocked(false);
    // Once unlocked, a click from off goes to on, as in the parameterised cases.
    click(0);
    EXPECT_EQ(switcher(0)->state(), 2);
}

}  // namespace
