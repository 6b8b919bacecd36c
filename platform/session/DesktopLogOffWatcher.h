#pragma once

// The desktop session manager's announcement that the user's session ends
// (X11 session management, where the desktop offers it): announced as a
// log-off (SessionEndEvents.h). The announcement is handled before the signal
// returns, and only then does Qt answer the session manager, so the session
// waits for the handler.

#include <QObject>

class QGuiApplication;
class QSessionManager;

namespace platform {

class DesktopLogOffWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DesktopLogOffWatcher(QGuiApplication* app);

private:
    void onCommitDataRequest(QSessionManager& manager);
};

}  // namespace platform
