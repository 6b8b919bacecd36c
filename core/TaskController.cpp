/*
 * Keeps the tasks, indexed from 0 (0 the manual one), and their category panels in two lists
 * indexed alike, and ties them to the main window's labels and widgets. loadTasks must run before
 * anything indexes them: it builds each panel and task through the installed factories, falling
 * back to a placeholder task, and reads names, last-run times and the schedule from the stored
 * settings. A run goes beginRun, finishRun, then for a worker run refreshCategories, with
 * m_runTaskIndex naming the task that ran even after the page changes.
 */
#include "core/TaskController.h"

#include "core/AbstractCategoryPanel.h"
#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/TaskField.h"
#include "core/WipingThread.h"
#include "platform/SystemFacts.h"

#include <QDateTime>
#include <QLocale>

namespace {

TaskController* g_taskController = nullptr;
// Both factories must be set before loadTasks; an empty factory, or one that returns null, leaves
// a page without a panel or a FallbackTask.
TaskController::TaskFactory g_taskFactory;
TaskController::PanelFactory g_panelFactory;

const QString kSlider = QStringLiteral("horizontalSlider");
const QString kManualRadio = QStringLiteral("radioButton_ManualSettings");
const QString kSliderRadio = QStringLiteral("radioButton_SliderSettings");
const QString kHeaderName = QStringLiteral("label_HeaderaskName");
const QString kHeaderInfo = QStringLiteral("label_HeaderTaskInfo");
const QString kHeaderLastClean = QStringLiteral("label_HeaderTaskLastClean");
const QString kHeaderNameStyle = QStringLiteral("QLabel { color: #b8c0cf; font: 12pt; text-align: center; }");
const QString kManualTaskName = QStringLiteral("Manual task");

// The status-page label of a task: 'Task "<name>", last run: <text>'.
QString statusLabelName(int index)
{
    return index == 0 ? QStringLiteral("label_taskInfo1") : QStringLiteral("label_taskInfo2");
}

QString statusLabelText(const AbstractTask* task)
{
    // One step, so that a "%2" inside the name stays as it is (D12).
    return TaskController::tr("Task \"%1\", last run: %2").arg(task->name(), task->lastClean());
}

// Stands in where no factory gives a task (a test hook that fills only one
// of the two, a core without the categories): it has nothing to clean, is
// never scheduled and keeps only what the labels show.
class FallbackTask : public QObject, public AbstractTask
{
    Q_OBJECT

public:
    explicit FallbackTask(const QString& name) : m_name(name) {}

    QString name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // Running does nothing and reports success, so a run of a fallback task ends at once.
    bool run(WipingThread*) override { return true; }
    void logEnd(WipingThread*) override {}
    bool isScheduled() const override { return false; }
    bool isRunning() const override { return m_running; }
    void setRunning(bool running) override { m_running = running; }
    bool isModified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }
    void setAutorunPending(bool) override {}
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return -1; }
    void setSliderMode(bool sliderMode) override { m_sliderMode = sliderMode; }
    QString lastClean() const override { return m_lastClean; }
    void setLastClean(const QString& text, const QDate&, const QTime&) override { m_lastClean = text; }
    int sliderPos() const override { return m_sliderPos; }
    void setSliderPos(int position) override { m_sliderPos = position; }
    bool sliderMode() const override { return m_sliderMode; }

public slots:
    void slotScheduler() {}

private:
    QString m_name;
    QString m_lastClean = QStringLiteral("none");
    int m_sliderPos = 0;
    bool m_sliderMode = true;
    bool m_running = false;
    bool m_modified = false;
};

}  // namespace

TaskController* TaskController::instance()
{
    // Created lazily with no parent; a call after deleteInstance makes a new controller with no
    // tasks loaded.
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
    // Only a loadTasks that runs after this call uses the new factory; tasks already built are not
    // rebuilt.
    g_taskFactory = std::move(factory);
}

void TaskController::setPanelFactory(PanelFactory factory)
{
    g_panelFactory = std::move(factory);
}

TaskController::TaskController() : QObject(nullptr) {}

// The tasks and panels live until the process ends: timers and a finished
// worker may still reach them while the program goes down. They stay listed
// here, so they are kept, not lost.
TaskController::~TaskController()
{
    // Never destroyed itself, so the tasks stay reachable to the very end.
    static auto* const retired = new QList<AbstractTask*>;
    static auto* const retiredPanels = new QList<AbstractCategoryPanel*>;
    retired->append(m_tasks);
    retiredPanels->append(m_panels);
}

void TaskController::attachMainWindow(MainWindowView* view)
{
    m_mainWindow = view;
    // Each change of the tool box page then calls slotTaskSwitched, which sets the current task
    // index; without a view or tool box the index stays as it was.
    if (view && view->toolBoxObject())
        connect(view->toolBoxObject(), SIGNAL(currentChanged(int)), this, SLOT(slotTaskSwitched(int)));
}

