/*
 * Checks that clicking a category button on a task's panel sets that task's current category,
 * leaves only that button checked and shows the right view. The fake window is given a real tree
 * view, and the task and panel factories are set so the task controller builds real Task and
 * CategoryPanel objects. The controller is then started, and each row switches to a task before
 * clicking. Afterwards the globals the test touched are reset, so later tests start clean.
 */
#include "categories/CategoryPanel.h"
#include "categories/Task.h"

#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using qortest::FakeUserInterface;

namespace {

// A click on a category button of a task's panel, followed through the task
// controller, the task and its categories into the window: the item
// categories put their model into the tree, the wipe list turns to its own
// page.
TEST(CategoryButton, ShowsItsCategoryOfTheCurrentTask)
{
    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    QTreeView tree;
    ui.window.tree = &tree;
    TaskController::setTaskFactory([](int i, const QString& name) -> AbstractTask* { return new Task(name, i); });
    TaskController::setPanelFactory([](MainWindowView* window) -> AbstractCategoryPanel* {
        return new CategoryPanel(window);
    });
    Controller* controller = Controller::createInstance(nullptr, &ui);
    ASSERT_TRUE(controller->start(true));
    TaskController* tasks = TaskController::instance();

    struct Row
    {
        int task;
        int category;
        const char* model;  // null: the wipe list's page instead of the tree
    };
    // Task 1 visits categories out of order (2, 4, 0), so a click must also replace the wipe-list
    // page with a model.
    const Row rows[] = {
        {0, 0, "CategoryHddModel"},    {0, 1, "CategoryInternetModel"}, {0, 2, "CategorySystemModel"},
        {0, 3, "CategoryAppModel"},    {0, 4, nullptr},                 {1, 2, "CategorySystemModel"},
        {1, 4, nullptr},               {1, 0, "CategoryHddModel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "task " << row.task << ", category " << row.category);
        tasks->slotTaskSwitched(row.task);
        auto* panel = dynamic_cast<CategoryPanel*>(tasks->panel(row.task));
        ASSERT_NE(panel, nullptr);
        // Clearing the tree first means a model left over from the previous row cannot pass the
        // check, and wipe-list rows show that the click set no model.
        tree.setModel(nullptr);
        panel->categoryButton(row.category)->click();

        auto* task = dynamic_cast<Task*>(tasks->task(row.task));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->currentCategory(), row.category);
        // Exactly one of the five buttons may be checked: the one just clicked.
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(panel->categoryButton(c)->isChecked(), c == row.category) << c;
        if (row.model) {
            EXPECT_EQ(ui.window.stackedPages.value(QStringLiteral("stackedWidget_Category"), -1), 0);
            ASSERT_NE(tree.model(), nullptr);
            EXPECT_EQ(tree.model()->objectName(), QString::fromLatin1(row.model));
            EXPECT_EQ(tree.model(), static_cast<QAbstractItemModel*>(task->categoryModel(row.category)));
        } else {
            EXPECT_EQ(ui.window.stackedPages.value(QStringLiteral("stackedWidget_Category"), -1), 1);
            EXPECT_EQ(tree.model(), nullptr);
        }
    }

    // The tree is a local of this test, so the window's pointer to it is cleared before the
    // controller is destroyed.
    ui.window.tree = nullptr;
    Controller::deleteInstance();
    TaskController::setTaskFactory(nullptr);
    TaskController::setPanelFactory(nullptr);
    delete g_settingsStore;
    g_settingsStore = nullptr;
    platform::resetSystemFactOverrides();
}

}  // namespace
