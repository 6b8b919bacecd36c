#pragma once

// "The session is ending": the stand-in for the query the other system sends
// every top-level window before a log-off or a shut-down. A back end (the
// desktop one of platform/session/, linked by the program only) announces
// what it learns; tests announce directly. The announcement reaches the
// handlers synchronously on the thread the events object lives on (the GUI
// thread): whoever announced waits until every handler has returned, so a
// desktop session manager gets its answer only after the program is done.

#include <QObject>

namespace platform {

enum class SessionEndKind {
    LogOff,
    ShutDown,
};

// Who ends the program after the announcement.
enum class SessionEndExit {
    // The handler, once it is done (the other system's query: the program
    // quits after its run, or after asking for the ending itself).
    ByProgram,
    // Whoever announced, as soon as the handlers return: the session is
    // already over (a desktop session manager's order to end). Whatever is
    // to run runs now, and nothing asks for the ending again.
    ByManager,
};

class SessionEndEvents : public QObject
{
    Q_OBJECT

public:
    // The one events object, created on first use on the application's
    // thread (the calling thread when there is no application yet).
    static SessionEndEvents* instance();

signals:
    // Once per announcement, with its kind and who ends the program. Repeats are passed on as they
    // come: telling a repeated ending apart is the handler's business.
    void sessionEnding(platform::SessionEndKind kind, platform::SessionEndExit exit);

private:
    SessionEndEvents() = default;
};

// Announces the end of the session to the handlers. The back ends call it,
// and tests call it in place of a real ending. From another thread it waits
// until the handlers have run on the events object's thread; that thread must
// not be waiting for the caller then.
void announceSessionEnd(SessionEndKind kind, SessionEndExit exit = SessionEndExit::ByProgram);

}  // namespace platform
