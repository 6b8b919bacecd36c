/*
 * Exercises CategoryPanel built on the fake PanelWindow, mostly through BuiltPanel, which builds a
 * panel for one task number. The tests check the page handed to the window, the column of a
 * category grid, a spacer and the Start button, and the mapper that turns category clicks into
 * indexes. Task 0 gets a plain Start button and task 1 a Start button with a two-entry menu; every
 * press lands in the window object's counting slots. Further tests cover the Start and Stop swap
 * during a run, saved switch states, and panels built without a window object, without a window,
 * or outliving their window.
 */
#include "CategoryPanelFakes.h"

#include "categories/CategoryPanel.h"
#include "categories/Switcher.h"
#include "core/GlobalTables.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The panel lays out five categories, so each loop walks indexes 0 to 4, one grid row per
// category.
constexpr int CATEGORIES = 5;

// A panel of task `taskNumber` built on the fake window.
struct BuiltPanel
{
    // The window is declared first, so it is built before the panel that is handed its address and
    // destroyed after it; build() then runs with the task's default name.
    explicit BuiltPanel(int taskNumber, bool withSlots = true) : window(withSlots), panel(&window)
    {
        panel.build(taskDefaultName(taskNumber), taskNumber);
    }

    paneltest::PanelWindow window;
    CategoryPanel panel;
};

// Collects the menu's action texts in order, so a whole menu can be compared with one QStringList.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

TEST(CategoryPanel, BuildLaysOutTheColumnAndHandsThePageToTheWindow)
{
    BuiltPanel built(1);
    CategoryPanel& panel = built.panel;
    QWidget* page = panel.pageWidget();
    ASSERT_NE(page, nullptr);
    // Building inserts exactly one page, using the task number as its index and the task's default
    // name as its title.
    ASSERT_EQ(built.window.pages.size(), 1);
    EXPECT_EQ(built.window.pages[0].index, 1);
    EXPECT_EQ(built.window.pages[0].title, taskDefaultName(1));
    EXPECT_EQ(built.window.pages[0].page, page);
    EXPECT_EQ(page->toolTip(),
              QStringLiteral("This tab allows you to quickly Velthane. Set a privacy level using the slider or specify "
                             "those computer cleaning settings manually, and click the Start button."));

    // Top to bottom: the grid, the spacer, the Start button.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(5, 5, 5, 10));
    ASSERT_EQ(layout->count(), 3);
    // Item 0 of the column is a nested layout, not a widget, so it is reached through layout() and
    // cast to a grid.
    auto* grid = qobject_cast<QGridLayout*>(layout->itemAt(0)->layout());
    ASSERT_NE(grid, nullptr);
    QSpacerItem* spacer = layout->itemAt(1)->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(20, 20));
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(layout->itemAt(2)->widget(), panel.startButton());

    // Row c of the grid holds the category button in column 0 and the switcher's button in column
    // 1, and every switcher starts in state 0.
    for (int c = 0; c < CATEGORIES; ++c) {
        SCOPED_TRACE(c);
        Switcher* s = panel.switcher(c);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->categoryIndex(), c);
        EXPECT_EQ(s->state(), 0);
        EXPECT_EQ(grid->itemAtPosition(c, 1)->widget(), s->button());
        EXPECT_EQ(s->button()->iconSize(), QSize(48, 40));
        EXPECT_TRUE(s->button()->isCheckable());
        EXPECT_EQ(s->button()->styleSheet(), QStringLiteral("QToolButton:checked  { background-color: #858a94; }"));
        EXPECT_EQ(s->button()->toolTip(),
                  QStringLiteral("This checkbox indicates the status of the tab. It may have three states: Off, "
                                 "partially On, and On. If you turn the checkbox off, settings of the tab still "
                                 "remain and you may put them into effect just by turning this checkbox partially "
                                 "On."));

        QToolButton* button = panel.categoryButton(c);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(grid->itemAtPosition(c, 0)->widget(), button);
        EXPECT_EQ(button->text(), categoryName(c));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->minimumSize(), QSize(196, 0));
        EXPECT_EQ(button->toolTip(),
                  QStringLiteral("These tabs allow you to specify individual cleaning settings for various items."));
    }
}

