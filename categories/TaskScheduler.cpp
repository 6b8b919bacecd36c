#include "categories/TaskScheduler.h"

#include "core/Controller.h"

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() = default;

void TaskScheduler::setScheduled(bool scheduled)
{
    if (Controller* controller = Controller::instance())
        controller->setBackgroundMode(scheduled);
    m_isScheduled = scheduled;
}

void TaskScheduler::setSchedule(bool, bool, const QTime&, const QDate&, int, int, int, int, const QTime&, const QTime&,
                                bool, const QTime&, bool, int, int, const QTime&, bool)
{
}

void TaskScheduler::setAutorun(bool) {}

void TaskScheduler::checkBrowserClosing() {}

bool TaskScheduler::browserClosed(const QStringList&)
{
    return false;
}

QString TaskScheduler::processName(qint64)
{
    return QStringLiteral("<unknown>");
}

void TaskScheduler::runAtSessionEnd(void*, int) {}

void TaskScheduler::slotScheduler() {}
