#include "core/TaskController.h"

#include "core/AbstractCategoryPanel.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/PlaceholderTask.h"
#include "core/WipingThread.h"

namespace {

TaskController* g_taskController = nullptr;
TaskController::TaskFactory g_taskFactory;
TaskController::PanelFactory g_panelFactory;

}  // namespace

TaskController* TaskController::instance()
{
    if (!g_taskController)
        g_taskController = new TaskController();
    return g_taskController;
}

void TaskController::deleteInstance()
{
    delete g_taskController;
    g_taskController = nullptr;
}

void TaskController::setTaskFactory(TaskFactory factory)
{
    g_taskFactory = std::move(factory);
}

void TaskController::setPanelFactory(PanelFactory factory)
{
    g_panelFactory = std::move(factory);
}

TaskController::TaskController() : QObject(nullptr) {}

// The tasks live until the process ends: timers and a finished worker may
// still reach them while the program goes down. They stay listed here, so
// they are kept, not lost.
TaskController::~TaskController()
{
    // Never destroyed itself, so the tasks stay reachable to the very end.
    static auto* const retired = new QList<AbstractTask*>;
    retired->append(m_tasks);
}

void TaskController::attachMainWindow(MainWindowView* view)
{
    m_mainWindow = view;
    if (view && view->toolBoxObject())
        connect(view->toolBoxObject(), SIGNAL(currentChanged(int)), this, SLOT(slotTaskSwitched(int)));
}

void TaskController::saveTasks() {}

void TaskController::loadTasks()
{
    if (m_tasksLoaded)
        return;
    for (int i = 0; i <= LAST_TASK_INDEX; ++i) {
        const QString name = taskDefaultName(i);
        AbstractCategoryPanel* panel = g_panelFactory ? g_panelFactory(m_mainWindow) : nullptr;
        m_panels.append(panel);
        if (panel)
            panel->build(name, i);
        else if (m_mainWindow)
            m_mainWindow->insertTaskPage(i, name, nullptr);
        AbstractTask* task = g_taskFactory ? g_taskFactory(i, name) : nullptr;
        m_tasks.append(task ? task : new PlaceholderTask(name));
    }
    m_tasksLoaded = true;
}

void TaskController::loadSliderPosition(int) {}

AbstractTask* TaskController::task(int index) const
{
    return index >= 0 && index < m_tasks.size() ? m_tasks.at(index) : nullptr;
}

AbstractTask* TaskController::currentTaskOrNull() const
{
    return task(m_currentTaskIndex);
}

AbstractTask* TaskController::scheduledTask() const
{
    for (AbstractTask* task : m_tasks) {
        if (task->isScheduled())
            return task;
    }
    return nullptr;
}

AbstractTask* TaskController::currentTask() const
{
    return currentTaskOrNull();
}

QString TaskController::currentTaskName() const
{
    AbstractTask* task = currentTaskOrNull();
    return task ? task->name() : QString();
}

void TaskController::setCurrentTaskName(const QString& name)
{
    if (AbstractTask* task = currentTaskOrNull())
        task->setName(name);
}

AbstractCategoryPanel* TaskController::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void TaskController::setCategoryState(int category, int state)
{
    setTaskCategoryState(m_currentTaskIndex, category, state);
}

int TaskController::categoryState(int category) const
{
    return taskCategoryState(m_currentTaskIndex, category);
}

void TaskController::setTaskCategoryState(int task, int category, int state)
{
    if (AbstractCategoryPanel* p = panel(task))
        p->setSwitchState(category, state);
}

int TaskController::taskCategoryState(int task, int category) const
{
    AbstractCategoryPanel* p = panel(task);
    return p ? p->switchState(category) : 0;
}

void TaskController::saveSwitchStates()
{
    if (AbstractCategoryPanel* p = panel(m_currentTaskIndex))
        p->saveSwitchStates();
}

void TaskController::restoreSwitchStates()
{
    if (AbstractCategoryPanel* p = panel(m_currentTaskIndex))
        p->restoreSwitchStates();
}

void TaskController::slotLogoffTask()
{
    if (AbstractTask* task = scheduledTask())
        task->runAtSessionEnd(nullptr, 1);
}

void TaskController::slotShutdownTask()
{
    if (AbstractTask* task = scheduledTask())
        task->runAtSessionEnd(nullptr, 2);
}

void TaskController::beginRun() {}

void TaskController::finishRun(WipingThread* thread, bool fromWorker)
{
    AbstractTask* ran = thread ? task(thread->snapshot().taskIndex) : currentTaskOrNull();
    if (ran && (!fromWorker || (thread && thread->isStopRequested())))
        ran->logEnd(thread);
    if (m_mainWindow)
        m_mainWindow->enableToolBoxPages();
}

void TaskController::refreshCategories() {}

void TaskController::slotCategorySwitched(int) {}

void TaskController::slotTaskSwitched(int page)
{
    m_currentTaskIndex = page;
}
