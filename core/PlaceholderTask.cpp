#include "core/PlaceholderTask.h"

#include "core/ProgressController.h"
#include "core/WipingThread.h"

#include <QDateTime>
#include <QLocale>

PlaceholderTask::PlaceholderTask(const QString& name) : QObject(nullptr), m_name(name) {}

void PlaceholderTask::writeLine(WipingThread* thread, const QString& detail)
{
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // With a worker, the line goes through it at level -1; without one, it goes straight to the
    // log at level 0, on the caller's thread.
    if (thread)
        thread->writeToLog(when, detail, -1);
    else
        ProgressController::instance()->writeToLog(when, detail, 0);
}

bool PlaceholderTask::run(WipingThread* thread)
{
    writeLine(thread, QStringLiteral("\nTask \"%1\" started").arg(m_name));
    // A stop requested after the start line returns false without the finished line. Without a
    // worker, no stop can be requested.
    if (thread && thread->isStopRequested())
        return false;
    writeLine(thread, QStringLiteral("\nTask \"%1\" finished successfully").arg(m_name));
    return true;
}

void PlaceholderTask::logEnd(WipingThread* thread)
{
    writeLine(thread, QStringLiteral("\nTask \"%1\" aborted").arg(m_name));
}