void TaskController::loadTasks()
{
    // A second call returns at once, so tasks and panels are built once for each controller.
    if (m_tasksLoaded)
        return;
    // Only a settings file read at start-up has names; an empty or missing
    // one takes the default (D32).
    const bool stored = !SettingsController::instance()->isFirstRun();
    int scheduledCount = 0;
    for (int i = 0; i <= LAST_TASK_INDEX; ++i) {
        QString name = stored ? SettingsController::instance()->storedTaskName(i) : QString();
        if (name.isEmpty())
            name = taskDefaultName(i);
        // The panel list gets an entry even when it is null, so m_panels and m_tasks stay indexed
        // alike and panel(i) belongs to task(i).
        AbstractCategoryPanel* panel = g_panelFactory ? g_panelFactory(m_mainWindow) : nullptr;
        m_panels.append(panel);
        if (panel)
            panel->build(name, i);
        else if (m_mainWindow)
            m_mainWindow->insertTaskPage(i, name, nullptr);
        AbstractTask* task = g_taskFactory ? g_taskFactory(i, name) : nullptr;
        if (!task)
            task = new FallbackTask(name);
        m_tasks.append(task);
        // Every task reads its last-run time, but only index 1 reads a schedule here;
        // scheduledCount then counts every task whose isScheduled is true.
        task->loadLastClean(i);
        if (i == 1)
            task->loadSchedule(1);
        if (task->isScheduled())
            ++scheduledCount;
        if (m_mainWindow)
            m_mainWindow->setLabelText(statusLabelName(i), statusLabelText(task));
    }
    if (m_mainWindow)
        m_mainWindow->setLabelText(QStringLiteral("label_taskScheduled"),
                                   tr("Tasks scheduled: %1").arg(scheduledCount));
    m_tasksLoaded = true;
}

void TaskController::saveTasks()
{
    // Each task saves under its own list index, the same index it was loaded with.
    for (int j = 0; j < m_tasks.size(); ++j)
        m_tasks.at(j)->save(j);
}

void TaskController::loadSliderPosition(int index)
{
    AbstractTask* task = this->task(index);
    if (!task)
        return;
    int stored =
        g_settingsStore ? g_settingsStore->taskNumber(QStringLiteral("Task%1").arg(index), TaskField::SliderPos) : 0;
    // A value no build writes counts as never stored (D16).
    if (stored < 0 || stored > kSliderPosMax)
        stored = 0;
    // Three cases: values from kSliderPosLevelBase up carry a privacy level as their offset above
    // that base (three above it gives level 3, set on the task, the window slider and
    // applyPrivacyLevel), kSliderPosManual turns slider mode off, and anything else, 0 included,
    // applies level 0.
    if (stored >= kSliderPosLevelBase) {
        const int level = stored - kSliderPosLevelBase;
        task->setSliderPos(level);
        if (m_mainWindow)
            m_mainWindow->setPrivacySliderPosition(level);
        task->applyPrivacyLevel(level, index);
    } else if (stored == kSliderPosManual) {
        // Manual mode leaves the task's slider position as it was and applies no level.
        task->setSliderMode(false);
    } else {
        task->applyPrivacyLevel(0, index);
    }
}

bool TaskController::isManualTaskName(const QString& name)
{
    return name == kManualTaskName;
}

QString TaskController::headerInfoText(const QString& name, const QString& schedule)
{
    // A task with the manual name shows only its quoted name; any other adds a colon and its
    // schedule, so a task "Daily" with empty schedule text shows "Daily": not scheduled.
    if (isManualTaskName(name))
        return QStringLiteral("\"%1\"").arg(name);
    return QStringLiteral("\"%1\": %2").arg(name, schedule.isEmpty() ? tr("not scheduled") : schedule);
}

AbstractTask* TaskController::task(int index) const
{
    // Out-of-range indexes, negative ones included, give null, so callers test the result rather
    // than the index.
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
    // A task index without a panel makes setting a state do nothing and reading one give 0.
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
    // The logoff slot passes 1 and the shutdown slot 2; with no scheduled task nothing runs.
    if (AbstractTask* task = scheduledTask())
        task->runAtSessionEnd(nullptr, 1);
}

void TaskController::slotShutdownTask()
{
    if (AbstractTask* task = scheduledTask())
        task->runAtSessionEnd(nullptr, 2);
}

void TaskController::showHeader(const AbstractTask* task)
{
    if (!m_mainWindow)
        return;
    m_mainWindow->setLabelText(kHeaderLastClean, tr("Last run: %1").arg(task->lastClean()));
    m_mainWindow->setLabelText(kHeaderInfo, headerInfoText(task->name(), task->scheduleText()));
}

