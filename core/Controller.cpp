#include "core/Controller.h"

#include "core/AbstractTask.h"
#include "core/CategoryTreeTicks.h"
#include "core/DescriptionTexts.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/SplashView.h"
#include "core/SystemUtils.h"
#include "core/TakeRunSnapshot.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "core/WipingThread.h"
#include "platform/Guid.h"
#include "platform/Registry.h"
#include "platform/SessionEndBlock.h"
#include "platform/SessionEndRequests.h"
#include "platform/SystemFacts.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>

using namespace win;

namespace {

Controller* g_controller = nullptr;

constexpr int kContinueAfterSplashMs = 200;
constexpr int kFirstSchedulerTickMs = 1200;
constexpr int kManualTaskPage = 0;
constexpr int kScheduledTaskPage = 1;
constexpr int kStartTipsFlag = 1;
// Modes of the session-end run without a window.
constexpr int kLogOffMode = 1;
constexpr int kShutDownMode = 2;

const char* const kSessionEndBlockReason =
    "Norquill: A wipe and clean task scheduled at a system shutdown or an user logoff is currently running";

const char* const kStartTipsTitle = QT_TRANSLATE_NOOP("Controller", "To Velthane quickly");
const char* const kStartTipsText = QT_TRANSLATE_NOOP(
    "Controller",
    "<UL><LI>Select the <B>Manual task</B> tab, adjust the <B>Privacy level</B> slider, and click the <B>Start</B> "
    "button.<BR><LI> You may manually fine-tune the privacy settings on the respective tabs.<BR><LI> You also may "
    "schedule a task on the <B>Scheduled task</B> tab.</UL>");

// The privacy levels 0 to 4: the slider-mode button's caption and the Info
// pane's description.
constexpr int kPrivacyLevels = 5;
constexpr int kFirstWipingLevel = 3;
const char* const kLevelCaptions[kPrivacyLevels] = {
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Freeing disk space"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Casual snooping"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Advanced snooping"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Advanced inspection"),
    QT_TRANSLATE_NOOP("Controller", "Slider mode: Forensic investigation"),
};
const char* const kLevelDescriptions[kPrivacyLevels] = {
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Freeing disk space.</b><br><br>Only internet and system temporary files "
                      "will be deleted, not wiped, and they can be recovered using file recovery software.<br><br>"
                      "Actually, this level only frees the disk space those temporary files occupy and does not "
                      "provide any privacy protection. Fastest.<BR><BR>See more details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Casual snooping.</b><br><br>Internet and system temporary files, web "
                      "surf and download histories, and the Recent document list will be deleted, not wiped, and "
                      "they can be recovered using file recovery software.<br><br>This privacy level protects you "
                      "against a casual snooper, but cannot withstand against a professional investigator. Fast."
                      "<BR><BR>See more details in the above pane"),
    // Two blanks before "most", as the program always had them.
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Advanced snooping.</b><br><br>Internet and system temporary files, web "
                      "surf and download histories, internet cookies, open file history for browsers and "
                      "applications, form data, form passwords, and  most popular application plugins, will be "
                      "deleted, not wiped, and they can be recovered using file recovery software.<br><br>This "
                      "privacy level protects you against a snooper who thoroughly browses your computer, but "
                      "cannot withstand against a professional investigator. Relatively fast.<BR><BR>See more "
                      "details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Advanced inspection.</b><br><br>Internet and system temporary files, "
                      "web surf and download histories, internet cookies, open file history for browsers and "
                      "applications, form data, form passwords, advanced system history, popular application "
                      "plugins and wipe lists will be wiped to prevent them from recovery using file recovery "
                      "software.<br><br>Free disk space will not be wiped.<br><br>This privacy level protects most "
                      "of your private data from a professional investigator, but still some information may be "
                      "revealed. May be slow.<BR><BR>See more details in the above pane"),
    QT_TRANSLATE_NOOP("Controller",
                      "Slider mode level: <b>Forensic investigation.</b><br><br>Internet and system temporary "
                      "files, web surf and download histories, internet cookies, open file history for browsers "
                      "and applications, form data, form passwords, advanced system history, all application "
                      "plugins, free disk space, and wipe lists will be wiped to prevent them from recovery using "
                      "file recovery software.<br><br>This privacy level does everything possible to protect your "
                      "private data against a professional investigator with advanced forensic tools. Very slow."
                      "<BR><BR>See more details in the above pane"),
};

