#pragma once

// A task's schedule, the record of its last run and its running mark, and
// the polling that starts the task by itself: one tick every 4 s on the GUI
// thread while the task is scheduled. Also writes the per-user Run value
// that starts the program with "-autorun" at logon.
//
// Today and now come from the layer's clock (platform::currentDateTime), the
// time since boot from platform::tickCount64, the running processes from
// platform::processList, and every tick is a single shot of the layer's
// seam. A task has one chain of ticks: arming while a tick of it is pending
// keeps that tick. A set time of day is due at the first tick at or after
// it, also when that tick falls on the next day; an interval counts real
// time, across clock changes. Firing asks nothing; while another run keeps the
// controller busy a due trigger does nothing and is tested again at the next
// tick (D30).

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTime>

class SchedulerTickRelay;

class TaskScheduler : public QObject
{
    Q_OBJECT

public:
    TaskScheduler();
    ~TaskScheduler() override;

    // Also sets the controller's background mode to the same value.
    void setScheduled(bool scheduled);
    bool isScheduled() const { return m_isScheduled; }
    // Set at an "-autorun" start for the scheduled task; cleared by the first
    // tick that tests the logon and start-up trigger.
    void setAutorunPending(bool pending) { m_autorunPending = pending; }
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    QDate lastCleanDate() const { return m_lastCleanDate; }
    QTime lastCleanTime() const { return m_lastCleanTime; }
    bool atStartup() const { return m_atStartup; }
    void setAtStartup(bool on) { m_atStartup = on; }
    QTime atTime() const { return m_atTime; }
    void setAtTime(const QTime& time) { m_atTime = time; }
    QDate atDate() const { return m_atDate; }
    void setAtDate(const QDate& date) { m_atDate = date; }
    // StartType: 0 at a date, 1 at a system event, 2 when a browser closes,
    // 3 periodically.
    int startType() const { return m_startType; }
    void setStartType(int type) { m_startType = type; }
    // EventType: 0 User Logon, 1 System Startup, 2 User Logoff, 3 System
    // Shutdown.
    int eventType() const { return m_eventType; }
    void setEventType(int type) { m_eventType = type; }
    // BrowserType mask: "Google Chrome" 0x10, "Internet Explorer" 0x08,
    // "Mozilla Firefox" 0x04, "Safari" 0x02, "Opera" 0x01.
    int browserType() const { return m_browserType; }
    void setBrowserType(int mask) { m_browserType = mask; }
    // PeriodicallyType: 0 every interval, 1 daily, 2 weekly, 3 monthly.
    int periodicallyType() const { return m_periodicallyType; }
    void setPeriodicallyType(int type) { m_periodicallyType = type; }
    QTime periodTimeInterval() const { return m_periodTimeInterval; }
    void setPeriodTimeInterval(const QTime& interval) { m_periodTimeInterval = interval; }
    QTime periodDayTime() const { return m_periodDayTime; }
    void setPeriodDayTime(const QTime& time) { m_periodDayTime = time; }
    bool periodDayAtStartup() const { return m_periodDayAtStartup; }
    void setPeriodDayAtStartup(bool on) { m_periodDayAtStartup = on; }
    QTime periodWeekTime() const { return m_periodWeekTime; }
    void setPeriodWeekTime(const QTime& time) { m_periodWeekTime = time; }
    bool periodWeekAtStartup() const { return m_periodWeekAtStartup; }
    void setPeriodWeekAtStartup(bool on) { m_periodWeekAtStartup = on; }
    // PeriodWeekMask: 0x40 Sunday, 0x20 Monday ... 0x01 Saturday.
    int periodWeekMask() const { return m_periodWeekMask; }
    void setPeriodWeekMask(int mask) { m_periodWeekMask = mask; }
    int periodMonthDay() const { return m_periodMonthDay; }
    void setPeriodMonthDay(int day) { m_periodMonthDay = day; }
    QTime periodMonthTime() const { return m_periodMonthTime; }
    void setPeriodMonthTime(const QTime& time) { m_periodMonthTime = time; }
    bool periodMonthAtStartup() const { return m_periodMonthAtStartup; }
    void setPeriodMonthAtStartup(bool on) { m_periodMonthAtStartup = on; }

