#pragma once

// The system items are counted on a thread of their own; a test that reads
// counts lets that thread hand over what it was asked for first.

#include "engine/CoreController.h"
#include "engine/SystemItemCounts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qortest {

// True once every count asked for has reached its item (within `timeoutMs`).
inline bool waitForSystemCounts(int timeoutMs = 30000)
{
    const SystemItemCounts* counts = CoreController::instance()->systemCounts();
    const QDeadlineTimer deadline(timeoutMs);
    while (counts->isBusy()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace qortest