// Roles of the category models' cells: the cell opens the cookie or details
// dialog; the item's entry list.
constexpr int kOpensDialogRole = Qt::UserRole + 1;
constexpr int kEntriesRole = Qt::UserRole + 2;

// A cell's entry list: the models keep a pointer to the discovery's list.
QStringList entriesOf(const QModelIndex& index)
{
    const QVariant value = index.data(kEntriesRole);
    if (value.metaType() == QMetaType::fromType<const QStringList*>()) {
        const QStringList* entries = value.value<const QStringList*>();
        return entries ? *entries : QStringList();
    }
    if (value.metaType() == QMetaType::fromType<QStringList*>()) {
        const QStringList* entries = value.value<QStringList*>();
        return entries ? *entries : QStringList();
    }
    return value.toStringList();
}

void ensureSettingsStore()
{
    if (g_settingsStore)
        return;
    g_settingsStore = new SettingsStore();
    g_settingsStore->load();
}

const char* const kShellExtClassId = "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}";

const char* const kFileMenuKey = "SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers\\Norquill";
const char* const kFolderMenuKey = "SOFTWARE\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Norquill";
const char* const kRecycleBinMenuKey =
    "SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\shellex\\ContextMenuHandlers\\Norquill";

// The class identifier in its registry text form, as StringFromGUID2 writes
// it into a buffer of 260 characters; empty when that fails.
QString classIdText()
{
    char16_t buffer[260];
    const int written = platform::Guid::fromString(QLatin1String(kShellExtClassId)).toBuffer(buffer, 260);
    if (written <= 1)
        return QString();
    return QString::fromUtf16(buffer, written - 1);
}

// Creates the key and sets its default value to text; a key that cannot be
// created is skipped.
void writeDefaultValue(const QString& subKey, const QString& text, REGSAM extraAccess)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | extraAccess, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const DWORD bytes = DWORD((text.size() + 1) * 2);
    RegSetValueExW(key, QString(), REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()), bytes);
    RegCloseKey(key);
}

}  // namespace

Controller* Controller::createInstance(QApplication* app, UserInterface* ui)
{
    if (!g_controller)
        g_controller = new Controller(app, ui);
    return g_controller;
}

Controller* Controller::instance()
{
    return g_controller;
}

void Controller::deleteInstance()
{
    delete g_controller;
}

Controller::Controller(QApplication* app, UserInterface* ui) : QObject(nullptr), m_app(app), m_ui(ui) {}

Controller::~Controller()
{
    endWorker(SaveNotice::LogOnly);
    delete m_splash;
    m_splash = nullptr;
    TaskController::deleteInstance();
    SettingsController::deleteInstance();
    ProgressController::deleteInstance();
    if (g_controller == this)
        g_controller = nullptr;
}

void Controller::endWorker(SaveNotice notice)
{
    if (!m_thread)
        return;
    // A worker still inside its run is stopped at its next stop test.
    if (!m_thread->isFinished())
        m_thread->setStopRequested(true);
    m_thread->wait();
    // What it reported before it ended, and its end, are delivered now:
    // no event loop will do it once the controller is gone.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (m_running) {
        finishWorkerRun(false, notice);
    } else {
        disconnectWorker();
        delete m_thread;
        m_thread = nullptr;
    }
}

bool Controller::start(bool autorun)
{
    ensureSettingsStore();
    SettingsController::instance();
    ProgressController::instance();
    TaskController::instance();
    m_backgroundMode = autorun;
    if (autorun) {
        m_splash = nullptr;
        slotContinueAfterSplash();
        return true;
    }
    return showSplash();
}