    // The schedule dialog's Apply: the 17 values in this order; writes or
    // removes the Run value and, when scheduled, arms a tick in 24 s (none
    // while one is pending). Scheduling at System Startup records the last
    // run as now, so the present boot does not count as unserved.
    void setSchedule(bool isScheduled, bool atStartup, const QTime& atTime, const QDate& atDate, int startType,
                     int eventType, int browserType, int periodicallyType, const QTime& periodTimeInterval,
                     const QTime& periodDayTime, bool periodDayAtStartup, const QTime& periodWeekTime,
                     bool periodWeekAtStartup, int periodWeekMask, int periodMonthDay, const QTime& periodMonthTime,
                     bool periodMonthAtStartup);
    // Writes (on) or removes (off) the per-user Run value "Hallowmere":
    // the program's full path in quotes, a blank and "-autorun" (D31). When
    // the program's own file cannot be named (platform::programFile) or the
    // entry cannot hold its path, nothing is written and the person is told
    // (Controller::showWarning); other failures are not reported.
    void setAutorun(bool on);
    // The Run value's data for the program at `programPath`: the path in
    // double quotes and " -autorun"; empty when the path is empty or holds a
    // quote.
    static QString autorunCommand(const QString& programPath);
    // The browser part of a tick: marks the found browsers seen running and,
    // for a browser-closing schedule, fires when a chosen one has closed. A
    // process listing that fails skips it.
    void checkBrowserClosing();
    // Clears the running mark of every found browser none of whose process
    // names runs (whether chosen or not: every browser keeps its mark); true
    // when a cleared mark belongs to a browser chosen in browserType (D27).
    // A running name matches a process name ignoring case, also without the
    // latter's ".exe" ("firefox" matches "firefox.exe").
    bool browserClosed(const QStringList& runningNames);
    // The program file's base name of a process, "<unknown>" when it cannot
    // be read (gone, or its program path is not readable).
    static QString processName(qint64 pid);
    // Shows the scheduled task's page, then runs it through the controller
    // (mode 0, 1 log-off, 2 shut-down).
    void runAtSessionEnd(void* window, int mode);
    // Scheduled to start at the user's log-off (true) or at the system's
    // shut-down (false).
    bool runsAtSessionEnd(bool logOff) const;
    // A login manager only waits for a shut-down lock taken before it
    // announced the shut-down: while this task is set to run then, the lock
    // is held from now on; otherwise it is let go. Called wherever the
    // schedule is set or loaded.
    void planShutdownLock();

public slots:
    // One tick.
    void slotScheduler();

protected:
    // The record of the last run; set by the task.
    QDate m_lastCleanDate;
    QTime m_lastCleanTime;

private:
    // Fires the task unless the controller is busy with another run: running
    // mark, page 1, startClean(true); a start that is still refused clears
    // the mark (D30). False when it did nothing (busy, or no controller).
    bool fire();
    // Whether a date (startType 0) or periodic (3) trigger is due now.
    bool dateOrPeriodDue(const QDateTime& now) const;
    // The time of day a date, daily, weekly or monthly schedule sets for
    // `day` (00:00 when it names none); false when it sets none that day (not
    // its date, weekday or day of the month, "at start-up", another kind).
    bool setTimeOn(const QDate& day, QTime* time) const;
    // The day the last run counts for: its own, except a run that started
    // just after midnight, a few minutes at most after the previous day's set
    // time, which was that day's run fired by the first tick of the new day.
    QDate servedDay() const;
    // The previous day's set time fell between the previous tick and this
    // one, a few minutes ago at most (a tick came just before it, the next
    // one on the new day), and that day has had no run.
    bool dueSincePreviousTick(const QDateTime& now) const;
    // The last run was before this boot (or is not known).
    bool notRunSinceBoot(const QDateTime& now) const;
    void armTick(int milliseconds);

    SchedulerTickRelay* m_tickRelay;
    // The last tick of this chain that tested the triggers and held nothing
    // back; none before the first.
    QDateTime m_previousTick;
    bool m_autorunPending = false;
    bool m_isScheduled = false;
    bool m_modified = false;
    bool m_atStartup = false;
    QTime m_atTime;
    QDate m_atDate;
    int m_startType = 0;
    int m_eventType = 0;
    int m_browserType = 0;
    int m_periodicallyType = 0;
    QTime m_periodTimeInterval;
    QTime m_periodDayTime;
    bool m_periodDayAtStartup = false;
    QTime m_periodWeekTime;
    bool m_periodWeekAtStartup = false;
    int m_periodWeekMask = 0;
    int m_periodMonthDay = 1;
    QTime m_periodMonthTime;
    bool m_periodMonthAtStartup = false;
    bool m_running = false;
};
