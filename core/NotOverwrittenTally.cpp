/*
 * Counts, per thread, the problem texts equal to the not-overwritten message; soFar() reads the
 * count back.
 */
#include "core/NotOverwrittenTally.h"

#include "engine/wipe/WipeProgressSink.h"

namespace NotOverwrittenTally {

namespace {

// Per thread: another thread's reports never move this count.
thread_local std::uint64_t count = 0;

}  // namespace

void note(const QString& problem)
{
    if (problem == QLatin1String(WipeProgressSink::NotOverwritten))
        ++count;
}

std::uint64_t soFar()
{
    return count;
}

}  // namespace NotOverwrittenTally
