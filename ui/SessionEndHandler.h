#pragma once

// The program's answer to "the session is ending" (platform/SessionEndEvents.h),
// once per process: the options and the settings file are saved; when the
// scheduled task is set to run at this kind of ending (the user's log-off,
// the system's shut-down) and is not running, it is marked running, the
// program busy, and it runs on the GUI thread without a worker. On Vista and
// 7 it runs at once, inside the announcement, under the shutdown block, and
// the program quits; on the other systems the window shows (unless an access
// password not given in this process guards it: D29) and the run follows
// 200 ms later through the task controller, which then ends the session
// itself and quits. An ending that the session's manager has already decided
// (SessionEndExit::ByManager: it ends the program when the handler returns)
// runs at once on every system, asks for no ending and leaves the quit to
// the manager. The announcement is never refused: whoever announced it goes
// on once the handler returns.
//
// An ending announced while a Cindral wipe runs saves at once and holds the
// rest until the wipe is over (D25). GUI thread only.

#include "platform/SessionEndEvents.h"

#include <QObject>

class SessionEndHandler : public QObject
{
    Q_OBJECT

public:
    // Listens to the layer's announcements.
    explicit SessionEndHandler(QObject* parent = nullptr);

    // An ending has been announced (and handled or passed over) already.
    bool isHandled() const { return endSessionHandled; }

public slots:
    void slotSessionEnding(platform::SessionEndKind kind, platform::SessionEndExit exit);

private:
    // Everything after the first announcement: the save, then the run.
    void handleEnding(bool logOff, platform::SessionEndExit exit);
    // From the scheduled task on: whether and how it runs.
    void runScheduledTask(bool logOff, platform::SessionEndExit exit);

    bool endSessionHandled = false;
};
