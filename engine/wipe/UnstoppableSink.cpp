/*
 * Forwards the current file and each problem to the inner sink, when there is one, but reports
 * that no stop is ever requested.
 */
#include "engine/wipe/UnstoppableSink.h"

UnstoppableSink::UnstoppableSink(WipeProgressSink* inner) : m_inner(inner) {}

bool UnstoppableSink::isStopRequested()
{
    // The inner sink's own stop request is never consulted.
    return false;
}

void UnstoppableSink::setCurrentFile(const QString& path)
{
    if (m_inner)
        m_inner->setCurrentFile(path);
}

void UnstoppableSink::reportProblem(const QString& problem, const QString& path, const QString& reason)
{
    if (m_inner)
        m_inner->reportProblem(problem, path, reason);
}
