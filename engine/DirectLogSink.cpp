/*
 * Writes each wiper report straight to the activity log at the level given at construction, after
 * noting its problem in the not-overwritten tally; stopping is never requested.
 */
#include "engine/DirectLogSink.h"

#include "core/NotOverwrittenTally.h"
#include "core/ProgressController.h"

DirectLogSink::DirectLogSink(int level) : m_level(level) {}

bool DirectLogSink::isStopRequested()
{
    return false;
}

void DirectLogSink::setCurrentFile(const QString&) {}

void DirectLogSink::reportProblem(const QString& problem, const QString& path, const QString& reason)
{
    NotOverwrittenTally::note(problem);
    // An empty reason leaves the bare path; otherwise the reason follows in brackets, as "C:\a.txt
    // (denied)".
    const QString detail = reason.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, reason);
    ProgressController::instance()->writeToLog(problem, detail, m_level);
}
