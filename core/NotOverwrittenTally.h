#pragma once

#include <QString>

#include <cstdint>

// The items this thread has reported "not overwritten" so far. A wiper's
// problem travels to the log as text; the end line of a category or a run,
// written later on the same thread, must still know of it: what could not
// be overwritten is never part of a run that "finished successfully" (D54).
// The sinks that carry a run's problems to the log note each one here.
namespace NotOverwrittenTally {

void note(const QString& problem);
std::uint64_t soFar();

// The count where a run or a category starts.
class Mark
{
public:
    Mark() : m_start(soFar()) {}
    // Whether an item was reported not overwritten since the mark.
    bool rose() const { return soFar() != m_start; }

private:
    std::uint64_t m_start;
};

}  // namespace NotOverwrittenTally
