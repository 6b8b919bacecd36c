// The controller's life and the program's start: the splash and its
// password, the access question, and the start-up that loads the tasks and
// shows the window. Its other jobs have files of their own: runs and the
// session's end (ControllerRuns.cpp), clicks in the category tree and the
// privacy slider (ControllerCategoryTree.cpp), the shell menus
// (ControllerShellMenus.cpp) and the settings saves (ControllerSave.cpp).

#include "core/Controller.h"

#include "core/AbstractTask.h"
#include "core/GlobalTables.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/SplashView.h"
#include "core/TaskController.h"
#include "core/UserInterface.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>

namespace {

// There is one controller. createInstance makes it on the first call, and the destructor clears
// this pointer only when it points to itself; showWarning does nothing while the pointer is null.
Controller* g_controller = nullptr;

constexpr int kContinueAfterSplashMs = 200;
constexpr int kFirstSchedulerTickMs = 1200;
constexpr int kStartTipsFlag = 1;

const char* const kStartTipsTitle = QT_TRANSLATE_NOOP("Controller", "To Velthane quickly");
const char* const kStartTipsText = QT_TRANSLATE_NOOP(
    "Controller",
    "<UL><LI>Select the <B>Manual task</B> tab, adjust the <B>Privacy level</B> slider, and click the <B>Start</B> "
    "button.<BR><LI> You may manually fine-tune the privacy settings on the respective tabs.<BR><LI> You also may "
    "schedule a task on the <B>Scheduled task</B> tab.</UL>");

// Called from start and again from slotContinueAfterSplash. Only a missing store is made and
// loaded, so the store is loaded once.
void ensureSettingsStore()
{
    if (g_settingsStore)
        return;
    g_settingsStore = new SettingsStore();
    g_settingsStore->load();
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
    // The pointer is not cleared here; the destructor clears it.
    delete g_controller;
}

void Controller::showWarning(const QString& title, const QString& text)
{
    if (g_controller && g_controller->m_ui)
        g_controller->m_ui->showWarning(title, text);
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

// An autorun start skips the splash and the password and continues at once. Background mode is set
// before the tasks load, and loading them may change it.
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
    // A failed read counts as no password: the splash then shows modeless and nothing is asked.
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
    // Armed whether or not a splash exists. slotContinueAfterSplash checks m_started, so a
    // continuation that already ran from inside the modal loop is not repeated.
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
    // An accepted password, or none stored, lets the window show. Otherwise the question is queued
    // and the show is refused for now.
    if (m_passwordAccepted || !SettingsController::instance()->accessPassword(&password))
        return true;
    if (!m_accessQuestionQueued) {
        m_accessQuestionQueued = true;
        // A zero delay puts the modal question on the event loop instead of opening it inside the
        // caller. The flag keeps repeated calls from queuing a second question.
        platform::singleShot(0, this, SLOT(slotAskAccessPassword()));
    }
    return false;
}

void Controller::slotAskAccessPassword()
{
    QString password;
    // Tested again when the question runs, since the password may have been accepted or removed
    // after it was queued.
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
    // The window and tray icon show only when the password was accepted during the question.
    // Otherwise they stay hidden, and the flag, now cleared, lets a later confirmAccessBeforeShow
    // queue the question again.
    if (m_passwordAccepted && m_mainWindow) {
        m_mainWindow->showWindow();
        m_mainWindow->showTrayIcon();
    }
}

void Controller::slotContinueAfterSplash()
{
    // Both the password path inside the modal loop and the timer from showSplash arrive here; only
    // the first call does the start-up.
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

    // An autorun start has no splash to remove, because start left it null; the window stays
    // hidden on the scheduled task's page.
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
    // Leaves the logon and start-up trigger for the first tick to test, which then clears the
    // mark.
    if (autorun)
        scheduled->setAutorunPending(true);
    // The first tick is aimed at the scheduled task's own scheduler object; with no scheduled task
    // none is armed.
    platform::singleShot(kFirstSchedulerTickMs, scheduled->schedulerObject(), SLOT(slotScheduler()));
}