bool Controller::showSplash()
{
    QString password;
    if (!SettingsController::instance()->accessPassword(&password))
        password.clear();
    m_splash = m_ui ? m_ui->createSplash(password) : nullptr;
    // A password that no splash can ask for keeps the program closed.
    if (!m_splash && !password.isEmpty())
        return false;
    if (m_splash && !password.isEmpty()) {
        // A right password runs the continuation from inside the modal loop;
        // it deletes the splash, which ends the loop with 0.
        if (m_splash->execModal() == 0 && !m_passwordAccepted)
            return false;
    } else if (m_splash) {
        m_splash->showModeless();
    }
    platform::singleShot(kContinueAfterSplashMs, this, SLOT(slotContinueAfterSplash()));
    return true;
}

void Controller::setPasswordAccepted(bool accepted)
{
    m_passwordAccepted = accepted;
}

void Controller::setBackgroundMode(bool on)
{
    m_backgroundMode = on;
}

void Controller::setBusy(bool busy)
{
    m_busy = busy;
}

bool Controller::confirmAccessBeforeShow()
{
    QString password;
    if (m_passwordAccepted || !SettingsController::instance()->accessPassword(&password))
        return true;
    if (!m_accessQuestionQueued) {
        m_accessQuestionQueued = true;
        platform::singleShot(0, this, SLOT(slotAskAccessPassword()));
    }
    return false;
}

void Controller::slotAskAccessPassword()
{
    QString password;
    if (m_passwordAccepted || !m_ui || !SettingsController::instance()->accessPassword(&password)) {
        m_accessQuestionQueued = false;
        return;
    }
    SplashView* question = m_ui->createSplash(password);
    if (question) {
        question->execModal();
        delete question;
    }
    m_accessQuestionQueued = false;
    if (m_passwordAccepted && m_mainWindow) {
        m_mainWindow->showWindow();
        m_mainWindow->showTrayIcon();
    }
}

void Controller::slotContinueAfterSplash()
{
    if (m_started)
        return;
    m_started = true;

    m_mainWindow = m_ui ? m_ui->mainWindow(true) : nullptr;
    SettingsController::instance()->attachMainWindow(m_mainWindow);
    ProgressController::instance()->attachMainWindow(m_mainWindow);
    TaskController::instance()->attachMainWindow(m_mainWindow);

    if (m_splash)
        m_splash->showStatus(QStringLiteral("Check if service running"), 0);
    if (m_splash)
        m_splash->showStatus(QStringLiteral("Connect to DB"), 1);
    ensureSettingsStore();

    // Loading the tasks sets background mode from the schedule.
    const bool autorun = m_backgroundMode;
    if (!autorun && m_mainWindow)
        m_mainWindow->showTrayIcon();
    if (m_mainWindow)
        m_mainWindow->setToolBoxPage(kManualTaskPage);
    if (m_splash)
        m_splash->showStatus(QStringLiteral("Searching data"), 2);

    ProgressController::instance()->showLogTab();
    TaskController* tasks = TaskController::instance();
    tasks->loadTasks();
    SettingsController::instance()->loadOptions();
    if (m_mainWindow)
        m_mainWindow->checkPasswordMatching();
    // The category models of each task and their saved ticks; the first
    // model built starts the discovery.
    for (int i = 0; i < tasks->taskCount(); ++i)
        tasks->task(i)->loadCategories(i);
    for (int i = 0; i <= LAST_TASK_INDEX; ++i)
        tasks->loadSliderPosition(i);

    if (m_splash)
        m_splash->showStatus(QStringLiteral("All done"), 7);

    if (autorun) {
        if (m_mainWindow) {
            m_mainWindow->setToolBoxPage(kScheduledTaskPage);
            m_mainWindow->hideWindow();
        }
    } else {
        if (m_splash) {
            m_splash->hideSplash();
            delete m_splash;
            m_splash = nullptr;
        }
        if (m_mainWindow) {
            m_mainWindow->setToolBoxPage(kManualTaskPage);
            m_mainWindow->showWindow();
        }
        if (m_ui)
            m_ui->runTips(kStartTipsFlag, tr(kStartTipsTitle), tr(kStartTipsText));
    }

    ProgressController::instance()->writeSessionHeader();
    m_startupDone = true;

    AbstractTask* scheduled = tasks->scheduledTask();
    if (!scheduled)
        return;
    if (autorun)
        scheduled->setAutorunPending(true);
    platform::singleShot(kFirstSchedulerTickMs, scheduled->schedulerObject(), SLOT(slotScheduler()));
}

