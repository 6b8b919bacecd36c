/*
 * Sets up the application object's side jobs in its constructor: the task factories, a help binder
 * that opens the help file's table of contents with the desktop handler, the activation channel,
 * the session-end handler and the quit-signal watcher, plus a one-second poll timer only in an
 * elevated copy. The channel's callback and the poll both reach the window through
 * showHiddenMainWindow, so every reason to stay hidden is checked in one place. The destructor
 * stops and deletes the timer before deleting the channel and the watcher.
 */
#include "ui/ClarvexApp.h"

#include "core/Controller.h"
#include "core/SystemUtils.h"
#include "platform/HtmlHelp.h"
#include "platform/InstanceChannel.h"
#include "platform/Processes.h"
#include "platform/QuitSignals.h"
#include "ui/MainWindow.h"
#include "ui/SessionEndHandler.h"
#include "ui/TaskFactories.h"
#include "ui/TestHooks.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace {

// One second between polls; each tick reads the whole process list.
constexpr int kPollIntervalMs = 1000;

}  // namespace

ClarvexApp::ClarvexApp(int& argc, char** argv) : QApplication(argc, argv)
{
    installTaskFactories();
    // The help file opens with the desktop's handler for its type, the
    // nearest thing here to the Windows help control.
    platform::setHtmlHelpBinder([] {
        return platform::HtmlHelpEntry([](const QString& absolutePath, int command) {
            // Only the table-of-contents command opens anything; every other help command is
            // ignored.
            if (command == platform::kHelpDisplayTableOfContents)
                QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
        });
    });
    if (isElevatedAdmin()) {
        // The timer is made without a parent, so the destructor stops and deletes it itself.
        pollTimer = new QTimer();
        connect(pollTimer, &QTimer::timeout, this, &ClarvexApp::OnTimerTimeout);
        pollTimer->start(kPollIntervalMs);
    }
    channel = new platform::InstanceChannel(
        [] {
            // A second start's request passes true and so waits out an open tray menu; the poll
            // passes false.
            const bool shown = showHiddenMainWindow(true);
            TestHooks::print(shown ? QStringLiteral("activation shown") : QStringLiteral("activation not shown"));
            return shown;
        },
        this);
    channel->listen();
    sessionEnd = new SessionEndHandler(this);
    quitSignals = new platform::QuitSignalWatcher(this);
    connect(quitSignals, &platform::QuitSignalWatcher::quitRequested, this, [this](int signalNumber) {
        TestHooks::print(QStringLiteral("quit requested %1").arg(signalNumber));
        // Stored so that main can still learn of the request through isQuitRequested after the
        // loops have ended.
        quitRequested = true;
        if (Controller* controller = Controller::instance())
            controller->requestStop();
        // Every running loop ends, a modal dialog's too.
        QCoreApplication::exit(0);
    });
}

ClarvexApp::~ClarvexApp()
{
    if (pollTimer) {
        pollTimer->stop();
        disconnect(pollTimer, &QTimer::timeout, this, &ClarvexApp::OnTimerTimeout);
        delete pollTimer;
    }
    delete channel;
    delete quitSignals;
}

bool ClarvexApp::showHiddenMainWindow(bool respectTrayMenu)
{
    // instance(false) never creates the window, so a request before the window exists shows
    // nothing.
    MainWindow* window = MainWindow::instance(false);
    if (!window || !window->isHidden())
        return false;
    if (respectTrayMenu && window->isTrayMenuOpen())
        return false;
    Controller* controller = Controller::instance();
    // With no controller there is no access check; a refused password keeps the window hidden.
    if (controller && !controller->confirmAccessBeforeShow())
        return false;
    window->show();
    window->activateWindow();
    window->showTrayIcon();
    return true;
}

void ClarvexApp::OnTimerTimeout()
{
    MainWindow* window = MainWindow::instance(false);
    if (!window || !window->isHidden())
        return;
    // Without this program's own path no other process can be matched to it.
    const QString program = platform::currentProgramPath();
    if (program.isEmpty())
        return;
    const qint64 self = platform::currentProcessId();
    const QList<platform::ProcessEntry> processes = platform::processList();
    quint32 owner = 0;
    bool ownerKnown = false;
    // Every entry is checked for this process's own one, to learn the user it runs as; if it is
    // not in the list the poll gives up.
    for (const platform::ProcessEntry& e : processes) {
        if (e.pid == self) {
            owner = e.uid;
            ownerKnown = true;
        }
    }
    if (!ownerKnown)
        return;
    for (const platform::ProcessEntry& e : processes) {
        // Another user's start of the same file is not a copy of this one.
        if (e.pid == self || e.uid != owner || e.exePath != program)
            continue;
        // The first matching process ends the tick whether or not the window was shown.
        if (showHiddenMainWindow(false))
            TestHooks::print(QStringLiteral("poll shown"));
        return;
    }
}
