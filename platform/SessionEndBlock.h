#pragma once

// The shutdown block: one lock through the installed back end (a login
// manager's "delay" inhibitor on shut-down), shared by whoever needs it.
//
// The limit that shapes this: a login manager waits only for the locks that
// were already held when it announced the shut-down, and even then at most
// InhibitDelayMaxSec (5 seconds unless the administrator raised it). A lock
// taken in the handler of the announcement comes too late. So the lock is
// held for as long as a run at shut-down is planned (setShutdownLockPlanned),
// and a run's ShutdownBlock keeps that same lock until the run ends. A run
// longer than the delay limit is cut short by the shut-down; a run without a
// lock (no login manager, lock refused) still runs (D27).
//
// The reason is the caller's text, at most kMaxShutdownReasonLength
// characters (a longer one takes no lock). While a lock is held, a second
// reason does not replace the first. GUI thread only.

#include <QString>

namespace platform {

constexpr int kMaxShutdownReasonLength = 256;

// Planned: hold the lock from now on (taken at once when not yet held).
// Not planned: release it, unless a ShutdownBlock still keeps it. Returns
// whether a lock is held afterwards.
bool setShutdownLockPlanned(bool planned, const QString& reason);
bool isShutdownLockPlanned();
bool isShutdownLockHeld();

// A run's block: keeps the lock (taking it when not yet held) until it is
// destroyed.
class ShutdownBlock
{
public:
    explicit ShutdownBlock(const QString& reason);
    ~ShutdownBlock();
    ShutdownBlock(const ShutdownBlock&) = delete;
    ShutdownBlock& operator=(const ShutdownBlock&) = delete;

    // Whether a lock was held when the block was made.
    bool isHeld() const { return held; }

private:
    bool held = false;
};

}  // namespace platform
