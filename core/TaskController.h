#pragma once

// The owner of the program's two cleaning tasks and the "current task" (the
// one whose tool-box page is shown).
//
// For now a minimal form: it creates the two tasks through a factory (by
// default tasks with nothing to clean) with pages titled by their default
// names, follows the tool box, and does at the start and end of a run what
// the controller relies on. Task records, category panels, header labels and
// the slider come with the task and category code.

#include <QList>
#include <QObject>

#include <functional>

class AbstractCategoryPanel;
class AbstractTask;
class MainWindowView;
class WipingThread;

class TaskController : public QObject
{
    Q_OBJECT

public:
    static TaskController* instance();
    static void deleteInstance();

    // Builds task `index` (0 manual, 1 scheduled) with its name. Tests put
    // in their own; null restores the default. Tasks are never deleted.
    using TaskFactory = std::function<AbstractTask*(int index, const QString& name)>;
    static void setTaskFactory(TaskFactory factory);
    // Builds a task's category panel for the window; null (or no factory)
    // leaves the task without a panel and its page empty.
    using PanelFactory = std::function<AbstractCategoryPanel*(MainWindowView* window)>;
    static void setPanelFactory(PanelFactory factory);

    ~TaskController() override;

    // Remembers the window and follows its tool box's page changes.
    void attachMainWindow(MainWindowView* view);

    // Creates both tasks and their pages, once.
    void loadTasks();
    bool tasksLoaded() const { return m_tasksLoaded; }
    // Each task writes its fields into its task record of the settings store;
    // nothing yet (the tasks do not keep fields of their own so far).
    void saveTasks();
    // Puts the stored privacy level of a task onto its slider; nothing yet.
    void loadSliderPosition(int index);

    int taskCount() const { return int(m_tasks.size()); }
    // Null outside 0 .. taskCount - 1.
    AbstractTask* task(int index) const;
    int currentTaskIndex() const { return m_currentTaskIndex; }
    // Null while no task page is current (before the first page change, and
    // on the Tools page).
    AbstractTask* currentTaskOrNull() const;
    // The first scheduled task, or null.
    AbstractTask* scheduledTask() const;
    // The current task (null on the Tools page and before the first page).
    AbstractTask* currentTask() const;
    QString currentTaskName() const;
    void setCurrentTaskName(const QString& name);
    // Null outside 0 .. taskCount - 1, and for a task without a panel.
    AbstractCategoryPanel* panel(int index) const;

    // Category switches (SwitchState 0 off, 1 partly on, 2 on) of the
    // current task's panel, or of a given task's. Without such a panel the
    // setters do nothing and the getters give 0.
    void setCategoryState(int category, int state);
    int categoryState(int category) const;
    void setTaskCategoryState(int task, int category, int state);
    int taskCategoryState(int task, int category) const;
    // The current panel's five switch states, kept aside and put back.
    void saveSwitchStates();
    void restoreSwitchStates();

    // A run of the current task begins.
    void beginRun();
    // A run ended: with a worker, that worker's task (not the page on show);
    // logged as aborted when it did not end by itself (no worker, or its
    // stop was requested). The tool-box pages are enabled again.
    void finishRun(WipingThread* thread, bool fromWorker);
    // After a worker run the categories would rescan what they found.
    void refreshCategories();

public slots:
    void slotCategorySwitched(int category);
    void slotTaskSwitched(int page);
    // The scheduled task's run at log-off (1) and shut-down (2).
    void slotLogoffTask();
    void slotShutdownTask();

private:
    TaskController();

    bool m_tasksLoaded = false;
    QList<AbstractTask*> m_tasks;
    QList<AbstractCategoryPanel*> m_panels;
    int m_currentTaskIndex = -1;
    MainWindowView* m_mainWindow = nullptr;
};
