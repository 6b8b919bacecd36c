// When a scheduled task fires: each start kind's trigger over a sequence of
// ticks on the test's clock. A firing here shows the page but starts no run
// (the window makes no task current), so each row records the run's start
// itself when its task fires, as the task controller does.

#include "TaskSchedulerFixture.h"

#include <functional>
#include <string>
#include <vector>

using schedtest::SchedulerFixture;
using schedtest::SchedulerTask;

namespace {

// 2 March 2025 is a Sunday. Local time is Berlin's (the test sets it).
QDateTime at(int month, int day, int h, int m, int s = 0, int year = 2025)
{
    // The moment is placed in the process's time zone when called, which is why the rows are built
    // only after the test sets TZ.
    return QDateTime(QDate(year, month, day), QTime(h, m, s));
}

// A moment given in UTC, for the hours a clock change makes ambiguous.
QDateTime utc(int month, int day, int h, int m, int s = 0)
{
    // Going through UTC picks a side of the repeated hour. For example, utc(10, 26, 0, 50) is
    // 02:50 summer time, while utc(10, 26, 1, 5, 2) is 02:05:02 winter time, later though it reads
    // earlier.
    return QDateTime(QDate(2025, month, day), QTime(h, m, s), Qt::UTC).toLocalTime();
}

struct Step
{
    QDateTime at;
    bool fires;
};

// lastRun is passed to setLastRun only when valid. An uptime of one hour against the test clock's
// 12:00 puts the boot at 11:00, which the start-up rows rely on.
struct Row
{
    std::string why;
    std::function<void(SchedulerTask&)> schedule;
    QDateTime lastRun;  // invalid: never ran
    std::vector<Step> steps;
    quint64 uptimeMs = 3600 * 1000;
};

// Start type 3 with a sub-type. The weekly, monthly and interval helpers use 2, 3 and 0, and the
// daily rows call it with 1 directly.
void periodically(SchedulerTask& t, int type)
{
    t.setScheduled(true);
    t.setStartType(3);
    t.setPeriodicallyType(type);
}

// The time is fixed at 10:00, so rows that want another time set it after this call, which would
// otherwise overwrite it.
void weekly(SchedulerTask& t, int mask, bool atStartup)
{
    periodically(t, 2);
    t.setPeriodWeekMask(mask);
    t.setPeriodWeekTime(QTime(10, 0));
    t.setPeriodWeekAtStartup(atStartup);
}

// As with weekly, the 10:00 time is set here and must be overridden afterwards. The rows expect
// day 31 to fire on a shorter month's last day and day 0 never to fire.
void monthly(SchedulerTask& t, int day, bool atStartup)
{
    periodically(t, 3);
    t.setPeriodMonthDay(day);
    t.setPeriodMonthTime(QTime(10, 0));
    t.setPeriodMonthAtStartup(atStartup);
}

void interval(SchedulerTask& t, const QTime& every)
{
    periodically(t, 0);
    t.setPeriodTimeInterval(every);
}

// The date trigger's time is always 09:00 here, and the nightly rows change it after the call.
void onDate(SchedulerTask& t, const QDate& date, bool atStartup)
{
    t.setScheduled(true);
    t.setStartType(0);
    t.setAtDate(date);
    t.setAtTime(QTime(9, 0));
    t.setAtStartup(atStartup);
}

// The autorun flag stands for a start with -autorun, without which the rows expect logon and
// start-up events never to fire.
void atEvent(SchedulerTask& t, int event, bool autorun)
{
    t.setScheduled(true);
    t.setStartType(1);
    t.setEventType(event);
    t.setAutorunPending(autorun);
}

struct Night
{
    int month;
    int day;
    bool fires;
};

// Ticks 4 s apart around each night's midnight, the first at 23:59:50 +
// phase: a time of 23:59:58 is reached by the third tick, on that day or just
// after midnight, whichever second the ticks fall on.
std::vector<Step> nights(int phase, const std::vector<Night>& list)
{
    // Five ticks per night, 4 s apart. With phase 0 they fall at 23:59:50, :54, :58, 00:00:02 and
    // :06, so tick k == 2 is exactly 23:59:58. With phase 3 they fall at :53, :57, 00:00:01, and
    // so on, so the firing tick is already on the next day yet must still count as that night's
    // firing.
    std::vector<Step> steps;
    for (const Night& night : list) {
        const QDateTime first = at(night.month, night.day, 23, 59, 50 + phase);
        for (int k = 0; k < 5; ++k)
            steps.push_back({first.addSecs(4 * k), night.fires && k == 2});
    }
    return steps;
}

// Each day of the week 2 to 8 March 2025 (Sunday to Saturday) at 10:00:02.
std::vector<Step> week(const std::vector<bool>& firesSundayToSaturday)
{
    std::vector<Step> steps;
    // firesSundayToSaturday needs seven entries. Day 2 + i runs from Sunday 2 March to Saturday 8
    // March, each ticked two seconds past the 10:00 time the weekly helper sets.
    for (int i = 0; i < 7; ++i)
        steps.push_back({at(3, 2 + i, 10, 0, 2), firesSundayToSaturday[size_t(i)]});
    return steps;
}

std::vector<Row> buildRows()
{
    std::vector<Row> table = {
        {"daily at 10:00: the first tick past it, once a day",
         [](SchedulerTask& t) {
             // The last run is 4 March 10:00, so 10:00:02 on the 5th fires. After that, the loop
             // records 10:00:02 as the last run, which keeps 10:00:06 and the rest of the day
             // quiet until the 6th.
             periodically(t, 1);
             t.setPeriodDayTime(QTime(10, 0));
         },
         at(3, 4, 10, 0),
         {{at(3, 5, 9, 59, 58), false},
          {at(3, 5, 10, 0, 2), true},
          {at(3, 5, 10, 0, 6), false},
          {at(3, 5, 23, 59, 58), false},
          {at(3, 6, 9, 0), false},
          {at(3, 6, 10, 0, 2), true}}},
        {"daily at start-up: the first tick of each day",
         [](SchedulerTask& t) {
             // The start-up flag makes the first tick of each day fire, even at 00:00:03, well
             // before 10:00. A later tick that day does not fire again.
             periodically(t, 1);
             t.setPeriodDayTime(QTime(10, 0));
             t.setPeriodDayAtStartup(true);
         },
         at(3, 4, 10, 0),
         {{at(3, 5, 0, 0, 3), true}, {at(3, 5, 0, 0, 7), false}, {at(3, 5, 15, 0), false}, {at(3, 6, 6, 0), true}}},
        {"weekly 0x41: Saturday and Sunday only", [](SchedulerTask& t) { weekly(t, 0x41, false); }, at(3, 1, 8, 0),
         week({true, false, false, false, false, false, true})},
        {"weekly 0x3E: Monday to Friday", [](SchedulerTask& t) { weekly(t, 0x3E, false); }, at(3, 1, 8, 0),
         week({false, true, true, true, true, true, false})},
        {"weekly 0x20: Monday only", [](SchedulerTask& t) { weekly(t, 0x20, false); }, at(3, 1, 8, 0),
         week({false, true, false, false, false, false, false})},
        {"weekly at start-up, 0x41",
         [](SchedulerTask& t) { weekly(t, 0x41, true); },
         at(3, 1, 8, 0),
         {{at(3, 3, 0, 0, 3), false}, {at(3, 8, 0, 0, 3), true}, {at(3, 8, 0, 0, 7), false}}},
        {"monthly 31: the last day of a shorter month",
         [](SchedulerTask& t) { monthly(t, 31, false); },
         QDateTime(),
         {{at(2, 28, 10, 0, 2, 2024), false},
          {at(2, 29, 10, 0, 2, 2024), true},
          {at(2, 28, 9, 59, 58), false},
          {at(2, 28, 10, 0, 2), true},
          {at(3, 30, 10, 0, 2), false},
          {at(3, 31, 10, 0, 2), true},
          {at(4, 29, 10, 0, 2), false},
          {at(4, 30, 10, 0, 2), true}}},
        {"monthly 31 at start-up",
         [](SchedulerTask& t) { monthly(t, 31, true); },
         QDateTime(),
         {{at(2, 28, 0, 0, 3, 2024), false}, {at(2, 29, 0, 0, 3, 2024), true}, {at(4, 30, 0, 0, 3), true}}},
        {"monthly day 0: never",
         [](SchedulerTask& t) { monthly(t, 0, false); },
         QDateTime(),
         {{at(2, 28, 10, 0, 2), false}, {at(3, 1, 10, 0, 2), false}, {at(3, 31, 23, 0), false}}},
        {"monthly day 0 at start-up: never",
         [](SchedulerTask& t) { monthly(t, 0, true); },
         QDateTime(),
         {{at(3, 1, 0, 0, 3), false}, {at(3, 31, 0, 0, 3), false}}},
        {"interval 1:30 from 08:00 the same day",
         [](SchedulerTask& t) { interval(t, QTime(1, 30)); },
         at(3, 5, 8, 0),
         {{at(3, 5, 9, 29, 58), false},
          {at(3, 5, 9, 30, 2), true},
          {at(3, 5, 10, 59, 58), false},
          {at(3, 5, 11, 0, 6), true}}},
        {"interval 1:30 from 23:00 yesterday: the first tick after midnight",
         [](SchedulerTask& t) { interval(t, QTime(1, 30)); },
         at(3, 4, 23, 0),
         {{at(3, 4, 23, 59, 58), false}, {at(3, 5, 0, 0, 2), true}, {at(3, 5, 0, 0, 6), false}}},
        {"interval 0:00 counts as one minute",
         [](SchedulerTask& t) { interval(t, QTime(0, 0)); },
         at(3, 5, 8, 0),
         {{at(3, 5, 8, 0, 4), false}, {at(3, 5, 8, 1, 0), true}, {at(3, 5, 8, 1, 4), false}}},
        {"no interval counts as one minute",
         [](SchedulerTask& t) { interval(t, QTime()); },
         at(3, 5, 8, 0),
         {{at(3, 5, 8, 0, 4), false}, {at(3, 5, 8, 1, 0), true}}},
        {"interval without a last run: at once",
         [](SchedulerTask& t) { interval(t, QTime(1, 30)); },
         QDateTime(),
         {{at(3, 5, 8, 0), true}, {at(3, 5, 8, 0, 4), false}}},
        {"date today 09:00, started at 11:00, no run today: the first tick",
         [](SchedulerTask& t) { onDate(t, QDate(2025, 3, 5), false); },
         at(3, 1, 8, 0),
         {{at(3, 5, 11, 0), true}, {at(3, 5, 11, 0, 4), false}, {at(3, 6, 11, 0), false}}},
        {"date today 09:00, not before 09:00",
         [](SchedulerTask& t) { onDate(t, QDate(2025, 3, 5), false); },
         QDateTime(),
         {{at(3, 5, 8, 59, 58), false}, {at(3, 5, 9, 0, 2), true}}},
        {"date today after a run earlier today: never",
         [](SchedulerTask& t) { onDate(t, QDate(2025, 3, 5), false); },
         at(3, 5, 8, 0),
         {{at(3, 5, 11, 0), false}}},
        {"date another day: never",
         [](SchedulerTask& t) { onDate(t, QDate(2025, 3, 6), false); },
         at(3, 1, 8, 0),
         {{at(3, 5, 11, 0), false}, {at(3, 7, 11, 0), false}}},
        {"date today at start-up: the first tick of the day",
         [](SchedulerTask& t) { onDate(t, QDate(2025, 3, 5), true); },
         at(3, 1, 8, 0),
         {{at(3, 5, 0, 0, 3), true}, {at(3, 5, 0, 0, 7), false}}},
        {"logon after -autorun: the first tick, once",
         [](SchedulerTask& t) { atEvent(t, 0, true); },
         at(3, 5, 8, 0),
         {{at(3, 5, 12, 0), true}, {at(3, 5, 12, 0, 4), false}}},
        {"logon without -autorun: never",
         [](SchedulerTask& t) { atEvent(t, 0, false); },
         QDateTime(),
         {{at(3, 5, 12, 0), false}}},
        // Booted at 11:00 (now 12:00, one hour up).
        {"start-up, never ran: fires",
         [](SchedulerTask& t) { atEvent(t, 1, true); },
         QDateTime(),
         {{at(3, 5, 12, 0), true}, {at(3, 5, 12, 0, 4), false}}},
        {"start-up, last run before this boot: fires",
         [](SchedulerTask& t) { atEvent(t, 1, true); },
         at(3, 5, 10, 59),
         {{at(3, 5, 12, 0), true}}},
        {"start-up, ran since this boot: tested once, never again",
         [](SchedulerTask& t) { atEvent(t, 1, true); },
         at(3, 5, 11, 1),
         {{at(3, 5, 12, 0), false}, {at(3, 6, 12, 0), false}}},
        {"start-up without -autorun: never",
         [](SchedulerTask& t) { atEvent(t, 1, false); },
         QDateTime(),
         {{at(3, 5, 12, 0), false}}},
        {"log-off with -autorun: never on a tick",
         [](SchedulerTask& t) { atEvent(t, 2, true); },
         QDateTime(),
         {{at(3, 5, 12, 0), false}, {at(3, 5, 12, 0, 4), false}}},
        {"shut-down with -autorun: never on a tick",
         [](SchedulerTask& t) { atEvent(t, 3, true); },
         QDateTime(),
         {{at(3, 5, 12, 0), false}, {at(3, 5, 12, 0, 4), false}}},
        // Berlin's clocks go back from 03:00 to 02:00 on 26 October 2025
        // (01:00 UTC): 02:50 first comes at 00:50 UTC.
        {"interval 0:15 across the autumn clock change: 15 real minutes",
         [](SchedulerTask& t) { interval(t, QTime(0, 15)); },
         utc(10, 26, 0, 50),
         {{utc(10, 26, 0, 55), false},
          {utc(10, 26, 1, 3), false},
          {utc(10, 26, 1, 5, 2), true},
          {utc(10, 26, 1, 19, 58), false},
          {utc(10, 26, 1, 20, 6), true}}},
        // And forward from 02:00 to 03:00 on 30 March 2025 (01:00 UTC).
        {"interval 1:00 across the spring clock change: 60 real minutes",
         [](SchedulerTask& t) { interval(t, QTime(1, 0)); },
         at(3, 30, 1, 55),
         {{at(3, 30, 3, 5), false}, {at(3, 30, 3, 54, 58), false}, {at(3, 30, 3, 55, 2), true}}},
    };
    // Ticks are 4 s apart, so phases 0 to 3 cover every remainder of the second and every way the
    // ticks can straddle 23:59:58 and midnight. Each phase adds four rows, 16 in all.
    for (int phase = 0; phase < 4; ++phase) {
        const std::string ticks = " (ticks at second " + std::to_string(50 + phase) + " + 4n)";
        // All nightly rows last ran on 4 March at noon, so the first night's 23:59:58 is due.
        table.push_back({"daily at 23:59:58, every night" + ticks,
                         [](SchedulerTask& t) {
                             periodically(t, 1);
                             t.setPeriodDayTime(QTime(23, 59, 58));
                         },
                         at(3, 4, 12, 0), nights(phase, {{3, 5, true}, {3, 6, true}, {3, 7, true}})});
        // 7 March is a Friday and 10 March a Monday, so only the Saturday and Sunday nights in
        // between fire.
        table.push_back({"weekly 0x41 at 23:59:58, Saturday and Sunday nights" + ticks,
                         [](SchedulerTask& t) {
                             weekly(t, 0x41, false);
                             t.setPeriodWeekTime(QTime(23, 59, 58));
                         },
                         at(3, 4, 12, 0), nights(phase, {{3, 7, false}, {3, 8, true}, {3, 9, true}, {3, 10, false}})});
        // Of the four nights, only 31 March and 30 April are their month's last day.
        table.push_back({"monthly 31 at 23:59:58, the month's last night" + ticks,
                         [](SchedulerTask& t) {
                             monthly(t, 31, false);
                             t.setPeriodMonthTime(QTime(23, 59, 58));
                         },
                         at(3, 4, 12, 0),
                         nights(phase, {{3, 30, false}, {3, 31, true}, {4, 29, false}, {4, 30, true}})});
        // A date trigger fires only on its own night: 4 and 6 March stay quiet even though their
        // ticks cross a midnight.
        table.push_back({"date 5 March at 23:59:58, once" + ticks,
                         [](SchedulerTask& t) {
                             onDate(t, QDate(2025, 3, 5), false);
                             t.setAtTime(QTime(23, 59, 58));
                         },
                         at(3, 4, 12, 0), nights(phase, {{3, 4, false}, {3, 5, true}, {3, 6, false}})});
    }
    return table;
}

// Built once the test has set the time zone: a local time is placed in it.
const std::vector<Row>& rows()
{
    // The static table is built on the first call, which comes after the test sets TZ. Built
    // earlier, every local time would belong to another zone.
    static const std::vector<Row> table = buildRows();
    return table;
}

class SchedulerTriggers : public SchedulerFixture
{
};

}  // namespace

