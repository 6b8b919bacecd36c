#pragma once

#include "engine/wipe/WipeProgressSink.h"

// What a wiper reports, written straight to the activity log, for work that
// runs on the GUI thread without a worker (the Cindral panel, a session-end
// run). It never asks to stop. The lines have the worker's form:
// "<problem>: <path> (<reason>)".
class DirectLogSink : public WipeProgressSink
{
public:
    explicit DirectLogSink(int level);

    bool isStopRequested() override;
    void setCurrentFile(const QString& path) override;
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override;

private:
    int m_level;
};
