#include "ui/SessionEndHandler.h"

#include "categories/TaskScheduler.h"
#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "platform/SystemFacts.h"
#include "ui/MainWindow.h"
#include "ui/TestHooks.h"

#include <QTimer>

namespace {

// Before the run of the other systems, the window has a moment to show.
constexpr int kRunDelayMs = 200;
// How often an ending announced during the start-up looks whether it is done.
constexpr int kStartupPollMs = 50;

// An access password guards the window: required and stored (D29), and not
// given in this process (a start with "-autorun" asks none).
bool accessGuarded(const Controller* controller)
{
    return SettingsController::instance()->accessPassword(nullptr) && !controller->passwordAccepted();
}

}  // namespace

SessionEndHandler::SessionEndHandler(QObject* parent) : QObject(parent)
{
    connect(platform::SessionEndEvents::instance(), &platform::SessionEndEvents::sessionEnding, this,
            &SessionEndHandler::slotSessionEnding);
}

void SessionEndHandler::slotSessionEnding(platform::SessionEndKind kind, platform::SessionEndExit exit)
{
    // A cancelled ending announced again finds the program as the first
    // left it.
    if (endSessionHandled)
        return;
    endSessionHandled = true;
    const bool logOff = kind == platform::SessionEndKind::LogOff;
    TestHooks::print(logOff ? QStringLiteral("session ending logoff") : QStringLiteral("session ending shutdown"));
    handleEnding(logOff, exit);
}

void SessionEndHandler::handleEnding(bool logOff, platform::SessionEndExit exit)
{
    Controller* controller = Controller::instance();
    // Before the window and the tasks exist there is nothing to save or run
    // (the options have not reached the widgets a save would read).
    if (!controller || !controller->isStarted())
        return;
    // The start-up's second half is still on the stack, letting events
    // through: a quit now would delete the controller under it. The ending
    // is taken up once the start-up has returned.
    if (!controller->isStartupDone()) {
        QTimer::singleShot(kStartupPollMs, this, [this, logOff, exit] { handleEnding(logOff, exit); });
        return;
    }
    // Nobody can answer a message box while the session ends.
    const bool saved = Controller::saveSettings(Controller::SaveNotice::LogOnly);
    TestHooks::print(saved ? QStringLiteral("settings saved") : QStringLiteral("settings not saved"));

    // The ending came through the events a Cindral wipe lets through: the
    // wipe finishes first (D25), then the rest goes on from the event loop.
    auto* window = dynamic_cast<MainWindow*>(controller->mainWindow());
    if (window && window->isCindralRunning()) {
        window->whenCindralIdle([this, logOff, exit] {
            QMetaObject::invokeMethod(
                this, [this, logOff, exit] { runScheduledTask(logOff, exit); }, Qt::QueuedConnection);
        });
        return;
    }
    runScheduledTask(logOff, exit);
}

void SessionEndHandler::runScheduledTask(bool logOff, platform::SessionEndExit exit)
{
    Controller* controller = Controller::instance();
    AbstractTask* task = controller ? TaskController::instance()->scheduledTask() : nullptr;
    const auto* schedule = task ? qobject_cast<TaskScheduler*>(task->schedulerObject()) : nullptr;
    if (!schedule || !schedule->runsAtSessionEnd(logOff) || task->isRunning())
        return;
    controller->setBusy(true);
    task->setRunning(true);
    MainWindowView* view = controller->mainWindow();
    const bool byManager = exit == platform::SessionEndExit::ByManager;
    if (byManager || platform::isVistaOr7()) {
        // The window stands in for the handle of the other system's message.
        task->runAtSessionEnd(view ? static_cast<void*>(view) : static_cast<void*>(this), 0);
        if (byManager)
            return;
        TestHooks::print(QStringLiteral("quitting at session end"));
        if (view)
            view->quitApplication();
        return;
    }
    if (view && !accessGuarded(controller))
        view->showWindow();
    platform::singleShot(kRunDelayMs, TaskController::instance(),
                         logOff ? SLOT(slotLogoffTask()) : SLOT(slotShutdownTask()));
}
