#pragma once

#include <QSet>
#include <QString>

// One run of wiping on this thread, while the object lives: a task's run, a
// Cindral wipe, a shortcut-menu command. What a run tells once (a volume
// whose journal keeps file contents) is told once within it, however many
// files lead to it. A run started inside another is part of that one.
class WipeRun
{
public:
    WipeRun();
    ~WipeRun();
    WipeRun(const WipeRun&) = delete;
    WipeRun& operator=(const WipeRun&) = delete;

    // True the first time `what` comes up in this thread's run; outside a
    // run always, so that nothing goes untold.
    static bool firstTime(const QString& what);

private:
    WipeRun* m_outer;
    QSet<QString> m_told;
};