TEST_F(SchedulerTriggers, EachStartKindFiresOnTheTicksItShould)
{
    env.setVar("TZ", QStringLiteral("Europe/Berlin"));
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.why);
        // Each row's task is new, so a shot left by the previous row's task is dropped. This makes
        // tickAt run the row's first tick directly through slotScheduler.
        shots.shots.clear();
        // Rows set their own boot time; most keep the default of one hour before the clock.
        uptimeMs = row.uptimeMs;
        // A local task, passed to tickAt by address, so each row starts without the fixture task's
        // schedule or last run.
        SchedulerTask task(QStringLiteral("Scheduled task"), 1);
        row.schedule(task);
        if (row.lastRun.isValid())
            task.setLastRun(row.lastRun);
        for (const Step& step : row.steps) {
            // tickAt moves the shared clock to step.at before the pending tick runs, so steps must
            // be in time order within a row.
            const bool fired = tickAt(step.at, &task);
            EXPECT_EQ(fired, step.fires) << qPrintable(step.at.toString(Qt::ISODate));
            // The run was refused (no task page current): the mark goes (D30).
            EXPECT_FALSE(task.isRunning());
            // This records the run's start as the task controller would, so a later tick on the
            // same day sees that the trigger has already fired.
            if (fired)
                task.setLastRun(step.at);
        }
    }
}
