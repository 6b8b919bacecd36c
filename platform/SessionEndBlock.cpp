/*
 * Keeps one shared shutdown lock in a function-local state and holds it while a run is planned or
 * any ShutdownBlock is alive. Every path asks the back end through takeIfMissing, which takes the
 * lock only when none is held. Every release goes through releaseIfUnwanted, which drops the lock
 * once neither reason remains. The stored reason lets a back-end swap take the lock again with the
 * same text.
 */
#include "platform/SessionEndBlock.h"

#include "platform/SessionEndBackEnd.h"

#include <memory>

namespace platform {

namespace {

struct LockState
{
    bool planned = false;
    int blocks = 0;  // ShutdownBlock objects alive
    QString reason;  // of the last request, for taking the lock again after a swap
    std::unique_ptr<ShutdownLock> lock;
};

LockState& state()
{
    static LockState s;
    return s;
}

bool wanted()
{
    return state().planned || state().blocks > 0;
}

void takeIfMissing(const QString& reason)
{
    LockState& s = state();
    // A lock already held is kept, so a second reason never replaces it. A reason over the limit,
    // such as 257 characters, takes no lock at all.
    if (s.lock || reason.size() > kMaxShutdownReasonLength)
        return;
    s.lock = sessionBackEnd().takeShutdownLock(reason);
}

void releaseIfUnwanted()
{
    if (!wanted())
        state().lock.reset();
}

}  // namespace

namespace detail {

void dropShutdownLockForSwap()
{
    state().lock.reset();
}

void retakeShutdownLockAfterSwap()
{
    if (wanted())
        takeIfMissing(state().reason);
}

}  // namespace detail

bool setShutdownLockPlanned(bool planned, const QString& reason)
{
    LockState& s = state();
    s.planned = planned;
    if (planned) {
        s.reason = reason;
        takeIfMissing(reason);
    } else {
        releaseIfUnwanted();
    }
    return s.lock != nullptr;
}

bool isShutdownLockPlanned()
{
    return state().planned;
}

bool isShutdownLockHeld()
{
    return state().lock != nullptr;
}

ShutdownBlock::ShutdownBlock(const QString& reason)
{
    LockState& s = state();
    ++s.blocks;
    if (!s.lock)
        s.reason = reason;
    takeIfMissing(reason);
    held = s.lock != nullptr;
}

ShutdownBlock::~ShutdownBlock()
{
    // The count is lowered first so that releaseIfUnwanted sees this block gone. The lock stays
    // while a plan or another block still wants it.
    --state().blocks;
    releaseIfUnwanted();
}

}  // namespace platform