TEST(CategoryPanel, CategoryButtonsMapToTheirIndex)
{
    BuiltPanel built(0);
    // The mapper sits under the window object, so the panel parents it there; findChild takes the
    // first QSignalMapper it finds.
    auto* mapper = built.window.windowSlots->findChild<QSignalMapper*>();
    ASSERT_NE(mapper, nullptr);
    QSignalSpy mapped(mapper, &QSignalMapper::mappedInt);
    // Clicking from the last category down shows that the index comes from the button and not from
    // the click order: the spy should record 4, 3, 2, 1, 0.
    for (int c = CATEGORIES - 1; c >= 0; --c)
        built.panel.categoryButton(c)->click();
    ASSERT_EQ(mapped.size(), CATEGORIES);
    for (int i = 0; i < CATEGORIES; ++i)
        EXPECT_EQ(mapped.at(i).at(0).toInt(), CATEGORIES - 1 - i);
}

TEST(CategoryPanel, CheckCategoryButtonChecksOnlyThatOne)
{
    BuiltPanel built(0);
    // The categories are out of order and end at 0, so a check left over from an earlier call
    // would show up in a later round.
    for (int category : {2, 4, 0}) {
        built.panel.checkCategoryButton(category);
        for (int c = 0; c < CATEGORIES; ++c)
            EXPECT_EQ(built.panel.categoryButton(c)->isChecked(), c == category) << category << " " << c;
    }
}

TEST(CategoryPanel, ManualTaskGetsAPlainStartButton)
{
    BuiltPanel built(0);
    QPushButton* start = built.panel.startButton();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    // Task 0 gets no menu, and no Stop button exists until a run asks for one.
    EXPECT_EQ(start->menu(), nullptr);
    EXPECT_EQ(start->iconSize(), QSize(48, 40));
    EXPECT_EQ(built.panel.stopButton(), nullptr);
    // A click on the plain Start reaches only the start-clean slot and never the scheduler.
    start->click();
    EXPECT_EQ(built.window.windowSlots->startCleanWarnings, 1);
    EXPECT_EQ(built.window.windowSlots->schedulerDialogs, 0);
}

TEST(CategoryPanel, ScheduledTaskGetsStartWithItsTwoEntryMenu)
{
    BuiltPanel built(1);
    QPushButton* start = built.panel.startButton();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Start..."));
    QMenu* menu = start->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(actionTexts(menu), QStringList({QStringLiteral("Burn now"), QStringLiteral("Schedule...")}));

    // Entry 1 is Schedule... and entry 0 is Burn now; triggering them in turn shows that each
    // reaches only its own slot.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(built.window.windowSlots->schedulerDialogs, 1);
    EXPECT_EQ(built.window.windowSlots->startCleanWarnings, 0);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(built.window.windowSlots->startCleanWarnings, 1);
    EXPECT_EQ(built.window.windowSlots->schedulerDialogs, 1);
}

