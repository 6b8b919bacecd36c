#pragma once

#include <QApplication>

class QTimer;
class SessionEndHandler;

namespace platform {
class InstanceChannel;
class QuitSignalWatcher;
}  // namespace platform

// The application object. It makes the task controller build the real tasks
// and their category panels. Besides the application it listens for a second
// start's request to show the hidden main window (the activation channel of
// the platform layer), and, in a copy that runs as an elevated administrator,
// polls once a second for a second start instead, as such a copy may not be
// reachable by a second start that is not elevated. SIGTERM, SIGINT and
// SIGHUP become a quit request: a running worker is asked to stop and every
// event loop ends; main then deletes the controller, which waits for the
// worker. The end of the session is answered by a SessionEndHandler.
class ClarvexApp : public QApplication
{
    Q_OBJECT

public:
    ClarvexApp(int& argc, char** argv);
    ~ClarvexApp() override;

    // Shows the hidden main window, activates it and shows its
    // notification-area icon. Nothing when there is no window yet, it is
    // already visible, the icon's menu is open (when `respectTrayMenu`), or
    // the access password is refused. Returns whether it showed it.
    static bool showHiddenMainWindow(bool respectTrayMenu);

    // A quit request came (also before the main event loop ran).
    bool isQuitRequested() const { return quitRequested; }

public slots:
    // The elevated copy's poll: another process of this program file and
    // this user while the window is hidden means a second start.
    void OnTimerTimeout();

private:
    SessionEndHandler* sessionEnd = nullptr;
    QTimer* pollTimer = nullptr;
    platform::InstanceChannel* channel = nullptr;
    platform::QuitSignalWatcher* quitSignals = nullptr;
    bool quitRequested = false;
};
