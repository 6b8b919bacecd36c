/*
 * Fills a RunSnapshot on the GUI thread: the window's wiping widgets first, read by their object
 * names, then the task's own data through fillRunSnapshot, and last one switch state per category
 * from the task controller's panel for taskIndex.
 */
#include "core/TakeRunSnapshot.h"

#include "core/AbstractTask.h"
#include "core/MainWindowView.h"
#include "core/TaskController.h"

RunSnapshot takeRunSnapshot(AbstractTask* task, int taskIndex, const MainWindowView* window)
{
    RunSnapshot snapshot;
    snapshot.taskIndex = taskIndex;
    if (window) {
        snapshot.wipeOptions.algorithm =
            window->getWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox);
        snapshot.wipeOptions.clusterTips = window->isWidgetChecked(QStringLiteral("checkBox_WipeCluster"), false);
        snapshot.wipeOptions.dataStreams = window->isWidgetChecked(QStringLiteral("checkBox_WipeDataStream"), false);
        snapshot.spaceAlgorithm =
            window->getWidgetValue(QStringLiteral("comboBox_WipingSpaceAlgorithm"), SettingKindComboBox);
        snapshot.wipeMft = window->isWidgetChecked(QStringLiteral("checkBox_WipeMFT"), false);
        // Task index 0 reads the manual task's box; any other index reads the scheduled task's
        // box.
        snapshot.wipeBeforeDelete =
            window->isWidgetChecked(taskIndex == 0 ? QStringLiteral("checkBox_WipeBeforeDeleteManualTask")
                                                   : QStringLiteral("checkBox_WipeBeforeDeleteScheduledTask"),
                                    false);
    }
    if (!task)
        return snapshot;
    task->fillRunSnapshot(&snapshot);
    const TaskController* tasks = TaskController::instance();
    // One entry per slot of switchStates, so the array's size sets how many categories are asked;
    // a task index without a panel gives 0 for each.
    for (int category = 0; category < int(snapshot.switchStates.size()); ++category)
        snapshot.switchStates[size_t(category)] = tasks->taskCategoryState(taskIndex, category);
    return snapshot;
}
