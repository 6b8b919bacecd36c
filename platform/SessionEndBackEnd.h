#pragma once

// What the layer asks the system for around the end of a session: a lock that
// delays a shut-down while a run is planned or going on, and the log-off and
// shut-down requests. One back end is installed at a time. The default is the
// no-op one: it takes no lock and refuses every request with a log line, so a
// process that installs nothing (the shell extension, tests) never ends the
// user's session. The program installs the login manager's back end at start
// (platform/session/). Tests install a FakeSessionEndBackEnd.
//
// The events ("the session is ending") do not pass through the back end: see
// SessionEndEvents.h.

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Where a back end writes what it could not do; empty: qWarning.
using SessionEndLog = std::function<void(const QString& line)>;

// A held shut-down lock; destroying it releases the lock. It must not need
// its back end to be released: installing another back end may outlive it.
class ShutdownLock
{
public:
    virtual ~ShutdownLock() = default;
};

class SessionEndBackEnd
{
public:
    virtual ~SessionEndBackEnd() = default;

    // Takes a lock that delays a shut-down announced while it is held, with
    // `reason` shown to the user; null when none could be taken.
    virtual std::unique_ptr<ShutdownLock> takeShutdownLock(const QString& reason) = 0;
    // Ends the user's own session / powers the machine off. True when the
    // system accepted the request (the ending then follows on its own).
    virtual bool requestLogOff(const SessionEndLog& log) = 0;
    virtual bool requestShutDown(const SessionEndLog& log) = 0;
};

// Installs `backEnd` (null: the no-op one) and returns the one it replaces
// (null when that was the built-in no-op). A lock held through the old back
// end is released and taken again through the new one. GUI thread only.
std::unique_ptr<SessionEndBackEnd> installSessionBackEnd(std::unique_ptr<SessionEndBackEnd> backEnd);

// The installed back end (the no-op one when none is).
SessionEndBackEnd& sessionBackEnd();

// The no-op back end: no lock; each request writes one line to `log` (or
// qWarning) and fails.
std::unique_ptr<SessionEndBackEnd> makeNoSessionBackEnd();

// Writes `line` to `log`, or through qWarning when `log` is empty.
void writeSessionEndLog(const SessionEndLog& log, const QString& line);

}  // namespace platform
