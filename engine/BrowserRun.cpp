#include "engine/BrowserTraces.h"

#include "core/ProgressController.h"
#include "core/WipingThread.h"

void BrowserRun::writeLine(const QString& text) const
{
    if (thread)
        thread->writeToLogSimple(text, 2);
    else
        ProgressController::instance()->writeToLogSimple(text, 2);
}

bool BrowserRun::isStopRequested() const
{
    return thread && thread->isStopRequested();
}
