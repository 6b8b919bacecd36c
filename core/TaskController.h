#pragma once

// The owner of the program's two cleaning tasks and their category panels,
// and of the "current task" (the one whose tool-box page is shown). It loads
// and saves the tasks, keeps the window's header and status labels and the
// privacy slider in step with the current task, and puts the panel of a
// run's task into and out of its running state. GUI thread, except that a
// worker may look a task up.

#include <QList>
#include <QObject>
#include <QString>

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

    // Creates both tasks (named from their records, else by default) with
    // their panels and pages, reads their last runs and the scheduled task's
    // schedule, and fills the status labels; once.
    void loadTasks();
    bool tasksLoaded() const { return m_tasksLoaded; }
    // Each task writes its record into the settings store.
    void saveTasks();
    // Applies the stored SliderPos of a task: a privacy level (its preset
    // and the slider's position), manual mode, or, never stored or out of
    // range, the level-0 preset.
    void loadSliderPosition(int index);

    // Whether a task's name is the manual task's: its title and header
    // show no schedule.
    static bool isManualTaskName(const QString& name);
    // The header's info text: '"<name>"' for the manual task's name, else
    // '"<name>": <schedule>' ("not scheduled" for an empty schedule).
    static QString headerInfoText(const QString& name, const QString& schedule);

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

    // A run of the current task begins: its panel shows Stop and locks its
    // switches; its last run becomes now, shown in its labels.
    void beginRun();
    // A run ended: with a worker, that worker's task (not the page on show),
    // without, the task of the last beginRun. Its panel shows Start and
    // unlocks; it is logged as aborted when it did not end by itself (no
    // worker, or its stop was requested). The tool-box pages are enabled
    // again.
    void finishRun(WipingThread* thread, bool fromWorker);
    // After a worker run: the run's task scans its system items and
    // applications again, both tasks refresh their entry counts, and the
    // run's panel is back in its idle state.
    void refreshCategories();

public slots:
    void slotCategorySwitched(int category);
    void slotTaskSwitched(int page);
    // The scheduled task's run at log-off (1) and shut-down (2).
    void slotLogoffTask();
    void slotShutdownTask();

private:
    TaskController();
    // The header's last-run and schedule lines for a task.
    void showHeader(const AbstractTask* task);
    // Start button back, switches unlocked.
    void resetPanel(int index);

    bool m_tasksLoaded = false;
    QList<AbstractTask*> m_tasks;
    QList<AbstractCategoryPanel*> m_panels;
    int m_currentTaskIndex = -1;
    MainWindowView* m_mainWindow = nullptr;
    // The task of the run that began last, until its end is refreshed; -1
    // without one.
    int m_runTaskIndex = -1;
};