void Controller::slotTreeClicked(const QModelIndex& index)
{
    TaskController* tasks = TaskController::instance();
    AbstractTask* task = tasks->currentTaskOrNull();
    if (!task || !m_mainWindow)
        return;
    ProgressController::instance()->switchSliderManual();
    if (task->sliderMode()) {
        task->setSliderMode(false);
        m_mainWindow->setInfoText(DescriptionTexts::manualModeText());
    }

    // A click reaches the model the tree shows; an index of another model
    // (one replaced since) changes nothing.
    QAbstractItemModel* model = m_mainWindow->categoryTreeModel();
    const int category = index.model() == model ? CategoryTreeTicks::categoryOf(model) : -1;
    const bool opensDialog = category >= 0 && index.data(kOpensDialogRole).toBool();
    int state = -1;
    switch (category) {
    case 0:
        state = CategoryTreeTicks::flatState(model, nullptr);
        break;
    case 1: {
        CategoryTreeTicks::syncBrowserTicks(model, index);
        state = CategoryTreeTicks::traceState(model);
        if (opensDialog) {
            const QModelIndex browser = index.parent();
            m_mainWindow->showCookiesDialog(browser.data(Qt::DecorationRole), browser.data(Qt::DisplayRole).toString());
        }
        break;
    }
    case 2: {
        // Items this process lacks the rights for can never be ticked.
        const bool elevated = isElevatedAdmin();
        state = CategoryTreeTicks::flatState(
            model, [elevated](const QString& name) { return elevated || !needsAdminRights(name); });
        if (opensDialog)
            showDetails(index, task->systemItemName(index.row()));
        break;
    }
    case 3:
        state = CategoryTreeTicks::flatState(
            model, [task](const QString& name) { return task->isApplicationEligible(name); });
        if (opensDialog)
            showDetails(index, model->index(index.row(), 0, index.parent()).data(Qt::DisplayRole).toString());
        break;
    default:
        break;
    }
    if (state >= 0)
        tasks->setCategoryState(category, state);

    // Leaving a changed scheduled task offers to save it.
    if (tasks->currentTaskIndex() == kScheduledTaskPage)
        task->setModified(true);
}

void Controller::showDetails(const QModelIndex& index, const QString& caption)
{
    const QStringList entries = entriesOf(index);
    // A row inside another shows its parent's picture; a top-level row has
    // none above it and shows its own.
    const QModelIndex pictured = index.parent().isValid() ? index.parent() : index.siblingAtColumn(0);
    m_mainWindow->showDetailsDialog(pictured.data(Qt::DecorationRole), entries, caption);
    for (const QString& entry : entries)
        m_mainWindow->addDetailsEntry(entry);
}

void Controller::slotSliderMoved()
{
    TaskController* tasks = TaskController::instance();
    AbstractTask* task = tasks->currentTaskOrNull();
    if (!task || !m_mainWindow)
        return;
    const int level = m_mainWindow->privacySliderPosition();
    // The window reports a position set by the program like a user's move:
    // a page change puts the slider where the new task left it. That is no
    // move; acting on it would drop a task in manual mode into slider mode.
    // A user's move always leaves the task's position, and the direct call
    // of the slider-mode button has no sender.
    if (sender() && level == task->sliderPos())
        return;
    // Only on the way into slider mode, so that a second move keeps the
    // user's own ticks, not the first level's preset.
    if (!task->sliderMode()) {
        task->saveManualTicks();
        tasks->saveSwitchStates();
    }
    if (level >= 0 && level < kPrivacyLevels) {
        m_mainWindow->setSliderModeCaption(tr(kLevelCaptions[level]));
        m_mainWindow->setInfoText(tr(kLevelDescriptions[level]));
        const QString wipeBox = tasks->currentTaskIndex() == kManualTaskPage
                                    ? QStringLiteral("checkBox_WipeBeforeDeleteManualTask")
                                    : QStringLiteral("checkBox_WipeBeforeDeleteScheduledTask");
        m_mainWindow->setWidgetChecked(wipeBox, false, level >= kFirstWipingLevel);
    }
    task->applyPrivacyLevel(level, -1);
    task->setSliderPos(level);
    task->setSliderMode(true);
    m_mainWindow->setSliderModeButtons(true);
}

