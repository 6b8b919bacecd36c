#include "core/TaskController.h"

#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/PlaceholderTask.h"
#include "core/WipingThread.h"

namespace {

TaskController* g_taskController = nullptr;
TaskController::TaskFactory g_taskFactory;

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
        if (m_mainWindow)
            m_mainWindow->insertTaskPage(i, name);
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
