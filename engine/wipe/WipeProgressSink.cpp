/*
 * Defines the fixed problem texts and the helpers that let wiper code treat a sink and no sink
 * alike.
 */
#include "engine/wipe/WipeProgressSink.h"

WipeProgressSink::~WipeProgressSink() = default;

const char* const WipeProgressSink::NotOverwritten = "not overwritten";
const char* const WipeProgressSink::NotRemoved = "not removed";
const char* const WipeProgressSink::HardLinked = "hard-linked, name removed";
const char* const WipeProgressSink::Stopped = "stopped";
const char* const WipeProgressSink::JournalKeepsCopies = "journal keeps copies";

namespace wipesink {

bool stopRequested(WipeProgressSink* sink)
{
    return sink && sink->isStopRequested();
}

void report(WipeProgressSink* sink, const char* problem, const QString& path, const QString& reason)
{
    if (sink)
        sink->reportProblem(QString::fromLatin1(problem), path, reason);
}

void reportStopped(WipeProgressSink* sink, const QString& path)
{
    // The reason is the Stopped text, which gives "not overwritten: <path> (stopped)".
    report(sink, WipeProgressSink::NotOverwritten, path, QString::fromLatin1(WipeProgressSink::Stopped));
}

}  // namespace wipesink