void Controller::slotSliderPressed()
{
    if (!TaskController::instance()->currentTaskOrNull() || !m_mainWindow)
        return;
    const int level = m_mainWindow->privacySliderPosition();
    if (level >= 0 && level < kPrivacyLevels)
        m_mainWindow->setInfoText(tr(kLevelDescriptions[level]));
}

bool Controller::startClean(bool start)
{
    TaskController* tasks = TaskController::instance();
    if (!start) {
        if (m_thread)
            m_thread->setStopRequested(true);
        else if (m_running)  // a run that already ended has nothing to stop
            tasks->finishRun(nullptr, false);
        return false;
    }
    if (m_running)
        return false;
    // A run needs a task; on the Tools page there is none to run.
    const int taskIndex = tasks->currentTaskIndex();
    if (!tasks->currentTaskOrNull())
        return false;
    m_running = true;
    m_busy = true;
    tasks->beginRun();
    if (m_thread) {
        disconnectWorker();
        delete m_thread;
        m_thread = nullptr;
    }

    // The run works on what shows now, its task's models built and loaded
    // first (D18); what changes in the window meanwhile is for the next run.
    const RunSnapshot snapshot = takeRunSnapshot(tasks->task(taskIndex), taskIndex, m_mainWindow);
    m_thread = new WipingThread(tasks, snapshot);
    connect(m_thread, &QThread::finished, this, &Controller::slotFinishClean);
    connect(m_thread, &WipingThread::signalWriteToLog, this, &Controller::slotWriteToLog);
    connect(m_thread, &WipingThread::signalWriteToLogNL, this, &Controller::slotWriteToLogNL);
    connect(m_thread, &WipingThread::signalWriteToLogSimple, this, &Controller::slotWriteToLogSimple);
    connect(m_thread, &WipingThread::signalShowProgressBar, this, &Controller::slotShowProgressBar);
    connect(m_thread, &WipingThread::signalInitProgressBar, this, &Controller::slotInitProgressBar);
    connect(m_thread, &WipingThread::signalSetButtonEnabled, this, &Controller::slotSetButtonEnabled);
    connect(m_thread, &WipingThread::signalSetProgressBarValue, this, &Controller::slotSetProgressBarValue);
    m_thread->start(QThread::InheritPriority);
    return true;
}

QString Controller::sessionEndBlockReason()
{
    return QString::fromLatin1(kSessionEndBlockReason);
}

void Controller::runTaskAtSessionEnd(void* window, int mode)
{
    const bool inPlace = window || (mode != kLogOffMode && mode != kShutDownMode);
    if (m_running) {
        // A worker's run: the program goes with the session, and its
        // deletion stops the worker and waits for it (D20). In place the
        // caller quits.
        if (!inPlace && m_mainWindow)
            m_mainWindow->quitApplication();
        return;
    }
    m_running = true;
    m_busy = true;
    TaskController::instance()->beginRun();
    if (inPlace) {
        // Without a login manager, or refused a lock, the run goes on
        // unprotected rather than not at all (D27).
        const platform::ShutdownBlock block(sessionEndBlockReason());
        runCurrentTaskWithoutWorker();
        return;
    }
    runCurrentTaskWithoutWorker();
    platform::enableShutdownPrivilege();
    // A refused request leaves the session running; the program still quits.
    const platform::SessionEndLog log = [](const QString& line) {
        ProgressController::instance()->writeToLogSimple(line, 0);
    };
    if (mode == kLogOffMode)
        platform::requestLogOff(log);
    else
        platform::requestShutDown(log);
    if (m_mainWindow)
        m_mainWindow->quitApplication();
}