// During a run Stop replaces Start and the switches are locked; afterwards
// the same Start button comes back (the controller passes 0 then, whatever
// the task).
TEST(CategoryPanel, RunShowsStopAndLocksSwitchesThenTheSameStartReturns)
{
    for (int task : {0, 1}) {
        SCOPED_TRACE(task);
        BuiltPanel built(task);
        CategoryPanel& panel = built.panel;
        QWidget* page = panel.pageWidget();
        QPushButton* start = panel.startButton();
        const QString startText = start->text();

        // Two rounds show that a second showStopButton reuses the first Stop button instead of
        // adding another.
        for (int round = 0; round < 2; ++round) {
            panel.showStopButton();
            panel.setSwitchersLocked(true);
            QPushButton* stop = panel.stopButton();
            ASSERT_NE(stop, nullptr);
            EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
            // The page is never shown, so isVisibleTo(page) tells whether a button would be
            // visible once the page is.
            EXPECT_TRUE(stop->isVisibleTo(page));
            EXPECT_FALSE(start->isVisibleTo(page));
            for (int c = 0; c < CATEGORIES; ++c)
                EXPECT_FALSE(panel.switcher(c)->button()->isEnabled());

            // Both tasks pass 0, yet task 1 keeps its menu and the same button object comes back,
            // so the Start button made at build is what returns.
            panel.showStartButton(0);
            panel.setSwitchersLocked(false);
            EXPECT_EQ(panel.startButton(), start);
            EXPECT_EQ(start->text(), startText);
            EXPECT_EQ(start->menu() != nullptr, task == 1);
            EXPECT_TRUE(start->isVisibleTo(page));
            EXPECT_FALSE(stop->isVisibleTo(page));
            for (int c = 0; c < CATEGORIES; ++c)
                EXPECT_TRUE(panel.switcher(c)->button()->isEnabled());
        }
        // One Stop button, made once.
        EXPECT_EQ(page->findChildren<QPushButton*>().size(), 2);
        // With the page holding just two push buttons, Start and the one Stop, a Stop click
        // reaches the stop-warning slot exactly once.
        panel.stopButton()->click();
        EXPECT_EQ(built.window.windowSlots->stopWarnings, 1);
    }
}

// Without a window object (or without a window) the buttons are made and
// connected to nothing.
TEST(CategoryPanel, BuildsWithoutAWindowObjectOrWindow)
{
    for (int task : {0, 1}) {
        // The window returns no window object here, so the buttons have no slots to reach; showing
        // and clicking Stop must still work.
        BuiltPanel built(task, false);
        ASSERT_NE(built.panel.startButton(), nullptr);
        EXPECT_EQ(built.panel.startButton()->menu() != nullptr, task == 1);
        built.panel.showStopButton();
        built.panel.stopButton()->click();
        EXPECT_EQ(built.window.pages.size(), 1);
    }
    // A panel with a null window has nowhere to hand its page, yet build() still makes all five
    // switchers and a Start button that can be clicked.
    CategoryPanel alone(nullptr);
    alone.build(QStringLiteral("Manual task"), 0);
    EXPECT_NE(alone.switcher(4), nullptr);
    alone.startButton()->click();
}

// The window (its tool box with the page, its object with the mapper) may
// go before a panel; the panel then frees nothing twice and reads nothing
// freed (the sanitizer build checks this).
TEST(CategoryPanel, OutlivingItsWindowFreesNothingTwice)
{
    for (int task : {0, 1}) {
        auto window = std::make_unique<paneltest::PanelWindow>();
        // Both are on the heap so that the window can go before the panel, the reverse of the
        // order BuiltPanel gives.
        auto panel = std::make_unique<CategoryPanel>(window.get());
        panel->build(taskDefaultName(task), task);
        window.reset();
        // Destroying the window deletes its tool box and the page parented to it; the panel then
        // reports null instead of the freed page.
        EXPECT_EQ(panel->pageWidget(), nullptr);
        panel.reset();
    }
}

TEST(CategoryPanel, RestoreSwitchStatesPutsBackTheSavedStatesEveryTime)
{
    BuiltPanel built(0);
    CategoryPanel& panel = built.panel;
    // The saved states cover all three switch states, 0, 1 and 2.
    const int states[CATEGORIES] = {2, 1, 0, 2, 1};
    for (int c = 0; c < CATEGORIES; ++c)
        panel.setSwitchState(c, states[c]);

    // Nothing saved yet: nothing to restore.
    panel.restoreSwitchStates();
    for (int c = 0; c < CATEGORIES; ++c)
        EXPECT_EQ(panel.switchState(c), states[c]);

    panel.saveSwitchStates();
    // Two rounds show that one save can be restored again and again.
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < CATEGORIES; ++c)
            panel.setSwitchState(c, (states[c] + 1) % 3);
        panel.restoreSwitchStates();
        for (int c = 0; c < CATEGORIES; ++c)
            EXPECT_EQ(panel.switchState(c), states[c]) << round << " " << c;
    }

    // 3 lies outside the three states, so the switch keeps its state 1.
    panel.setSwitchState(1, 3);
    EXPECT_EQ(panel.switchState(1), states[1]);
}

}  // namespace
