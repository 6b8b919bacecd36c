#pragma once

#include <QObject>

// What the task controller follows of the tool box: one currentChanged(int)
// per page change, sent by the window at the moment its own handling of the
// change wants the current task switched (after the question about the page
// being left, before the new task's first category is shown). The tool box's
// own signal would reach the task controller a second time, and at the wrong
// moment, since the window acts on it as well.
class ToolBoxPageRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void relay(int page) { emit currentChanged(page); }

signals:
    void currentChanged(int page);
};