void Controller::runCurrentTaskWithoutWorker()
{
    AbstractTask* task = TaskController::instance()->currentTaskOrNull();
    if (task)
        task->run(nullptr);
    m_running = false;
    m_busy = false;
    if (task)
        task->setRunning(false);
    if (m_mainWindow)
        m_mainWindow->showProgressBar(false);
    // The settings were saved when the session's end was announced, before
    // this run began; its last-run time would be lost without a second save.
    // Nobody can answer a message box while the session ends.
    saveSettings(SaveNotice::LogOnly);
}

void Controller::requestStop()
{
    if (m_thread && m_running)
        m_thread->setStopRequested(true);
}

void Controller::disconnectWorker()
{
    if (m_thread)
        disconnect(m_thread, nullptr, this, nullptr);
}

void Controller::slotFinishClean()
{
    finishWorkerRun(true, SaveNotice::Tell);
}

void Controller::finishWorkerRun(bool refreshCategories, SaveNotice notice)
{
    if (!m_thread)
        return;
    TaskController* tasks = TaskController::instance();
    tasks->finishRun(m_thread, true);
    const int index = m_thread->snapshot().taskIndex;
    AbstractTask* ran = tasks->task(index);
    disconnectWorker();
    delete m_thread;
    m_thread = nullptr;
    m_running = false;
    m_busy = false;
    if (ran)
        ran->setRunning(false);
    if (refreshCategories)
        tasks->refreshCategories();
    if (m_mainWindow)
        m_mainWindow->showProgressBar(false);
    if (ran) {
        ran->save(index);
        writeSettingsStore(notice);
    }
}

void Controller::slotInitProgressBar(int minimum, int maximum, const QString& caption)
{
    if (m_mainWindow)
        m_mainWindow->initProgressBar(minimum, maximum, caption);
}

void Controller::slotSetButtonEnabled(int which, bool enabled)
{
    if (m_mainWindow)
        m_mainWindow->setWipeListButtonEnabled(which, enabled);
}

void Controller::slotSetProgressBarValue(int value)
{
    if (m_mainWindow)
        m_mainWindow->setProgressBarValue(value);
}

void Controller::slotShowProgressBar(bool visible)
{
    if (m_mainWindow)
        m_mainWindow->showProgressBar(visible);
}

void Controller::slotWriteToLog(const QString& subject, const QString& detail, int level)
{
    ProgressController::instance()->writeToLog(subject, detail, level);
}

void Controller::slotWriteToLogNL()
{
    ProgressController::instance()->writeToLogNL();
}

void Controller::slotWriteToLogSimple(const QString& text, int level)
{
    ProgressController::instance()->writeToLogSimple(text, level);
}

void Controller::enableExplorerIntegration(bool on)
{
    if (!on) {
        RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kFileMenuKey));
        RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kFolderMenuKey));
        return;
    }
    const QString text = classIdText();
    if (text.isEmpty())
        return;
    writeDefaultValue(QLatin1String(kFileMenuKey), text, 0);
    writeDefaultValue(QLatin1String(kFolderMenuKey), text, 0);
}

void Controller::enableRecycleBinIntegration(bool on)
{
    if (!on) {
        if (isWow64())
            regDeleteKey64(HKEY_CURRENT_USER, QLatin1String(kRecycleBinMenuKey), KEY_WOW64_64KEY, 0);
        else
            RegDeleteKeyW(HKEY_CURRENT_USER, QLatin1String(kRecycleBinMenuKey));
        return;
    }
    const QString text = classIdText();
    if (text.isEmpty())
        return;
    writeDefaultValue(QLatin1String(kRecycleBinMenuKey), text, isWow64() ? KEY_WOW64_64KEY : 0);
}
