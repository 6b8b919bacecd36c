#pragma once

#include "core/NotOverwrittenTally.h"

#include <QString>

class WipingThread;

// Where a category's run reports: through the worker's emitters, which reach
// the GUI thread queued, or, for a run on the GUI thread without a worker
// (the session-end run), straight to the main window's progress bar (when
// there is a window) and to the activity log.
class CategoryRunReport
{
public:
    explicit CategoryRunReport(WipingThread* thread) : m_thread(thread) {}

    void showProgressBar(bool visible) const;
    void initProgressBar(int minimum, int maximum, const QString& caption) const;
    void writeToLogNL() const;
    // "subject: detail" at `level`.
    void writeToLog(const QString& subject, const QString& detail, int level) const;
    void writeToLogSimple(const QString& text, int level) const;
    // The worker's stop request; a run without a worker is never stopped.
    bool isStopRequested() const;
    // The category's end line: "<what> stopped" after a stop (D33), else
    // "<what> finished successfully", or "not successfully" when an item
    // could not be overwritten since this report was made (D54).
    QString endLine(const QString& what) const;

private:
    WipingThread* m_thread;
    NotOverwrittenTally::Mark m_mark;
};
