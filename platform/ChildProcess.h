#pragma once

// Runs a helper program of the program's own as a child process and waits
// for it, for a limited time, ending it when the caller asks to stop.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

enum class ChildOutcome {
    NotStarted,  // no such program, or it could not be started
    Ended,       // it ended by itself
    TimedOut,    // still running at the time-out: ended
    Stopped,     // still running when the caller asked to stop: ended
};

// Starts the program at `program` (an absolute path; never searched for)
// with the arguments, in its own process group, with this process's
// environment and no open descriptor but 0, 1 and 2, and waits up to
// `timeoutMs` for it, asking `stop` (when given) every few tens of
// milliseconds. A child still running at the
// time-out or after a stop is killed with its whole group and reaped before
// this returns.
ChildOutcome runChildAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                             const std::function<bool()>& stop);

}  // namespace platform
