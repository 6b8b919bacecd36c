#pragma once

#include "core/AbstractTask.h"

#include <QObject>

// A task with nothing to clean, standing in until the categories exist: its
// run only reports its start and end, it is never scheduled, and its
// scheduler tick does nothing.
class PlaceholderTask : public QObject, public AbstractTask
{
    Q_OBJECT

public:
    explicit PlaceholderTask(const QString& name);

    QString name() const override { return m_name; }
    bool run(WipingThread* thread) override;
    void logEnd(WipingThread* thread) override;
    bool isScheduled() const override { return false; }
    bool isRunning() const override { return m_running; }
    void setRunning(bool running) override { m_running = running; }
    bool isModified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }
    void setAutorunPending(bool) override {}
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return -1; }
    void setSliderMode(bool) override {}

public slots:
    void slotScheduler() {}

private:
    // Through the worker when there is one, else straight to the log.
    void writeLine(WipingThread* thread, const QString& detail);

    QString m_name;
    bool m_running = false;
    bool m_modified = false;
};
