/*
 * Routes a category run's progress and log output. With a worker thread every call goes to that
 * thread. Without one, the progress bar goes to the main window found through the Controller and
 * the log goes to the ProgressController. Only a thread can ask to stop, and endLine builds the
 * closing log line from that and from m_mark.
 */
#include "categories/CategoryRunReport.h"

#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/WipingThread.h"

namespace {

MainWindowView* window()
{
    Controller* controller = Controller::instance();
    // No controller means no window, and the progress calls then do nothing.
    return controller ? controller->mainWindow() : nullptr;
}

}  // namespace

void CategoryRunReport::showProgressBar(bool visible) const
{
    if (m_thread)
        m_thread->showProgressBar(visible);
    else if (MainWindowView* view = window())
        view->showProgressBar(visible);
}

void CategoryRunReport::initProgressBar(int minimum, int maximum, const QString& caption) const
{
    if (m_thread)
        m_thread->initProgressBar(minimum, maximum, caption);
    else if (MainWindowView* view = window())
        view->initProgressBar(minimum, maximum, caption);
}

void CategoryRunReport::writeToLogNL() const
{
    if (m_thread)
        m_thread->writeToLogNL();
    else
        ProgressController::instance()->writeToLogNL();
}

void CategoryRunReport::writeToLog(const QString& subject, const QString& detail, int level) const
{
    if (m_thread)
        m_thread->writeToLog(subject, detail, level);
    else
        ProgressController::instance()->writeToLog(subject, detail, level);
}

void CategoryRunReport::writeToLogSimple(const QString& text, int level) const
{
    if (m_thread)
        m_thread->writeToLogSimple(text, level);
    else
        ProgressController::instance()->writeToLogSimple(text, level);
}

bool CategoryRunReport::isStopRequested() const
{
    return m_thread && m_thread->isStopRequested();
}

QString CategoryRunReport::endLine(const QString& what) const
{
    if (isStopRequested())
        return what + QStringLiteral(" stopped");
    // When not stopped, m_mark.rose() picks the outcome: given "Internet cleaning" and a mark that
    // has not risen, the line is "Internet cleaning finished successfully".
    return what +
           (m_mark.rose() ? QStringLiteral(" finished not successfully") : QStringLiteral(" finished successfully"));
}