void TaskController::beginRun()
{
    AbstractTask* task = currentTaskOrNull();
    if (!task)
        return;
    // Remembered so that finishRun and refreshCategories reach this task even if the user switches
    // pages before the run ends.
    m_runTaskIndex = m_currentTaskIndex;
    if (AbstractCategoryPanel* p = panel(m_runTaskIndex)) {
        p->showStopButton();
        // The panel shows its stop button and locks its switches until resetPanel undoes both.
        p->setSwitchersLocked(true);
    }
    // The last run is the start of this run.
    const QDateTime now = platform::currentDateTime();
    task->setLastClean(QLocale::system().toString(now, QLocale::LongFormat), now.date(), now.time());
    if (m_mainWindow)
        m_mainWindow->setLabelText(statusLabelName(m_runTaskIndex), statusLabelText(task));
    showHeader(task);
}

void TaskController::resetPanel(int index)
{
    if (AbstractCategoryPanel* p = panel(index)) {
        p->showStartButton(index);
        p->setSwitchersLocked(false);
    }
}

void TaskController::finishRun(WipingThread* thread, bool fromWorker)
{
    // The run's task, whichever page shows now (D19); a run without a worker
    // is the one the last beginRun started, else the current task's.
    int ran = m_currentTaskIndex;
    if (thread)
        ran = thread->snapshot().taskIndex;
    else if (m_runTaskIndex >= 0)
        ran = m_runTaskIndex;
    // A worker run's end goes on with refreshCategories; nothing follows a
    // run without one.
    m_runTaskIndex = thread ? ran : -1;
    resetPanel(ran);
    AbstractTask* task = this->task(ran);
    // logEnd runs for any end not reported by the worker; for the worker's own report it runs only
    // when a stop was requested and the end is not logged yet, so this call does not log it a
    // second time.
    if (task && (!fromWorker || (thread && thread->isStopRequested() && !thread->isEndLogged())))
        task->logEnd(thread);
    if (m_mainWindow)
        m_mainWindow->enableToolBoxPages();
}

void TaskController::refreshCategories()
{
    const int ran = m_runTaskIndex >= 0 ? m_runTaskIndex : m_currentTaskIndex;
    if (AbstractTask* task = this->task(ran)) {
        // Only categories 2 and 3 of the task that ran are rescanned, but the entry counts of
        // categories 0 to 3 are refreshed for every task.
        task->rescanCategory(2);
        task->rescanCategory(3);
    }
    for (AbstractTask* each : m_tasks) {
        for (int category = 0; category <= 3; ++category)
            each->updateCategoryEntryCounts(category);
    }
    resetPanel(ran);
    // Clearing the index closes the run, so a later finishRun without a worker falls back to the
    // current page.
    m_runTaskIndex = -1;
}

void TaskController::slotCategorySwitched(int category)
{
    AbstractTask* task = currentTaskOrNull();
    if (!task)
        return;
    if (AbstractCategoryPanel* p = panel(m_currentTaskIndex))
        p->checkCategoryButton(category);
    task->showCategory(category);
}

void TaskController::slotTaskSwitched(int page)
{
    // The index is stored before any check, so a negative or non-task page also becomes current,
    // and currentTaskOrNull then gives null for it.
    m_currentTaskIndex = page;
    if (!m_mainWindow || page < 0)
        return;
    // Pages 0 and 1 are the task pages; any later page disables the slider and mode buttons and
    // blanks the header.
    const bool taskPage = page <= 1;
    m_mainWindow->setWidgetEnabled(kSlider, taskPage);
    m_mainWindow->setWidgetEnabled(kManualRadio, taskPage);
    m_mainWindow->setWidgetEnabled(kSliderRadio, taskPage);
    if (!taskPage) {
        m_mainWindow->setLabelText(kHeaderName, QString());
        m_mainWindow->setLabelStyleSheet(kHeaderName, kHeaderNameStyle);
        m_mainWindow->setLabelText(kHeaderLastClean, QString());
        m_mainWindow->setLabelText(kHeaderInfo, QString());
        return;
    }
    // Each page change connects again: dropping what is there first keeps
    // it to one connection of each signal, however often the page changes.
    QObject* slider = m_mainWindow->privacySliderObject();
    Controller* controller = Controller::instance();
    if (slider && controller) {
        disconnect(slider, SIGNAL(valueChanged(int)), controller, SLOT(slotSliderMoved()));
        disconnect(slider, SIGNAL(sliderPressed()), controller, SLOT(slotSliderPressed()));
        connect(slider, SIGNAL(valueChanged(int)), controller, SLOT(slotSliderMoved()));
        connect(slider, SIGNAL(sliderPressed()), controller, SLOT(slotSliderPressed()));
    }
    // Unless taskCount() equals LAST_TASK_INDEX + 1, as loadTasks leaves it, the header and slider
    // keep what they showed.
    if (taskCount() != LAST_TASK_INDEX + 1)
        return;
    const AbstractTask* task = m_tasks.at(page);
    m_mainWindow->setLabelText(kHeaderName, QStringLiteral("'%1'").arg(task->name()));
    m_mainWindow->setLabelStyleSheet(kHeaderName, kHeaderNameStyle);
    showHeader(task);
    m_mainWindow->setPrivacySliderPosition(task->sliderPos());
    m_mainWindow->setSliderModeButtons(task->sliderMode());
}

#include "TaskController.moc"
