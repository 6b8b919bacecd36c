/*
 * Sends a log line at its level through the worker when given, else through the progress
 * controller.
 */
#include "engine/RunLog.h"

#include "core/ProgressController.h"
#include "core/WipingThread.h"

void writeRunLine(WipingThread* thread, const QString& text, int level)
{
    if (thread)
        thread->writeToLogSimple(text, level);
    else
        ProgressController::instance()->writeToLogSimple(text, level);
}
