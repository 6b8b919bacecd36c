#pragma once

// What a category's run reports, recorded: through a worker that is never
// started, or straight into the log pane of a run without one.

#include "core/LogView.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/WipingThread.h"

#include <QStringList>

#include <functional>

namespace qortest {

// A worker that is never started: the run is called with it on the test's
// thread, and every report is recorded as it is emitted.
class RecordedWorker
{
public:
    explicit RecordedWorker(const RunSnapshot& snapshot) : thread(nullptr, snapshot)
    {
        WipingThread* t = &thread;
        QObject::connect(
            t, &WipingThread::signalShowProgressBar, t,
            [this](bool visible) { lines << QStringLiteral("bar shown %1").arg(visible); }, Qt::DirectConnection);
        QObject::connect(
            t, &WipingThread::signalInitProgressBar, t,
            [this](int minimum, int maximum, const QString& caption) {
                lines << QStringLiteral("bar %1 %2 %3").arg(minimum).arg(maximum).arg(caption);
            },
            Qt::DirectConnection);
        QObject::connect(
            t, &WipingThread::signalWriteToLogNL, t, [this] { lines << QStringLiteral("NL"); }, Qt::DirectConnection);
        QObject::connect(
            t, &WipingThread::signalWriteToLog, t,
            [this](const QString& subject, const QString& detail, int level) {
                lines << QStringLiteral("%1|%2: %3").arg(level).arg(subject, detail);
            },
            Qt::DirectConnection);
        QObject::connect(
            t, &WipingThread::signalWriteToLogSimple, t,
            [this](const QString& text, int level) {
                lines << QStringLiteral("%1|%2").arg(level).arg(text);
                if (onSimpleLine)
                    onSimpleLine(text);
            },
            Qt::DirectConnection);
    }

    WipingThread thread;
    QStringList lines;
    std::function<void(const QString&)> onSimpleLine;
};

// The log pane, with no log file.
class LogLines : public LogView
{
public:
    LogLines() { ProgressController::instance()->attachMainWindow(this); }
    ~LogLines() override { ProgressController::deleteInstance(); }
    void selectLogTab() override {}
    void appendLogLine(const QString& line) override { lines << line; }
    bool isLoggingEnabled() const override { return false; }
    QStringList lines;
};

}  // namespace qortest
